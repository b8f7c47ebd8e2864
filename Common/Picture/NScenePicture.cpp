#include "NScenePicture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "scene/NWindow.h"

namespace {

// Framebuffer objects are OpenGL 3.0's, and an extension's before.
bool hasFramebuffers() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    if (version && std::sscanf(version, "%d", &major) == 1 && major >= 3)
        return true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_framebuffer_object");
}

// Whatever an earlier call left pending is not this picture's error (and
// the projection's set-up asserts that none is pending).
void clearErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// A framebuffer of colour with alpha and depth, bound while it lives; the
// one bound before is bound again when it goes. With a stencil, the depth is
// of 24 bits (the form drivers pair a stencil with), else of 16 as the
// view's: the stencil costs two bytes a pixel more.
class PictureFramebuffer {
public:
    PictureFramebuffer(int width, int height, bool stencil) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_iDrawBefore);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_iReadBefore);
        glGenFramebuffers(1, &m_uFramebuffer);
        glGenRenderbuffers(2, m_uRenderbuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uRenderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  m_uRenderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uRenderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                              width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, m_uRenderbuffers[1]);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        m_bComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
                      glGetError() == GL_NO_ERROR;
    }
    ~PictureFramebuffer() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_iDrawBefore));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_iReadBefore));
        glDeleteRenderbuffers(2, m_uRenderbuffers);
        glDeleteFramebuffers(1, &m_uFramebuffer);
        clearErrors();
    }
    PictureFramebuffer(const PictureFramebuffer&) = delete;
    PictureFramebuffer& operator=(const PictureFramebuffer&) = delete;

    bool complete() const { return m_bComplete; }

private:
    GLint m_iDrawBefore = 0;
    GLint m_iReadBefore = 0;
    GLuint m_uFramebuffer = 0;
    GLuint m_uRenderbuffers[2] = {0, 0};
    bool m_bComplete = false;
};

// The scene's state the picture changes, put back when it goes: the clear
// colour, the stencil test and the size of the view.
class SceneStateKeeper {
public:
    explicit SceneStateKeeper(NWindow& scene) : m_rScene(scene) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, m_fClear);
        const vcg::Camera<float>& in = scene.m_oCamera.m_oShot.Intrinsics;
        m_oViewSize = vcg::Point2i(in.ViewportPx[0], in.ViewportPx[1]);
    }
    ~SceneStateKeeper() {
        glDisable(GL_STENCIL_TEST);
        glClearColor(m_fClear[0], m_fClear[1], m_fClear[2], m_fClear[3]);
        m_rScene.setPixelScale(1.0f);
        clearErrors();
        // Sized to the view again, which asks for a frame on the screen.
        m_rScene.reshape(m_oViewSize);
    }
    SceneStateKeeper(const SceneStateKeeper&) = delete;
    SceneStateKeeper& operator=(const SceneStateKeeper&) = delete;

    const GLfloat* clearColour() const { return m_fClear; }
    // The picture's pixels for each of the view's: the projection keeps its
    // angle, so the heights give it.
    float scaleTo(int height) const {
        return m_oViewSize[1] > 0 ? float(height) / float(m_oViewSize[1]) : 1.0f;
    }

private:
    NWindow& m_rScene;
    GLfloat m_fClear[4] = {0, 0, 0, 1};
    vcg::Point2i m_oViewSize;
};

// Rows of stencil read at a time: the alpha of a large picture is made
// without a second picture's worth of memory.
constexpr int kStencilRows = 256;

} // namespace

bool drawScenePicture(NWindow& scene, int width, int height, bool transparent,
                      NScenePicture& picture, std::string& why) {
    picture = NScenePicture();
    clearErrors();
    if (width <= 0 || height <= 0) {
        why = "The picture has no pixels.";
        return false;
    }
    if (!hasFramebuffers()) {
        why = "This computer's OpenGL cannot draw pictures off the screen (it has no "
              "framebuffer objects).";
        return false;
    }
    GLint largest = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const int widest = std::min<int>(largest, viewport[0]);
    const int tallest = std::min<int>(largest, viewport[1]);
    if (width > widest || height > tallest) {
        why = "A picture of " + std::to_string(width) + " × " + std::to_string(height) +
              " pixels is larger than this computer's OpenGL can draw (at most " +
              std::to_string(widest) + " × " + std::to_string(tallest) +
              "). Choose a smaller size.";
        return false;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    try {
        picture.rgba.resize(pixels * 4);
    } catch (const std::bad_alloc&) {
        picture = NScenePicture();
        why = "There is not enough memory for a picture of " + std::to_string(width) + " × " +
              std::to_string(height) + " pixels. Choose a smaller size.";
        return false;
    }

    SceneStateKeeper keeper(scene);
    PictureFramebuffer framebuffer(width, height, transparent);
    if (!framebuffer.complete()) {
        picture = NScenePicture();
        why = "OpenGL could not make a picture of " + std::to_string(width) + " × " +
              std::to_string(height) + " pixels. Choose a smaller size.";
        return false;
    }
    scene.reshape(vcg::Point2i(width, height));
    scene.setPixelScale(keeper.scaleTo(height));
    // On a transparent background, whatever the frame draws marks its
    // pixels in the stencil: those are the picture's, the others the
    // background's.
    const GLfloat* clear = keeper.clearColour();
    glClearColor(clear[0], clear[1], clear[2], transparent ? 0.0f : clear[3]);
    if (transparent) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    // The full picture, never the stand-in of a view still moving.
    const bool moving = scene.isViewMoving();
    scene.setViewMoving(false);
    scene.drawFrame();
    scene.setViewMoving(moving);
    glDisable(GL_STENCIL_TEST);

    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    unsigned char* rgba = picture.rgba.data();
    if (!transparent) {
        for (size_t i = 0; i < pixels; ++i)
            rgba[i * 4 + 3] = 255;
    } else {
        std::vector<unsigned char> stencil(static_cast<size_t>(width) * kStencilRows);
        for (int row = 0; row < height; row += kStencilRows) {
            const int rows = std::min(kStencilRows, height - row);
            glReadPixels(0, row, width, rows, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
            unsigned char* band = rgba + static_cast<size_t>(row) * width * 4;
            for (size_t i = 0; i < static_cast<size_t>(rows) * width; ++i)
                band[i * 4 + 3] = stencil[i] ? 255 : 0;
        }
    }
    if (glGetError() != GL_NO_ERROR) {
        picture = NScenePicture();
        why = "OpenGL could not read the picture back.";
        return false;
    }
    picture.width = width;
    picture.height = height;
    return true;
}
