# How test programs become ctest entries: one entry per test case, so a failure
# names its case and `ctest -R` picks single cases. The cases are listed when
# ctest runs, so building never runs a test program (nor needs a display).
if(CMAKE_CROSSCOMPILING)
  # No GoogleTest library for the target system is packaged: build it from the
  # sources Debian ships.
  set(VARNSIGHT_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources for a cross build")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${VARNSIGHT_GTEST_SOURCE_DIR}" googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# GoogleTest: entries <area>.<Suite>.<Case>; further arguments go to
# gtest_discover_tests (e.g. PROPERTIES TIMEOUT 120).
function(varnsight_gtest target area)
  if(CMAKE_CROSSCOMPILING)
    # One start of the emulator for the whole program, not one per case.
    add_test(NAME ${area} COMMAND ${target})
    return()
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${area}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${ARGN})
endfunction()

# Qt Test: entries <area>.<target>.<function>, each running the program with the
# function's name on the offscreen platform. The functions come from the
# program's -functions listing, taken again whenever the program is newer.
# Cross-built, the program runs through the emulator (wine), which hands a
# Windows program WINEQT_* variables as QT_* but no QT_* of its own.
function(varnsight_qtest target area)
  set(run "")
  set(platform QT_QPA_PLATFORM=offscreen)
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(run ${CMAKE_CROSSCOMPILING_EMULATOR})
    list(APPEND platform WINEQT_QPA_PLATFORM=offscreen)
    # Qt's offscreen platform on Windows reads fonts from a folder, not from
    # the system: the same faces as the Linux tests measure.
    list(APPEND platform WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu)
  endif()
  set(listing "${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.txt")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT "
set(exe \"$<TARGET_FILE:${target}>\")
set(listing \"${listing}\")
if(NOT EXISTS \"\${exe}\")
  add_test(\"${area}.${target}_NOT_BUILT\" \"\${exe}\")
else()
  if(NOT EXISTS \"\${listing}\" OR \"\${exe}\" IS_NEWER_THAN \"\${listing}\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env ${platform} ASAN_OPTIONS=detect_leaks=0
                            ${run} \"\${exe}\" -functions
                    OUTPUT_VARIABLE functions ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"${target} -functions failed (\${status}): \${errors}\")
    endif()
    string(REPLACE \"\\r\" \"\" functions \"\${functions}\")
    file(WRITE \"\${listing}\" \"\${functions}\")
  endif()
  file(STRINGS \"\${listing}\" functions REGEX \"^[A-Za-z_][A-Za-z0-9_]*\\\\(\\\\)$\")
  foreach(function IN LISTS functions)
    string(REGEX REPLACE \"\\\\(\\\\)$\" \"\" function \"\${function}\")
    add_test(\"${area}.${target}.\${function}\" ${run} \"\${exe}\" \"\${function}\")
    set_tests_properties(\"${area}.${target}.\${function}\" PROPERTIES
      ENVIRONMENT \"${platform}\" WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
  endforeach()
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
