// A linked GLSL program built from vertex and fragment source, with its uniform locations looked up
// by name. Compile and link errors go to the log with the shader's name.
#pragma once

#include <string>

#include "frontend/sdl/gl.h"
#include "platform/math.h"

namespace frontend {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    bool valid() const { return id_ != 0; }

    static void Set(GLint location, const engine::Mat4& m);
    static void Set(GLint location, engine::Vec2 v) { glUniform2f(location, v.x, v.y); }
    static void Set(GLint location, engine::Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
    static void Set(GLint location, float v) { glUniform1f(location, v); }
    static void Set(GLint location, int v) { glUniform1i(location, v); }

  private:
    GLuint id_ = 0;
};

}  // namespace frontend
