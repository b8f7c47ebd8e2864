// A controller that owns one view and makes it on first request: view()
// runs loadView() the first time, and loadView installs the view it made with
// setView().
#pragma once

#include <memory>

namespace plat {

class View;

class ViewController {
public:
    virtual ~ViewController();

    // The controller's view, loaded on the first request (a view installed
    // before that is kept); null when loadView installed none.
    View* view();
    void setView(std::unique_ptr<View> view);
    // Whether a view is installed, without loading one.
    bool isViewLoaded() const { return m_oView != nullptr; }

protected:
    // Makes the view and installs it with setView. The default installs none.
    virtual void loadView() {}

private:
    std::unique_ptr<View> m_oView;
    bool m_bLoadStarted = false;
};

} // namespace plat
