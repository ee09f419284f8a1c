# Installing and drawing the pictures of a window program (apps/OrvelWin, apps/PallixWin32).
include(GNUInstallDirs)

# install_window_program(TARGET FOLDER FOLDER_VARIABLE ICON DESKTOP_ENTRY METAINFO FILES... DIRECTORIES...)
# Installs TARGET as one folder, FOLDER under the library folder (the program with the
# data FILES and DIRECTORIES beside it, where it looks for them whatever the working
# directory), a command in bin/ (a symbolic link to the program), the desktop entry
# DESKTOP_ENTRY and the 128 x 128 icon ICON (both from data/), the AppStream metainfo
# METAINFO (from packaging/, in share/metainfo), all in the install
# component TARGET. The folder (relative to the prefix) is kept in FOLDER_VARIABLE, a
# cache entry, for the tests that install the program.
function(install_window_program)
  cmake_parse_arguments(ARG "" "TARGET;FOLDER;FOLDER_VARIABLE;ICON;DESKTOP_ENTRY;METAINFO" "FILES;DIRECTORIES"
                        ${ARGN})
  set(folder ${CMAKE_INSTALL_LIBDIR}/${ARG_FOLDER})
  set(${ARG_FOLDER_VARIABLE} ${folder} CACHE INTERNAL "${ARG_TARGET}'s folder under the install prefix")
  install(TARGETS ${ARG_TARGET} RUNTIME DESTINATION ${folder} COMPONENT ${ARG_TARGET})
  list(TRANSFORM ARG_FILES PREPEND ${CMAKE_SOURCE_DIR}/data/)
  install(FILES ${ARG_FILES} DESTINATION ${folder} COMPONENT ${ARG_TARGET})
  list(TRANSFORM ARG_DIRECTORIES PREPEND ${CMAKE_SOURCE_DIR}/data/)
  install(DIRECTORY ${ARG_DIRECTORIES} DESTINATION ${folder} COMPONENT ${ARG_TARGET})
  file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${folder}/${ARG_TARGET})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${ARG_TARGET}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    message(STATUS \"Installing: \${link}\")
    file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
  " COMPONENT ${ARG_TARGET})
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${ARG_DESKTOP_ENTRY}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${ARG_TARGET})
  install(FILES ${CMAKE_SOURCE_DIR}/data/${ARG_ICON}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps COMPONENT ${ARG_TARGET})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${ARG_METAINFO}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${ARG_TARGET})
endfunction()

# add_picture_maker(NAME COMMENT): the program NAME_picture_maker built from
# pictures/MakePictures.cpp, which draws a window program's pictures into data/, and the
# target NAME_pictures that runs it. Built only on request:
#   cmake --build build --target NAME_pictures
function(add_picture_maker name comment)
  add_executable(${name}_picture_maker EXCLUDE_FROM_ALL pictures/MakePictures.cpp)
  target_link_libraries(${name}_picture_maker PRIVATE optics_picture_writing Qt6::Gui suite_warnings)
  add_custom_target(${name}_pictures
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:${name}_picture_maker> ${CMAKE_SOURCE_DIR}/data
    DEPENDS ${name}_picture_maker
    COMMENT "${comment}")
endfunction()
