# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once the packages' files are staged, before
# they are packed: what Debian's policy asks of a package and `cmake --install` does not
# do. In each package's staging folder: the manual pages are compressed (gzip -9n), and
# usr/share/doc/<package>/ receives the copyright file and a changelog.gz.
foreach(entry IN LISTS CPACK_SUITE_PACKAGE_NAMES)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 group)
  list(GET pair 1 package)
  string(TOLOWER "${group}" folder)
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${folder}")
  if(NOT IS_DIRECTORY "${root}")
    continue()
  endif()
  set(usr "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")

  file(GLOB pages "${usr}/share/man/man*/*.[1-9]")
  foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()

  set(doc "${usr}/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(COPY_FILE "${CPACK_SUITE_PACKAGING_DIR}/copyright" "${doc}/copyright")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${doc}/changelog"
    "${package} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
    "  * Version ${CPACK_PACKAGE_VERSION}.\n\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
  execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
