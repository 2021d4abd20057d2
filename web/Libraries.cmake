# The browser build finds its libraries in the prefix scripts/web builds them into, under the
# same target names the native build gets from find_package and pkg-config. The header-only
# ones are linked into that prefix from their Debian packages: adding /usr/include itself would
# mix the host's C library headers into the WebAssembly build.
set(AXEL_WEB_PREFIX "" CACHE PATH "where scripts/web installed the libraries built for the browser")
if(NOT IS_DIRECTORY "${AXEL_WEB_PREFIX}/include")
  message(FATAL_ERROR "AXEL_WEB_PREFIX (${AXEL_WEB_PREFIX}) holds no libraries: run scripts/web")
endif()
set(web_include "${AXEL_WEB_PREFIX}/include")
set(web_lib "${AXEL_WEB_PREFIX}/lib")

function(axel_web_headers name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_include}")
  if(ARGN)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARGN}")
  endif()
endfunction()

function(axel_web_static name)
  cmake_parse_arguments(ARG "" "INCLUDE" "LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND files "${web_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDE}"
                                           INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

axel_web_headers(nlohmann_json::nlohmann_json)
axel_web_headers(glm::glm)
axel_web_headers(CLI11::CLI11)
axel_web_headers(fmt::fmt FMT_HEADER_ONLY)
axel_web_headers(spdlog::spdlog SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
axel_web_static(SQLite::SQLite3 INCLUDE "${web_include}" LIBS sqlite3)
axel_web_static(PkgConfig::SDL2 INCLUDE "${web_include}/SDL2" LIBS SDL2)
axel_web_static(PkgConfig::Bullet INCLUDE "${web_include}/bullet"
                LIBS BulletDynamics BulletCollision LinearMath)
# WebGL2 comes with emscripten (GLES3 headers and its GL library).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
# The debug overlay is left out of the browser build: its library is not built for it. What
# the engine took from that library besides, stb_truetype's code, is built on its own.
axel_web_static(PkgConfig::IMGUI INCLUDE "${web_include}" LIBS stb_truetype)
set(AXEL_DEBUG_OVERLAY OFF CACHE BOOL "" FORCE)

# The engine reports failures of hooks and callbacks as exceptions, caught at its boundary.
add_compile_options(-fexceptions)
# A routine that resumes another hands over by a tail call (every current browser has them).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# What its standard library lacks of C++20, in the standard's own names.
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/web/Compat.h")
add_link_options(-fexceptions)
# Warnings are errors in the native builds, which gate every change; emscripten's older clang
# reports them but does not fail the page on them.
list(REMOVE_ITEM AXEL_WARNINGS -Werror)
