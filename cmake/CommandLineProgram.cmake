# The manual page, bash completion and install rules of a command-line program (apps/).
include(GNUInstallDirs)

# command_line_program_install(TARGET [MAN_SECTIONS FILE] [DATA_DIRECTORIES DIR...])
# Once TARGET is built, writes its manual page man/TARGET.1 and its bash completion
# completion/TARGET in the build folder from the program's --help texts
# (cmake/CommandLineHelp.cmake; MAN_SECTIONS, troff, is added to the page), as the
# target TARGET_help_files (part of the default build). Installs, in the component
# TARGET: the program in its own folder under the library folder with the data
# DATA_DIRECTORIES (from data/) beside it, where it looks for them whatever the working
# directory; a command in bin/ (a symbolic link to the program); the page in
# share/man/man1 and the completion in share/bash-completion/completions.
function(command_line_program_install target)
  cmake_parse_arguments(ARG "" "MAN_SECTIONS" "DATA_DIRECTORIES" ${ARGN})
  set(man_page ${CMAKE_BINARY_DIR}/man/${target}.1)
  set(completion ${CMAKE_BINARY_DIR}/completion/${target})
  set(script ${CMAKE_SOURCE_DIR}/cmake/CommandLineHelp.cmake)
  set(template ${CMAKE_SOURCE_DIR}/scripts/completion.bash.in)
  add_custom_command(OUTPUT ${man_page} ${completion}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target} -DMAN_PAGE=${man_page}
            -DCOMPLETION=${completion} -DCOMPLETION_TEMPLATE=${template} -DMAN_SECTIONS=${ARG_MAN_SECTIONS}
            -P ${script}
    DEPENDS ${target} ${script} ${template} ${ARG_MAN_SECTIONS}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Writing the manual page and bash completion of ${target} from its help"
    VERBATIM)
  add_custom_target(${target}_help_files ALL DEPENDS ${man_page} ${completion})

  set(folder ${CMAKE_INSTALL_LIBDIR}/${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${folder} COMPONENT ${target})
  list(TRANSFORM ARG_DATA_DIRECTORIES PREPEND ${CMAKE_SOURCE_DIR}/data/)
  install(DIRECTORY ${ARG_DATA_DIRECTORIES} DESTINATION ${folder} COMPONENT ${target})
  file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${folder}/${target})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    message(STATUS \"Installing: \${link}\")
    file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
  " COMPONENT ${target})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${target})
  install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          COMPONENT ${target})
endfunction()
