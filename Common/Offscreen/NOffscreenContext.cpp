/*
 * Builds a display, configuration, pbuffer and OpenGL context in that order, draws nothing itself,
 * and reads the pixels back. Both constructors only choose the configuration's attributes and
 * leave the rest to make, which stores each handle as soon as it has it, so the destructor can
 * release whatever a failed attempt left. Resizing swaps the pbuffer under the same context, so
 * the context's OpenGL objects survive it.
 */
#include "NOffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdlib>
#include <string>

void NOffscreenContext::forceSoftwareRendering() {
    const char* asked = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (!asked || std::string(asked) != "1")
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

// EGL takes these sizes as minimums: a request for 16 bits of depth may be met by a configuration
// with 24.
NOffscreenContext::NOffscreenContext(int width, int height, int depthBits, int alphaBits)
    : m_iWidth(width), m_iHeight(height) {
    // clang-format off
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                    EGL_ALPHA_SIZE, alphaBits,
                                    EGL_DEPTH_SIZE, depthBits,
                                    EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_NONE};
    // clang-format on
    make(configAttribs,
         "no EGL config with 24-bit colour and " + std::to_string(depthBits) + "-bit depth");
}

NOffscreenContext::NOffscreenContext(int width, int height, NEglConfigId config)
    : m_iWidth(width), m_iHeight(height) {
    // Given an id, EGL ignores other attributes, so the result is that one configuration or none.
    const EGLint configAttribs[] = {EGL_CONFIG_ID, config.id, EGL_NONE};
    make(configAttribs, "no EGL config of id " + std::to_string(config.id));
}

int NOffscreenContext::currentConfigId() {
    EGLContext context = eglGetCurrentContext();
    EGLint id = 0;
    if (context == EGL_NO_CONTEXT ||
        !eglQueryContext(eglGetCurrentDisplay(), context, EGL_CONFIG_ID, &id))
        return 0;
    return id;
}

void NOffscreenContext::make(const int* configAttribs, const std::string& what) {
    // Comes before the display is initialised, because Mesa reads the variable when it picks its
    // driver.
    forceSoftwareRendering();

    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        m_sError = "eglGetPlatformDisplayEXT is not available";
        return;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        m_sError = "no surfaceless EGL display";
        return;
    }
    m_pDisplay = display;

    EGLConfig config;
    EGLint count = 0;
    // No match is still a successful call with a count of 0, so both are tested.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        m_sError = what;
        return;
    }
    m_pConfig = config;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, m_iWidth, EGL_HEIGHT, m_iHeight, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) {
        m_sError = "eglCreatePbufferSurface failed";
        return;
    }
    m_pSurface = surface;
    // The bound API decides what eglCreateContext makes, and EGL's default is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        m_sError = "eglBindAPI(EGL_OPENGL_API) failed";
        return;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        m_sError = "eglCreateContext failed";
        return;
    }
    m_pContext = context;
    m_bOk = makeCurrent();
    if (!m_bOk)
        m_sError = "eglMakeCurrent failed";
}

NOffscreenContext::~NOffscreenContext() {
    if (!m_pDisplay)
        return;
    // EGL puts off destroying a context or surface that is still current, so both are released
    // from the thread first.
    eglMakeCurrent(m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_pContext)
        eglDestroyContext(m_pDisplay, m_pContext);
    if (m_pSurface)
        eglDestroySurface(m_pDisplay, m_pSurface);
    // The display is not terminated: Mesa would unload its driver, and the
    // driver's own allocations could then no longer be told apart by the leak
    // checker. The display is the process's one connection and ends with it.
}

bool NOffscreenContext::makeCurrent() {
    return m_pContext && eglMakeCurrent(m_pDisplay, m_pSurface, m_pSurface, m_pContext);
}

bool NOffscreenContext::resize(int width, int height) {
    if (!m_pContext)
        return false;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // The new pbuffer is made before the old one is given up: if this fails, the old surface, size
    // and current context stay as they were.
    EGLSurface surface = eglCreatePbufferSurface(m_pDisplay, m_pConfig, surfaceAttribs);
    if (surface == EGL_NO_SURFACE)
        return false;
    eglMakeCurrent(m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(m_pDisplay, m_pSurface);
    m_pSurface = surface;
    m_iWidth = width;
    m_iHeight = height;
    return makeCurrent();
}

// Reads from whichever context is current on the calling thread, so this one must be current
// first.
std::vector<unsigned char> NOffscreenContext::readPixels() const {
    // Widened before multiplying, so a large picture's byte count does not overflow int; 800 x 600
    // gives 1,920,000 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(m_iWidth) * m_iHeight * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_iWidth, m_iHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
