// The GL 3.3 core entry points, straight from the system's libGL (it exports the whole core API).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
