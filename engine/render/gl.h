// The OpenGL the renderer draws with: desktop OpenGL 3.3 core through epoxy, or WebGL2
// (OpenGL ES 3.0) in the browser. The renderer uses only what both offer, so one code path
// draws on each; the shaders differ only in their first lines, chosen here at build time.
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// ES wants the fragment shader's precision said; highp matches the desktop's floats.
#define ZK_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#else
#include <epoxy/gl.h>
#define ZK_GLSL_HEADER "#version 330 core\n"
#endif
