// An OpenGL compatibility context without a display: EGL on Mesa's
// surfaceless platform, drawing into a pbuffer of a fixed size. Software
// rendering is forced, so that machines with and without a GPU give the same
// pixels.
#pragma once

#include <string>
#include <vector>

// The id of an EGL configuration (EGL_CONFIG_ID).
struct NEglConfigId {
    int id = 0;
};

class NOffscreenContext {
public:
    // Creates the context and makes it current on the calling thread. ok()
    // tells whether that worked; error() says why not.
    // The colour has 8 bits a channel, and alpha of alphaBits (0: none
    // asked); the depth has depthBits.
    NOffscreenContext(int width, int height, int depthBits = 16, int alphaBits = 0);
    // A pbuffer of the EGL configuration of that id (currentConfigId).
    NOffscreenContext(int width, int height, NEglConfigId config);
    ~NOffscreenContext();

    NOffscreenContext(const NOffscreenContext&) = delete;
    NOffscreenContext& operator=(const NOffscreenContext&) = delete;

    bool ok() const { return m_bOk; }
    const std::string& error() const { return m_sError; }
    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }

    bool makeCurrent();
    // Another size: a new pbuffer of the same form, made current.
    bool resize(int width, int height);

    // Asks Mesa for its software rasteriser in every context made from now
    // on; the constructor asks too. Call it before other threads start
    // making contexts: it changes the environment.
    static void forceSoftwareRendering();
    // The id of the EGL configuration of the calling thread's current
    // context; 0 where none is current through EGL (a GLX window's).
    static int currentConfigId();

    // The colour buffer as RGBA bytes, bottom row first (glReadPixels order).
    std::vector<unsigned char> readPixels() const;

private:
    // Makes the pbuffer and the context of the configuration chosen.
    void make(const int* configAttribs, const std::string& what);

    bool m_bOk = false;
    std::string m_sError;
    int m_iWidth;
    int m_iHeight;
    void* m_pDisplay = nullptr;
    void* m_pSurface = nullptr;
    void* m_pContext = nullptr;
    void* m_pConfig = nullptr;
};
