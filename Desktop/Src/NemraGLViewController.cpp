/*
 * Makes the OpenGL view with this controller as its delegate, draws into it and opens the built-in
 * model. In loadView() the view's context is made current and the view installed before the base
 * class loads; only then is the built-in open started, if it was not already, and finished. Both
 * drawing paths use that view's context: drawFrame() flushes it, drawPicture() makes it current
 * first.
 */
#include "NemraGLViewController.h"

#include "base/NStatus.h"
#include "PlatformFiles.h"

NemraGLViewController::~NemraGLViewController() {
    // The view outlives this part of the controller for a moment.
    if (GLView* view = glView())
        view->setDelegate(nullptr);
}

GLView* NemraGLViewController::glView() {
    // The only view this controller installs is its GLView.
    return isViewLoaded() ? static_cast<GLView*>(view()) : nullptr;
}

void NemraGLViewController::loadView() {
    auto view =
        std::make_unique<GLView>(plat::Rect{{0, 0}, {kInitialViewSize, kInitialViewSize}}, nullptr);
    view->setDelegate(this);
    plat::GLContext::clearCurrentContext();
    if (plat::GLContext* context = view->context())
        context->makeCurrentContext();
    setView(std::move(view));

    NemraCGLViewController::loadView();

    prepareBuiltInModel();
    openRoad().finishBuiltIn();
}

void NemraGLViewController::prepareBuiltInModel() {
    if (m_bBuiltInModelPrepared)
        return;
    // Set before the start, so the call from loadView() does nothing when the model was prepared
    // ahead.
    m_bBuiltInModelPrepared = true;
    NemraOpenRequest request;
    request.kind = NemraOpenKind::BuiltIn;
    request.type = "stl";
    // A failed read is still handed on, with its status in the request.
    if (!plat::resourceBytes("cube", "stl", request.bytes.buffer))
        request.readStatus = NStatusCantOpen;
    openRoad().start(std::move(request));
}

void NemraGLViewController::drawFrame() {
    NemraCGLViewController::drawFrame();
    GLView* view = glView();
    if (view && view->context())
        view->context()->flushBuffer();
    ++m_uFramesPresented;
}

bool NemraGLViewController::drawPicture(int scale, bool transparent, NScenePicture& picture,
                                        std::string& why) {
    GLView* view = glView();
    NWindow* scene = renderWindow();
    if (!view || !scene || !view->context() || !view->context()->makeCurrentContext()) {
        why = "There is no OpenGL context to draw it with.";
        return false;
    }
    // The size is cut to whole numbers before scaling: a width of 200.5 at scale 2 gives 400, not
    // 401.
    const plat::Size size = view->bounds().size;
    return drawScenePicture(*scene, static_cast<int>(size.width) * scale,
                            static_cast<int>(size.height) * scale, transparent, picture, why);
}
