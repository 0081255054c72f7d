// Small OpenGL helpers for the renderer: shader programs and their failure texts.
#pragma once
#include "engine/render/gl.h"

#include <string>

namespace zk {

// Compiles and links; 0 with the driver's log in `error` on failure.
GLuint CompileProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

// The bound 2D texture is filtered linearly (`minFilter` when it is made smaller) and clamped at
// its edges.
void SetLinearClamp(GLint minFilter = GL_LINEAR);

}  // namespace zk
