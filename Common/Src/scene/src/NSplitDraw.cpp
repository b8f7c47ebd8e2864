/*
 * Copies the drawing state of the current GL context into a Frame, has worker threads draw one
 * share of the object each in contexts of their own, and merges the pixels they read back by
 * depth. draw runs on the caller's thread: it asks applies, starts the workers if there are none,
 * and calls runPass for the primitives and then for the edges, if there are such. runPass and work
 * pass the job to and fro through m_uRound and m_iBusy under m_oMutex. The current framebuffer is
 * written last, so a failed pass leaves it untouched.
 */
#include "NSplitDraw.h"

// Must stand before the GL headers, which declare the framebuffer functions called below only when
// it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <new>
#include <system_error>

#include "base/NParallel.h"
#include "NLights.h"
#include "NOffscreenContext.h"
#include "scene/NRenderMode.h"

namespace {

// GL_LIGHT0 to GL_LIGHT2 are carried over to the workers; a scene that used a further light would
// need a larger count here.
constexpr int kLights = 3;

enum Pass { kPrimitives, kEdges };

bool onSoftwareRasteriser() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && std::strstr(renderer, "llvmpipe");
}

// The 0 for other depths is also a refusal: applies turns down a framebuffer whose depth bits have
// no format here.
GLenum depthFormat(int bits) {
    switch (bits) {
    case 16: return GL_DEPTH_COMPONENT16;
    case 24: return GL_DEPTH_COMPONENT24;
    case 32: return GL_DEPTH_COMPONENT32;
    default: return 0;
    }
}

} // namespace

// The state of the drawing context the object's draw depends on, taken from
// it for the workers to draw with.
struct NSplitDraw::Frame {
    // The origin, x and y, matters only when draw writes the result back; the workers draw the
    // same width and height at 0, 0.
    GLint viewport[4] = {};
    GLint depthBits = 0;
    GLint alphaBits = 0;
    GLint framebuffer = 0;
    // The EGL configuration of the scene's context, 0 for another kind.
    int eglConfig = 0;
    GLfloat modelview[16] = {};
    GLfloat projection[16] = {};
    GLfloat clearColour[4] = {};
    GLfloat clearDepth = 1;
    GLfloat colour[4] = {};
    GLfloat pointSize = 1;
    GLfloat lineWidth = 1;
    GLint twoSide = 0;
    GLboolean lightOn[kLights] = {};
    // For each light its position, ambient, diffuse and specular values, in that order; draw fills
    // them and applyState reads them by the same indices.
    GLfloat light[kLights][4][4] = {};
    bool cull = false;
    size_t items = 0;
    int shares = 0;
};

// The context is made, used and released on the worker's own thread, since a GL context is current
// to one thread. The caller's thread reads ok, colour and depth once m_iBusy has come down to
// zero.
struct NSplitDraw::Worker {
    int index = 0;
    std::thread thread;
    std::unique_ptr<NOffscreenContext> context;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
    int width = 0, height = 0, depthBits = 0, alphaBits = 0, eglConfig = 0;
    bool pbuffer = false;
    unsigned round = 0;
    bool ok = false;
    std::vector<unsigned char> colour;
    std::vector<unsigned> depth;

    // Pixels of the frame's size and form, bound: where the scene draws
    // into its window (or pbuffer), a pbuffer of the same colour and depth
    // bits; where into a framebuffer object (a saved picture's), one of the
    // same formats. The software rasteriser rounds colours by the form it
    // writes them in.
    bool prepare(const Frame& frame) {
        const int w = frame.viewport[2], h = frame.viewport[3];
        const bool onWindow = frame.framebuffer == 0;
        if (!context || onWindow != pbuffer || frame.depthBits != depthBits ||
            frame.alphaBits != alphaBits || frame.eglConfig != eglConfig) {
            release();
            pbuffer = onWindow;
            depthBits = frame.depthBits;
            alphaBits = frame.alphaBits;
            eglConfig = frame.eglConfig;
            // No size matches zero, so a new framebuffer object gets its storage in the size step
            // below; a pbuffer is made at full size and skips that step.
            width = height = 0;
            // A pbuffer of the EGL configuration the scene draws with; for a
            // window of another kind (GLX), Mesa keeps its pixels as eight
            // bits of each of blue, green, red and alpha, whatever alpha bits
            // it says it has.
            context = !pbuffer ? std::make_unique<NOffscreenContext>(1, 1)
                      : eglConfig
                          ? std::make_unique<NOffscreenContext>(w, h, NEglConfigId{eglConfig})
                          : std::make_unique<NOffscreenContext>(w, h, depthBits, 8);
            if (!context->ok())
                return false;
            if (pbuffer) {
                width = w;
                height = h;
            }
            // The scene's state, as NWindow sets it.
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_LIGHTING);
            glEnable(GL_COLOR_MATERIAL);
            if (!pbuffer) {
                glGenFramebuffers(1, &framebuffer);
                glGenRenderbuffers(2, renderbuffers);
            }
        }
        // Reached with a context that failed in an earlier draw of the same form: it is kept, so
        // its making is not tried again at every draw.
        if (!context->ok())
            return false;
        if (w != width || h != height) {
            width = w;
            height = h;
            if (pbuffer && !context->resize(w, h)) {
                // The size is forgotten on failure, so that the next draw tries again instead of
                // taking the old pixels for ones of the right size.
                width = height = 0;
                return false;
            }
            if (!pbuffer) {
                glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
                glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                          renderbuffers[0]);
                glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
                glRenderbufferStorage(GL_RENDERBUFFER, depthFormat(depthBits), w, h);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                          renderbuffers[1]);
                glBindRenderbuffer(GL_RENDERBUFFER, 0);
                if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                    width = height = 0;
                    return false;
                }
            }
        }
        const size_t pixels = size_t(w) * size_t(h);
        // Four bytes of colour and one unsigned of depth for each pixel: a view of 800 by 600
        // takes 1920000 bytes and 480000 depths.
        colour.resize(4 * pixels);
        depth.resize(pixels);
        return glGetError() == GL_NO_ERROR;
    }

    void applyState(const Frame& frame) const {
        glViewport(0, 0, frame.viewport[2], frame.viewport[3]);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Light positions as the scene's context holds them, in the eye's
        // coordinates: given with no model-view matrix, they stay so.
        for (int i = 0; i < kLights; ++i) {
            const GLenum light = GL_LIGHT0 + GLenum(i);
            if (frame.lightOn[i])
                glEnable(light);
            else
                glDisable(light);
            glLightfv(light, GL_POSITION, frame.light[i][0]);
            glLightfv(light, GL_AMBIENT, frame.light[i][1]);
            glLightfv(light, GL_DIFFUSE, frame.light[i][2]);
            glLightfv(light, GL_SPECULAR, frame.light[i][3]);
        }
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, frame.twoSide);
        glPointSize(frame.pointSize);
        glLineWidth(frame.lineWidth);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(frame.projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(frame.modelview);
        // Colour material is enabled in prepare, so under lighting this colour also sets the
        // material.
        glColor4fv(frame.colour);
    }

    // The share's part of the pass, its pixels read back.
    bool drawShare(const NObject& object, const Frame& frame, int pass,
                   const std::vector<unsigned>& facesDepth) {
        if (!prepare(frame))
            return false;
        applyState(frame);
        const NRange range = rangeOfPart(frame.items, size_t(index), size_t(frame.shares));
        if (pass == kPrimitives) {
            // Every share starts from the scene's own clear values, so a pixel that no share
            // covers keeps the background through the merge.
            glClearColor(frame.clearColour[0], frame.clearColour[1], frame.clearColour[2],
                         frame.clearColour[3]);
            glClearDepth(frame.clearDepth);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            object.drawPart(NDrawPass::Primitives, range.from, range.to - range.from, frame.cull);
        } else {
            // The depth of all the faces, which the edges are tested against.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            // Depth pixels pass through the depth test like other fragments. The test has to stay
            // enabled for them to be written at all, and GL_ALWAYS lets them replace whatever the
            // last pass left.
            glDepthFunc(GL_ALWAYS);
            glDisable(GL_LIGHTING);
            glWindowPos2i(0, 0);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glDrawPixels(width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, facesDepth.data());
            glEnable(GL_LIGHTING);
            glDepthFunc(GL_LESS);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // Colour is not cleared for this pass, so it still holds this share's faces. The merge
            // relies on a pixel without an edge reading back the depth it was given: not being
            // nearer, its old colour is not taken.
            object.drawPart(NDrawPass::Edges, range.from, range.to - range.from, false);
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
        return glGetError() == GL_NO_ERROR;
    }

    void release() {
        // The GL names are deleted while their context still exists, and so on the worker's
        // thread; a pbuffer has none, its framebuffer being 0.
        if (context && context->ok() && framebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteRenderbuffers(2, renderbuffers);
            glDeleteFramebuffers(1, &framebuffer);
        }
        framebuffer = 0;
        renderbuffers[0] = renderbuffers[1] = 0;
        context.reset();
    }
};

NSplitDraw::NSplitDraw(int shares, size_t fewestPerShare)
    : m_iShares(shares), m_nFewestPerShare(fewestPerShare) {}

NSplitDraw::~NSplitDraw() {
    stopWorkers();
}

void NSplitDraw::stopWorkers() {
    {
        // The flag is set under the mutex so that a worker between testing it and falling asleep
        // cannot miss the wake-up.
        const std::lock_guard<std::mutex> lock(m_oMutex);
        m_bStop = true;
    }
    m_oWake.notify_all();
    for (auto& worker : m_oWorkers)
        if (worker->thread.joinable())
            worker->thread.join();
    // Only after the joins, as each thread uses its Worker by reference until it ends. A Worker
    // whose thread could not be started is not joinable and is just dropped.
    m_oWorkers.clear();
    m_bStop = false;
}

void NSplitDraw::setShares(int shares, size_t fewestPerShare) {
    m_nFewestPerShare = fewestPerShare;
    // Plain draws leave the workers waiting, for the shares asked again.
    if (shares >= 2 && !m_oWorkers.empty() && size_t(shares) != m_oWorkers.size())
        stopWorkers();
    m_iShares = shares;
}

// The tests that need no GL come first. With 8 shares of at least 50000 items, an object of 399999
// items is drawn plainly and one of 400000 may be split.
bool NSplitDraw::applies(const NObject& object) const {
    const int mode = object.m_eRenderMode;
    if (m_iShares < 2 || (mode != Points && mode != Wire && mode != Flat && mode != Smooth))
        return false;
    if (object.drawnItems() < size_t(m_iShares) * m_nFewestPerShare)
        return false;
    GLint samples = 0, depthBits = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    return samples == 0 && depthFormat(depthBits) != 0 && !glIsEnabled(GL_STENCIL_TEST) &&
           glIsEnabled(GL_DEPTH_TEST) && onSoftwareRasteriser();
}

void NSplitDraw::work(Worker& worker) {
    unsigned seen = 0;
    for (;;) {
        std::unique_lock<std::mutex> lock(m_oMutex);
        // The round is compared, not just the wake-up awaited, so a worker that comes here after
        // the notify still takes the pass, and a spurious wake-up sends it back to sleep.
        m_oWake.wait(lock, [&] { return m_bStop || m_uRound != seen; });
        if (m_bStop)
            break;
        seen = m_uRound;
        const NObject& object = *m_pObject;
        const Frame& frame = *m_pFrame;
        const int pass = m_iPass;
        // Drawing holds no lock, or the shares would be drawn one after another.
        lock.unlock();
        bool ok = false;
        try {
            ok = worker.drawShare(object, frame, pass, m_oDepth);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        lock.lock();
        worker.ok = ok;
        if (--m_iBusy == 0)
            m_oDone.notify_one();
    }
    worker.release();
}

// Blocks the caller until m_iBusy is zero. The workers read the object, the frame and m_oDepth
// without the lock meanwhile, so none of these may change before then.
bool NSplitDraw::runPass(const NObject& object, const Frame& frame, int pass) {
    {
        const std::lock_guard<std::mutex> lock(m_oMutex);
        m_pObject = &object;
        m_pFrame = &frame;
        m_iPass = pass;
        m_iBusy = int(m_oWorkers.size());
        ++m_uRound;
    }
    m_oWake.notify_all();
    std::unique_lock<std::mutex> lock(m_oMutex);
    m_oDone.wait(lock, [&] { return m_iBusy == 0; });
    for (const auto& worker : m_oWorkers)
        if (!worker->ok)
            return false;
    // At each pixel the nearest share, the earlier where two are as near;
    // the edges only where nearer than the faces.
    const size_t pixels = m_oDepth.size();
    // Whole pixels are moved as one 32-bit value, so the order of the channels does not matter.
    auto* colour = reinterpret_cast<uint32_t*>(m_oColour.data());
    // The first pass starts from a copy of share 0 and compares the others with it. The edge pass
    // starts from the merged faces, so share 0 has to be compared too.
    const size_t first = pass == kPrimitives ? 1 : 0;
    if (pass == kPrimitives) {
        std::memcpy(m_oColour.data(), m_oWorkers[0]->colour.data(), m_oColour.size());
        std::memcpy(m_oDepth.data(), m_oWorkers[0]->depth.data(), pixels * sizeof(unsigned));
    }
    // On this thread: a few milliseconds, and no thread to start.
    for (size_t s = first; s < m_oWorkers.size(); ++s) {
        // With depths 500, 300 and 300 at a pixel in shares 0, 1 and 2, share 1 replaces share 0,
        // and share 2, being equal and not less, leaves share 1's colour in place.
        const unsigned* depth = m_oWorkers[s]->depth.data();
        const auto* shareColour = reinterpret_cast<const uint32_t*>(m_oWorkers[s]->colour.data());
        for (size_t i = 0; i < pixels; ++i)
            if (depth[i] < m_oDepth[i]) {
                m_oDepth[i] = depth[i];
                colour[i] = shareColour[i];
            }
    }
    return true;
}

bool NSplitDraw::draw(const NObject& object, bool cull) {
    if (!applies(object))
        return false;
    Frame frame;
    glGetIntegerv(GL_VIEWPORT, frame.viewport);
    glGetIntegerv(GL_DEPTH_BITS, &frame.depthBits);
    glGetIntegerv(GL_ALPHA_BITS, &frame.alphaBits);
    frame.eglConfig = NOffscreenContext::currentConfigId();
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame.framebuffer);
    glGetFloatv(GL_MODELVIEW_MATRIX, frame.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, frame.projection);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, frame.clearColour);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &frame.clearDepth);
    glGetFloatv(GL_CURRENT_COLOR, frame.colour);
    glGetFloatv(GL_POINT_SIZE, &frame.pointSize);
    glGetFloatv(GL_LINE_WIDTH, &frame.lineWidth);
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &frame.twoSide);
    for (int i = 0; i < kLights; ++i) {
        const GLenum light = GL_LIGHT0 + GLenum(i);
        frame.lightOn[i] = glIsEnabled(light);
        glGetLightfv(light, GL_POSITION, frame.light[i][0]);
        glGetLightfv(light, GL_AMBIENT, frame.light[i][1]);
        glGetLightfv(light, GL_DIFFUSE, frame.light[i][2]);
        glGetLightfv(light, GL_SPECULAR, frame.light[i][3]);
    }
    frame.cull = cull;
    frame.items = object.drawnItems();
    frame.shares = m_iShares;
    const int width = frame.viewport[2], height = frame.viewport[3];
    if (width <= 0 || height <= 0)
        return false;
    try {
        const size_t pixels = size_t(width) * size_t(height);
        m_oColour.resize(4 * pixels);
        m_oDepth.resize(pixels);
        if (m_oWorkers.empty()) {
            // Software drawing in the workers' contexts too, asked for
            // before any of them starts.
            NOffscreenContext::forceSoftwareRendering();
            for (int i = 0; i < m_iShares; ++i) {
                auto worker = std::make_unique<Worker>();
                worker->index = i;
                Worker& at = *worker;
                // Only the pointer moves: the Worker stays where it is on the heap even when the
                // vector grows, so the reference given to the thread holds.
                m_oWorkers.push_back(std::move(worker));
                at.thread = std::thread([this, &at] { work(at); });
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::system_error&) {
        // Fewer threads than shares: the workers started stop again, and
        // every draw is plain.
        stopWorkers();
        // With no shares applies refuses at its first test, until setShares gives a new count.
        m_iShares = 0;
        return false;
    }
    // The edges come second because the workers test them against m_oDepth, which the first pass
    // fills.
    if (!runPass(object, frame, kPrimitives) ||
        (object.hasEdgePass() && !runPass(object, frame, kEdges)))
        return false;

    // The picture and its depth into the current framebuffer.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDisable(GL_LIGHTING);
    // With the test off the colour is written at every pixel whatever depth is there, and the
    // depth itself is left alone.
    glDisable(GL_DEPTH_TEST);
    glWindowPos2i(frame.viewport[0], frame.viewport[1]);
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_oColour.data());
    // Depth is written only while the test is enabled. The colour mask keeps these fragments from
    // painting the current colour over the picture.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDrawPixels(width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, m_oDepth.data());
    glPopClientAttrib();
    glPopAttrib();
    ++m_nDraws;
    return true;
}
