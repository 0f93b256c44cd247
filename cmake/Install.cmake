# What `cmake --install` and the package put where (GNU layout under the prefix).
include(GNUInstallDirs)

set(VARNSIGHT_APP_ID io.github.varnsight.Varnsight)

foreach(program varnsight varnsight-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The desktop entry, the icon theme's sizes and the AppStream record belong to
# the window program.
if(TARGET varnsight)
  install(FILES resources/${VARNSIGHT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32 48 64 128 256)
    install(FILES resources/app-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VARNSIGHT_APP_ID}.png)
  endforeach()
  configure_file(resources/${VARNSIGHT_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/resources/${VARNSIGHT_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/resources/${VARNSIGHT_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Manual pages, compressed as Debian keeps them, and the shell completion.
find_program(VARNSIGHT_GZIP gzip)
foreach(program varnsight varnsight-cli)
  set(page ${CMAKE_SOURCE_DIR}/doc/${program}.1)
  if(TARGET ${program} AND EXISTS ${page})
    if(VARNSIGHT_GZIP)
      set(packed ${CMAKE_BINARY_DIR}/doc/${program}.1.gz)
      add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
        COMMAND ${VARNSIGHT_GZIP} -9 -n -c ${page} > ${packed}
        DEPENDS ${page} VERBATIM)
      # Built with its program, so installing after building only the programs works.
      add_custom_target(${program}_manpage DEPENDS ${packed})
      add_dependencies(${program} ${program}_manpage)
      install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
      install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endif()
endforeach()
if(TARGET varnsight-cli AND EXISTS ${CMAKE_SOURCE_DIR}/doc/varnsight-cli.bash)
  install(FILES doc/varnsight-cli.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME varnsight-cli)
endif()
