# The warning flags for the project's own code, written only here. Every target
# built from the project's sources links varnsight_warnings; third-party headers
# come in as system headers and stay quiet.
if(NOT TARGET varnsight_warnings)
  add_library(varnsight_warnings INTERFACE)
  target_compile_options(varnsight_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
endif()
