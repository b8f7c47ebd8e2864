#include "PlatformViewController.h"

#include "PlatformView.h"

namespace plat {

ViewController::~ViewController() = default;

View* ViewController::view() {
    // Loaded once: a request made while loading (the load step reads the
    // bounds of the view it installed) answers what is there.
    if (!m_bLoadStarted && !m_oView) {
        m_bLoadStarted = true;
        loadView();
    }
    return m_oView.get();
}

void ViewController::setView(std::unique_ptr<View> view) {
    m_oView = std::move(view);
}

} // namespace plat
