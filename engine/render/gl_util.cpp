/*
 * Turns shader source into linked GL programs and sets filtering on the bound texture.
 * CompileProgram builds the vertex stage, then the fragment stage, then links, and stops at the
 * first failure with whatever it made so far deleted. The driver's log goes to `error` when that
 * pointer is given, prefixed by the stage that failed; zero is the failure value throughout.
 */
#include "engine/render/gl_util.h"

#include <vector>

namespace zk {

namespace {
std::string ShaderLog(GLuint s, bool program) {
    GLint len = 0;
    if (program) glGetProgramiv(s, GL_INFO_LOG_LENGTH, &len);
    else glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least two zeroed bytes, so a driver that reports no log still yields an empty, terminated
    // string.
    std::vector<char> buf(static_cast<size_t>(len > 0 ? len : 1) + 1, '\0');
    if (program) glGetProgramInfoLog(s, len, nullptr, buf.data());
    else glGetShaderInfoLog(s, len, nullptr, buf.data());
    return buf.data();
}

GLuint Compile(GLenum kind, const char* src, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error) *error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint CompileProgram(const char* vertexSource, const char* fragmentSource, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion, so it lives until the program goes and
    // nobody has to keep its name.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "link: " + ShaderLog(p, true);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void SetLinearClamp(GLint minFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace zk
