// The OpenGL entry points of the renderer: OpenGL 3.3 core on the desktop (Mesa's libGL exports
// them directly, so the prototypes are used as declared; no loader is needed), OpenGL ES 3.0 in the
// browser (WebGL 2). The renderer uses only what both have; the shaders differ in their first lines.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace frontend {

// What every shader source starts with: its language version (GLSL 3.30 core, or GLSL ES 3.00 with
// the precision ES asks of fragment shaders), so that one set of shaders serves both targets.
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kShaderPreamble = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kShaderPreamble = "#version 330 core\n";
#endif

}  // namespace frontend
