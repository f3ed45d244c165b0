// The cold start's yardstick: a process that does only what any headless launch must do on this
// machine's GL (surfaceless EGL, a GL ES 2.0 context, a 640×960 target, one program, one
// texture, one blended full-screen quad, glFinish) and exits. The game's launch is told as a
// multiple of it, so that a figure from one machine can be read on another.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <vector>

namespace {

// Compiles one shader and returns 0 when the source is rejected, without a message. main goes on
// to the link and tests both names and the link status in one place. The source must end in a null
// byte, because no length is passed to glShaderSource.
GLuint compiled(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

} // namespace

int main()
{
    const EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        std::fprintf(stderr, "gl_quad_launch: no surfaceless EGL display\n");
        return 1;
    }
    // The game's own choices, so that Mesa does the same work.
    const EGLint config[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                             EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig chosen = nullptr;
    EGLint found = 0;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = EGL_NO_CONTEXT;
    // eglChooseConfig can succeed with no match, so `found` is tested as well. The zero surface
    // type in the list lifts EGL's default demand for a config that can draw to windows. The API
    // is bound first because eglCreateContext makes a context for whichever API is current.
    if (eglChooseConfig(display, config, &chosen, 1, &found) && found > 0 && eglBindAPI(EGL_OPENGL_ES_API))
        context = eglCreateContext(display, chosen, EGL_NO_CONTEXT, attributes);
    // The context is made current with no surface at all, so there is no default framebuffer to
    // draw into. The texture-backed framebuffer below takes its place.
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        std::fprintf(stderr, "gl_quad_launch: no GL ES 2.0 context\n");
        eglTerminate(display);
        return 1;
    }

    constexpr int width = 640, height = 960;
    GLuint target = 0, framebuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // A null pointer reserves the storage without uploading any pixels: 640 × 960 × 4 = 2,457,600
    // bytes if held as RGBA8.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);

    const GLuint vertex = compiled(GL_VERTEX_SHADER,
                                   "attribute vec2 corner;\n"
                                   "varying vec2 uv;\n"
                                   "void main() { uv = corner * 0.5 + 0.5; gl_Position = vec4(corner, 0.0, 1.0); }\n");
    const GLuint fragment = compiled(GL_FRAGMENT_SHADER,
                                     "precision highp float;\n"
                                     "varying vec2 uv;\n"
                                     "uniform sampler2D picture;\n"
                                     "void main() { gl_FragColor = texture2D(picture, uv); }\n");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // A location takes effect only at the next link, so this must come before glLinkProgram. The 0
    // is the index that the vertex pointer and the enable call use below.
    glBindAttribLocation(program, 0, "corner");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!vertex || !fragment || !linked) {
        std::fprintf(stderr, "gl_quad_launch: the quad's program did not build\n");
        return 1;
    }
    glUseProgram(program);

    std::vector<unsigned char> texels(256 * 256 * 4);
    // The cast keeps the low byte, so the pattern wraps: i = 36 gives 252 and i = 37 gives 259,
    // stored as 3.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<unsigned char>(i * 7);
    GLuint picture = 0;
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    // The default minifying filter needs mipmaps. With level 0 alone the texture would be
    // incomplete and would not sample as its texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // No vertex buffer is bound, so GL keeps a pointer to `corners` and reads it at the draw. The
    // array must stay alive until then.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Blending for premultiplied colour: the source is added whole and the target is scaled by one
    // minus the source's alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Waits until the GPU is done, so that the process's running time includes the drawing and not
    // just its submission.
    glFinish();
    // GL holds an error until it is asked for, so this one query also covers the earlier calls. It
    // needs the context, hence its place before the release below.
    const bool drawn = glGetError() == GL_NO_ERROR;

    // A context that is still current is only marked for deletion, so it is released before it is
    // destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglTerminate(display);
    if (!drawn) {
        std::fprintf(stderr, "gl_quad_launch: the quad was not drawn\n");
        return 1;
    }
    return 0;
}
