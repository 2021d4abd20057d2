#pragma once

// OpenGL as the renderer uses it: desktop GL 3.3 through epoxy, or WebGL2 (OpenGL ES 3.0) in
// the browser, where emscripten provides the functions.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
