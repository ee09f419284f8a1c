# suite_library(NAME [DEPS ...])
# Builds a static library from every .cpp in the current source folder (tests and
# benchmarks live elsewhere). A library without sources yet is an interface library, so
# dependents can link it already.
#
# Each library has an include root of its own: ${CMAKE_BINARY_DIR}/include/NAME holds
# only a symbolic link <relative/dir> -> the library's source folder (for example
# include/orvel_engine/orvel/engine). Headers keep their repository spelling
# ("orvel/engine/X.h"), but a target sees a library's headers only when it links that
# library, so an include across the dependency direction does not build.
#
# QT marks a library of window pieces: its headers are scanned by Qt's meta-object
# compiler (AUTOMOC), so a class declared with Q_OBJECT in a header builds whether or
# not a .cpp of the same name sits beside it.
function(suite_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(include_root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(link_parent ${include_root}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/${relative} SYMBOLIC)

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    if(ARG_QT)
      file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
      list(APPEND sources ${headers})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include_root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} OpenMP::OpenMP_CXX PRIVATE suite_warnings)
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} OpenMP::OpenMP_CXX)
  endif()
endfunction()

# suite_test(NAME DIR LIBS... [LABELS ...]): one GoogleTest program from every .cpp in DIR.
function(suite_test name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_test_support GTest::gtest_main GTest::gmock suite_warnings)
  gtest_discover_tests(${name} PROPERTIES LABELS "${ARG_LABELS}" DISCOVERY_TIMEOUT 60)
endfunction()
