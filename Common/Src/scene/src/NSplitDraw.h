// The full draw of a large mesh split over threads. Mesa's software
// rasteriser runs the vertex stage and the set-up of every primitive on the
// thread that draws; only the pixels go to its own threads. A mesh of
// millions of faces is therefore drawn here in shares, each share by a thread
// of its own with an offscreen context of its own (NOffscreenContext), into
// colour and depth of the view's size and depth format, and the shares are
// put together by depth: at each pixel the nearest share's colour, the
// earlier share where two are as near, as one draw's depth test keeps the
// first fragment of the nearest depth. The edges over the faces are a second
// pass drawn by every share against the depth of all the faces. The picture
// is then the one a single draw gives, pixel for pixel, and is written into
// the current framebuffer with its depth, for what is drawn after it.
//
// Only on the software rasteriser (another driver has no such limit and
// would draw other pixels in the shares), into a framebuffer without samples,
// with no stencil test (a transparent picture marks its pixels by it), and
// for meshes with enough faces for each share.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "scene/NObject.h"

class NSplitDraw {
public:
    // Shares of fewer faces are not worth a thread's hand-over.
    static constexpr size_t kFewestPerShare = 50000;

    // No threads are started until the first split draw.
    NSplitDraw(int shares, size_t fewestPerShare);
    ~NSplitDraw();
    NSplitDraw(const NSplitDraw&) = delete;
    NSplitDraw& operator=(const NSplitDraw&) = delete;

    // Fewer than two shares: every draw is plain, the workers left waiting.
    // Another count of shares stops them; the next split draw starts as
    // many again.
    void setShares(int shares, size_t fewestPerShare);
    int shares() const { return m_iShares; }
    // How many draws were split.
    size_t draws() const { return m_nDraws; }

    // Draws the object as its draw would, with the current context's
    // matrices (the placement applied), colour and state, split into
    // shares: true when it did; false, and nothing drawn, where the split
    // cannot be had (too few faces, another driver, a framebuffer with
    // samples or a stencil test, a worker without a context).
    bool draw(const NObject& object, bool cull);

private:
    struct Frame;
    struct Worker;
    bool applies(const NObject& object) const;
    // Every worker does its share of the pass and reads its pixels back.
    bool runPass(const NObject& object, const Frame& frame, int pass);
    void work(Worker& worker);
    void stopWorkers();

    int m_iShares;
    size_t m_nFewestPerShare;
    size_t m_nDraws = 0;
    std::mutex m_oMutex;
    std::condition_variable m_oWake;
    std::condition_variable m_oDone;
    // The pass handed out, counted up each time; workers still busy with it.
    unsigned m_uRound = 0;
    int m_iBusy = 0;
    bool m_bStop = false;
    const NObject* m_pObject = nullptr;
    const Frame* m_pFrame = nullptr;
    int m_iPass = 0;
    std::vector<std::unique_ptr<Worker>> m_oWorkers;
    // The pixels put together: colour (RGBA) and depth.
    std::vector<unsigned char> m_oColour;
    std::vector<unsigned> m_oDepth;
};
