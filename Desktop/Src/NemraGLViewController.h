// The view controller of the application: it makes the OpenGL view, makes
// the view's context current before the scene is built, opens the built-in
// cube as soon as the view is loaded, and presents every frame by flushing
// the context.
#pragma once

#include <string>

#include "GLView.h"
#include "NemraCGLViewController.h"
#include "NScenePicture.h"

class NemraGLViewController : public NemraCGLViewController {
public:
    // The frame the view is made with, before its window sizes it.
    static constexpr double kInitialViewSize = 200;

    ~NemraGLViewController() override;

    // The base's frame, then the flush that presents it.
    void drawFrame() override;

    // The view once it is loaded, else null; it loads nothing.
    GLView* glView();

    // Starts the built-in cube's open (its copy written into the cache
    // folder and loaded) ahead of the load step, which hands it to the
    // scene: a copy numbered after the cube's can start loading before the
    // view exists. The load step does it itself otherwise.
    void prepareBuiltInModel();

    // How the built-in cube's opening went, from the load step on.
    const NemraOpenOutcome& builtInModelOutcome() { return openRoad().builtInOutcome(); }

    // The scene as the view shows it, drawn off the screen at scale times the
    // view's size in pixels, with the view's context: Save Picture and
    // --screenshot. False, with why set, when it cannot be drawn.
    bool drawPicture(int scale, bool transparent, NScenePicture& picture, std::string& why);

    // Frames drawn and flushed so far.
    unsigned long long framesPresented() const { return m_uFramesPresented; }

protected:
    void loadView() override;

private:
    bool m_bBuiltInModelPrepared = false;
    unsigned long long m_uFramesPresented = 0;
};
