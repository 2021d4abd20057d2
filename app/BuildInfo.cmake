# Writes app/BuildInfo.h with the project version and the commit the sources are at. Run at
# every build (not at configure time), and the header is only rewritten when it changes, so a
# rebuilt game names its own commit without recompiling anything when nothing moved.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P BuildInfo.cmake
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=12 HEAD
                  WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE head
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND head)
    set(commit "${head}")
    # Uncommitted changes to tracked files: the build is not that commit alone.
    execute_process(COMMAND "${GIT_EXECUTABLE}" diff-index --quiet HEAD --
                    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE dirty ERROR_QUIET)
    if(dirty)
      string(APPEND commit "-modified")
    endif()
  endif()
endif()
set(text "#pragma once

// Written by app/BuildInfo.cmake at build time.
namespace axel {
inline constexpr const char* kVersion = \"${VERSION}\";
inline constexpr const char* kCommit = \"${commit}\";
inline constexpr const char* kVersionLine = \"axel ${VERSION} (commit ${commit})\";
}  // namespace axel
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
