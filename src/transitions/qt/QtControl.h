#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "transitions/TransitionControl.h"
#include "transitions/qt/QtRenderWindow.h"

namespace transitions {

// A Qt widget as the engine sees a control: its look is what the widget and its children
// paint, and its render windows are child widgets laid over it. The engine's rectangles
// and bitmaps are in device pixels: on a high-density screen the widget is captured and
// animated at the screen's resolution, not at its logical size and scaled up.
class QtControl final : public TransitionControl {
public:
    explicit QtControl(QWidget& widget);
    ~QtControl() override;

    QWidget* Widget() const { return m_widget; }
    // Device pixels per logical pixel of the widget's screen.
    qreal Ratio() const;
    // The widget's whole client area in device pixels: the rectangle to prepare an effect on.
    core::Rect ClientRect() const;

    // Called after every flush of a render window made for this control (or, when the
    // engine moves up to a parent because this one is hidden, for that parent).
    QtRenderWindow::FrameSink OnFrame;

    bool IsVisible() const override;
    TransitionControl* ParentControl() const override;
    core::Point Position() const override;
    void Update() override;
    bool IsCovered(const core::Rect& rect) const override;
    void CopyScreen(const core::Rect& rect, raster::Bitmap& target) override;
    void PaintInto(const core::Rect& rect, raster::Bitmap& target) override;
    raster::ColorValue Colour() const override;
    std::unique_ptr<RenderWindow> CreateRenderWindow(const core::Rect& rect) override;
    std::optional<raster::Bitmap> TakeKnownLook(const core::Rect& rect, raster::PixelFormat format,
                                                int width) override;

    // The owner vouches that each of `looks` is what the widget paints at `rect` now, and
    // stays so until it says otherwise (ForgetKnownLook) or the engine has taken them all.
    // A render window then starts from one, and an effect's captures of the look take the
    // others, instead of painting the widget tree; each is taken once.
    void SetKnownLook(const core::Rect& rect, std::vector<raster::Bitmap> looks);
    void ForgetKnownLook() { m_knownLooks.clear(); }
    const std::vector<raster::Bitmap>& KnownLooks() const { return m_knownLooks; }
    // How many times the widget tree was painted for the engine (tests and benchmarks).
    int PaintCount() const { return m_paintCount; }

private:
    QPointer<QWidget> m_widget;
    mutable std::unique_ptr<QtControl> m_parent;
    core::Rect m_knownRect;
    std::vector<raster::Bitmap> m_knownLooks;
    int m_paintCount = 0;
};

}  // namespace transitions
