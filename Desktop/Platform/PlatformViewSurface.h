// The Qt side of a view: a native window with an OpenGL-capable surface,
// inside a container widget that places it in a window. Private to the
// platform layer.
#pragma once

#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "PlatformView.h"

namespace plat {

class SurfaceWindow : public QWindow {
public:
    explicit SurfaceWindow(View& view);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Point locationInWindow(const QPointF& local) const;
    void surfaceMayHaveChanged();

    View& m_rView;
    // The button of the drag under way, Qt::NoButton between drags.
    Qt::MouseButton m_eDragButton = Qt::NoButton;
    bool m_bAppeared = false;
    QSize m_oPostedSize;
    QPointer<QScreen> m_pPostedScreen;
};

struct ViewSurface {
    explicit ViewSurface(View& view);
    ~ViewSurface();

    // Owned by the container.
    SurfaceWindow* m_pWindow;
    // Owned by the view; a window holding it as its content gives it back
    // before it goes. The guard covers a container deleted by someone else.
    QPointer<QWidget> m_pContainer;
};

} // namespace plat
