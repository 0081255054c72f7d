// gl_floor: the least a window of this game can cost in memory. Opens an SDL2 window with the
// OpenGL context the game asks for (3.3 core, double-buffered, 24-bit depth, 1280x720,
// resizable, vsync), compiles one shader program, draws a triangle for a number of frames and
// swaps each, then prints its own peak resident memory. None of the game's code is linked in:
// what this costs is the price of SDL, the GL driver and the window, which the game pays
// whatever it does. bench/desktop_figures.sh prints it beside the game's figure at the menu.
//
//   gl_floor [--frames N] [--game-threads]
// --game-threads starts the software rasteriser with the number of threads the game gives it
// (LP_NUM_THREADS, two per usable core, at most 16, unless set already); without it the driver
// picks its own.
#include <SDL.h>
#include <epoxy/gl.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";
const char* kFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

int Fail(const char* what, const char* why) {
    std::fprintf(stderr, "gl_floor: %s: %s\n", what, why);
    return 1;
}

GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "gl_floor: shader: %s\n", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Peak and current resident memory out of /proc/self/status, in KiB (0 where unreadable).
void ResidentKiB(long* peak, long* now) {
    *peak = *now = 0;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) *peak = std::atol(line + 6);
        if (std::strncmp(line, "VmRSS:", 6) == 0) *now = std::atol(line + 6);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    bool gameThreads = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (!end || *end || n < 1 || n > 100000) return Fail("--frames", "wants a number from 1 to 100000");
            frames = static_cast<int>(n);
        } else if (a == "--game-threads") {
            gameThreads = true;
        } else {
            std::fprintf(stderr, "usage: gl_floor [--frames N] [--game-threads]\n");
            return 2;
        }
    }
    if (gameThreads && !std::getenv("LP_NUM_THREADS")) {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
            setenv("LP_NUM_THREADS", std::to_string(std::min(2 * CPU_COUNT(&set), 16)).c_str(), 0);
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("SDL video", SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("gl_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return Fail("window", SDL_GetError());
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return Fail("OpenGL 3.3 context", SDL_GetError());
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(1);

    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) return 1;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return Fail("shader", "does not link");
    const GLint color = glGetUniformLocation(program, "uColor");

    const float triangle[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    for (int f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glViewport(0, 0, w, h);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniform4f(color, 1.0f, 0.8f, 0.1f, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
    }
    std::uint8_t pixel[4] = {};
    glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));

    long peak = 0, now = 0;
    ResidentKiB(&peak, &now);
    std::printf("frames: %d at %dx%d\n", frames, w, h);
    std::printf("renderer: %s\n", renderer ? renderer : "unknown");
    std::printf("centre pixel: %u %u %u\n", pixel[0], pixel[1], pixel[2]);
    std::printf("peak resident: %.1f MiB (now %.1f MiB)\n", peak / 1024.0, now / 1024.0);

    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return pixel[0] > 200 && pixel[1] > 150 ? 0 : Fail("the frame", "the triangle is not in the centre");
}
