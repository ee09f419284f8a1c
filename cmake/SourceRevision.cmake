# Writes OUTPUT, a header defining SUITE_REVISION as the source tree's git revision
# ("3f2a9c1", with "-dirty" when files differ from it; "unknown" outside a git tree).
# The file is rewritten only when the text changes, so that a build that did not move
# the revision recompiles nothing. Run with cmake -DSOURCE_DIR=... -DOUTPUT=... -P.
find_package(Git QUIET)
set(revision "unknown")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
    OUTPUT_VARIABLE described RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND described)
    set(revision "${described}")
  endif()
endif()
set(text "#pragma once\n#define SUITE_REVISION \"${revision}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUTPUT} "${text}")
endif()
