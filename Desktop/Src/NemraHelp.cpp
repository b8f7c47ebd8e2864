/*
 * Fills the Help menu's two panels when their items are picked. The keyboard table is gathered
 * from the window's menus and GLView's gestures; the About text joins the licence, the list of
 * libraries and the OpenGL strings of the view's context. aboutText() takes the OpenGL string as
 * an argument and so needs no context itself.
 */
#include "NemraHelp.h"

#include <GL/gl.h>

#include "base/NVersion.h"
#include "GLView.h"
#include "NemraLibraries.h"
#include "PlatformHelpPanels.h"

namespace {

// The separator goes in only once out holds text: "File" and "Open" with " / " between give "File
// / Open", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : between) + part;
    return out;
}

// The version string of the current context's OpenGL, or empty.
std::string openGLVersion(NemraGLViewController& controller) {
    // glGetString() answers for the current context, so the view's is made current first; before
    // the view is loaded there is none and the answer is empty.
    GLView* view = controller.glView();
    if (!view || !view->context() || !view->context()->makeCurrentContext())
        return "";
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!version)
        return "";
    return std::string(version) + (renderer ? std::string(", ") + renderer : "");
}

} // namespace

std::vector<std::pair<std::string, std::string>> keyboardAndMouseRows(const plat::Window& window) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const plat::MenuEntry& entry : plat::menuEntries(window)) {
        // An item with two keys gets two rows; its off keys follow as rows of their own.
        for (const std::string& key : entry.keys)
            rows.emplace_back(key, joined(entry.path, " \u25b8 "));
        for (const std::string& key : entry.offKeys)
            rows.emplace_back(key, joined(entry.path, " \u25b8 ") + ", turned off");
    }
    for (const GLView::PointerAction& gesture : GLView::pointerActions())
        rows.emplace_back(gesture.gesture, gesture.action);
    return rows;
}

std::string aboutText(const std::string& openGL) {
    std::string text = "A viewer for triangle meshes.\n\n"
                       "Licence: " +
                       std::string(kNemraLicence) +
                       ". Nemra is free software: you may give it on and change it under the "
                       "terms of the GNU General Public License, version 3 or any later "
                       "version. It comes with no warranty.\n\n"
                       "Built with:\n";
    for (const NemraLibrary& library : nemraLibraries()) {
        std::string version = library.version;
        // The running version is named only where it differs from the built one, as a shared
        // library can be replaced after the build.
        if (std::string(library.name) == "Qt" && plat::toolkitVersionRunning() != version)
            version += ", running " + plat::toolkitVersionRunning();
        text += std::string(library.name) + (version.empty() ? "" : " " + version) + " (" +
                library.licence + ")\n";
    }
    // Empty when no context could be asked; the line is then left out.
    if (!openGL.empty())
        text += "OpenGL " + openGL + "\n";
    return text;
}

NemraHelp::NemraHelp(plat::Window& window, NemraGLViewController& controller)
    : m_rWindow(window), m_rController(controller),
      m_oKeysItem(window, "keyboardAndMouseMenuItem",
                  [this](plat::MenuItem& sender) { showKeyboardAndMouse(&sender); }),
      m_oAboutItem(window, "aboutMenuItem",
                   [this](plat::MenuItem& sender) { showAbout(&sender); }) {}

void NemraHelp::showKeyboardAndMouse(plat::MenuItem*) {
    plat::showTablePanel(m_rWindow, "Keyboard and Mouse", {"Key or gesture", "What it does"},
                         keyboardAndMouseRows(m_rWindow));
}

void NemraHelp::showAbout(plat::MenuItem*) {
    plat::showAboutPanel(m_rWindow, "About Nemra", std::string("Nemra ") + nemraVersion(),
                         aboutText(openGLVersion(m_rController)));
}
