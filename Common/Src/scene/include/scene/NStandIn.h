// The stand-in of the object: while the view moves, a mesh too large to be
// drawn within the frame budget is drawn as a coarser copy of itself
// (NStandInMesh), so that it follows the hand. The first full draw of each
// mesh shown is timed; where it took longer than the budget, a worker makes
// the copy, of as many faces as the budget affords by that time. The first
// draw of the copy is timed too: where it still takes much longer (the full
// draw left out the back faces of a closed mesh, which the copy cannot), a
// smaller one is made once, the first drawn until it is there. Until a copy
// is there, and in Box and None, the full object is drawn. A still
// picture is always the full one: the scene draws the stand-in only while
// told that the view moves.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "scene/NObject.h"
#include "scene/NStandInMesh.h"

class NStandIn {
public:
    // The budget of a frame's draw while moving: the time left for the mesh
    // at 60 frames a second, after clearing and presenting.
    static constexpr double kDefaultBudget = 0.7 / 60.0;
    // No stand-in is made of fewer faces, nor where it would keep more than
    // half of the mesh's.
    static constexpr size_t kFewestFaces = 2000;

    NStandIn();
    // Cancels the workers still running and waits for them.
    ~NStandIn();
    NStandIn(const NStandIn&) = delete;
    NStandIn& operator=(const NStandIn&) = delete;

    // Off (as made): nothing is timed and no stand-in is made; the scene of
    // nemra-cli and of the thumbnailer never has one.
    void setWanted(bool wanted);
    bool isWanted() const { return m_bWanted; }
    // The seconds a moving frame's draw may take (tests: 0 asks for the
    // smallest stand-in of any mesh).
    void setFrameBudget(double seconds) { m_dBudget = seconds; }

    // The mesh is about to change: the stand-in of the last is forgotten,
    // and a worker still reading it is waited for until its copy is made.
    void meshChanged();

    // Draws the object: its stand-in when moving is true and there is one
    // for the object's mode, else the object itself (the first full draw of
    // a mesh timed, to budget its stand-in). True when the stand-in was drawn.
    // The full object is drawn split over split's threads where it applies.
    bool drawObject(NObject& object, bool moving, NSplitDraw* split = nullptr);

    // The seconds the full draw of the mesh shown took in the mode, or a
    // negative number where it was not timed yet. Where wanted, the first
    // full draw in each mode is timed, and so is every full draw after the
    // stand-in's (the picture the view settles on); a new mesh forgets them.
    double fullDrawSeconds(int mode) const;

    // A stand-in is ready to be drawn, or a worker is making one.
    bool isReady() const;
    bool isMaking() const;
    // Tests: returns once no worker is making the stand-in.
    void waitUntilMade();
    // The faces of the ready stand-in, or 0.
    size_t faceCount() const;

private:
    struct Run;
    struct Arrays;
    // A worker and what it makes.
    struct Job {
        std::shared_ptr<Run> run;
        std::thread thread;
    };
    static void work(Run& run, const Nemra& mesh, size_t targetFaces);
    static bool isDone(const Job& job);
    void start(Job& job, const Nemra& mesh, size_t targetFaces);
    // Cancelled, waited for until its copy of the mesh is made, and left to
    // finish among the retired.
    void retire(Job& job);
    void takeNext();
    // Draws the full object, timed with glFinish; returns the seconds.
    double timedFullDraw(NObject& object, NSplitDraw* split);
    // Budgets the stand-in by the first full draw of the mesh.
    void budgetStandIn(const NObject& object, double seconds);
    bool drawStandIn(const NObject& object);
    // The arrays of the object's mode made, or false without the memory.
    bool prepareArrays(const NObject& object);
    void drawArrays(const NObject& object);
    void reapFinished();

    bool m_bWanted = false;
    double m_dBudget = kDefaultBudget;
    // The mesh shown has had its full draw timed, and its stand-in's first
    // draw; a smaller stand-in was asked for.
    bool m_bTimed = false;
    bool m_bStandInTimed = false;
    bool m_bRemade = false;
    // The last frame drew the stand-in.
    bool m_bDrewStandIn = false;
    // The seconds of the last timed full draw in each mode, negative where
    // none was timed.
    static constexpr int kModes = Smooth + 1;
    std::array<double, kModes> m_oFullDrawSeconds;
    // The stand-in drawn once made, and a smaller one being made.
    Job m_oDrawn;
    Job m_oNext;
    std::vector<Job> m_oRetired;
    // The arrays of the stand-in for the mode they were made for.
    std::unique_ptr<Arrays> m_oArrays;
};
