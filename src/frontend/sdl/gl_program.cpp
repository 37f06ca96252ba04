/*
 * Turns a pair of shader sources into a linked program. Build compiles both stages, links them and
 * only then replaces the program it held, so a failed rebuild leaves the earlier one in use. Every
 * step that fails frees the GL objects it made. All of it needs a current GL context.
 */
#include "frontend/sdl/gl_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/log.h"

namespace frontend {
namespace {

GLuint Compile(const std::string& name, GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    // GL joins the two strings, which puts the version line first as GLSL demands; the source
    // itself must not bring another.
    const char* parts[] = {kShaderPreamble, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so an empty log still reads as an empty string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        engine::Log::Error("Shader \"" + name + "\" (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                           ") does not compile: " + std::string(log.data()));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Checked after both compiles, so one attempt logs the errors of both stages.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program, whether or
    // not linking works.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        engine::Log::Error("Shader \"" + name + "\" does not link: " + std::string(log.data()));
        glDeleteProgram(program);
        return false;
    }
    // Uniform locations belong to the program replaced here, so callers look them up again after a
    // rebuild.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

// Writes to the program in use, so Use comes first. GLM stores columns first as GL expects, hence
// no transpose.
void GlProgram::Set(GLint location, const engine::Mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace frontend
