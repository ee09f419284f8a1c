# Fails when a source under DIRS (a ;-separated list of folders) writes to the process
# streams itself (std::cout, std::cerr, std::clog) or to a program-wide console
# (console::): the engines and the shared library hand their lines to the sinks of a run
# or of the caller. EXCEPT lists files (a regular expression of paths) that may: the
# window pieces of shared/ui.
#   cmake -DDIRS=... [-DEXCEPT=regex] -P NoProcessStreams.cmake
set(found "")
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE sources "${dir}/*.h" "${dir}/*.cpp")
  foreach(source IN LISTS sources)
    if(DEFINED EXCEPT AND source MATCHES "${EXCEPT}")
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "std::(cout|cerr|clog)|console::")
    if(lines)
      string(APPEND found "\n  ${source}: ${lines}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "writes to the process streams:${found}")
endif()
