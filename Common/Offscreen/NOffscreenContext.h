// An OpenGL compatibility context without a display: EGL on Mesa's
// surfaceless platform, drawing into a pbuffer of a fixed size. Software
// rendering is forced, so that machines with and without a GPU give the same
// pixels.
#pragma once

#include <string>
#include <vector>

class NOffscreenContext {
public:
    // Creates the context and makes it current on the calling thread. ok()
    // tells whether that worked; error() says why not.
    NOffscreenContext(int width, int height);
    ~NOffscreenContext();

    NOffscreenContext(const NOffscreenContext&) = delete;
    NOffscreenContext& operator=(const NOffscreenContext&) = delete;

    bool ok() const { return m_bOk; }
    const std::string& error() const { return m_sError; }
    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }

    bool makeCurrent();

    // The colour buffer as RGBA bytes, bottom row first (glReadPixels order).
    std::vector<unsigned char> readPixels() const;

private:
    bool m_bOk = false;
    std::string m_sError;
    int m_iWidth;
    int m_iHeight;
    void* m_pDisplay = nullptr;
    void* m_pSurface = nullptr;
    void* m_pContext = nullptr;
};
