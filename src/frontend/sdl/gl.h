// OpenGL 3.3 core entry points for the desktop renderer. Mesa's libGL exports them directly, so the
// prototypes are used as declared; no loader is needed.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
