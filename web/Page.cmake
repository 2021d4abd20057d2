# The game as a page: axel.html (from web/shell.html), axel.js, axel.wasm and axel.data, the
# content packed at the paths the game reads it from.
set_target_properties(axel PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
set(web_dir "${CMAKE_SOURCE_DIR}/web")
set(fonts /usr/share/fonts/truetype)
# SHELL: keeps CMake from folding the repeated flags of each pair into one.
target_link_options(axel PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=callMain
  # SDL's audio and timers call these from its JavaScript.
  # (named in a file: a shell would read the names' $ as its own)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-functions.json"
  -lidbfs.js
  "SHELL:--shell-file ${web_dir}/shell.html"
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/scenes@/assets/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/Resources@/assets/Resources"
  "SHELL:--preload-file ${fonts}/comfortaa/Comfortaa-Bold.ttf@${fonts}/comfortaa/Comfortaa-Bold.ttf"
  "SHELL:--preload-file ${fonts}/dejavu/DejaVuSans-Bold.ttf@${fonts}/dejavu/DejaVuSans-Bold.ttf")
set_property(TARGET axel APPEND PROPERTY LINK_DEPENDS "${web_dir}/shell.html" "${web_dir}/pre.js")
