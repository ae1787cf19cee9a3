// The GL entry points: GL 3.3 core straight from the system's libGL (it exports the whole core API) on the
// desktop, WebGL 2 through OpenGL ES 3.0 in the browser.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
