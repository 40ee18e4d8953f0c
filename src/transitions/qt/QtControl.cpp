#include "transitions/qt/QtControl.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/Error.h"
#include "transitions/DisplayFormat.h"
#include "transitions/qt/DevicePixels.h"

namespace transitions {

namespace {

enum class RenderWindows { Skip, Include };

// Paints `widget` and its visible children into `painter`, back to front, with the widget's
// top-left at `origin` and everything clipped to `clip` (painter coordinates). Only the
// root fills its background as a window does; children fill theirs when they are meant to.
// A subtree holding a render window is walked child by child so the render window can be
// left out; any other subtree is painted by Qt in one go.
void PaintTree(QWidget& widget, QPainter& painter, QPoint origin, const QRect& clip,
               RenderWindows renderWindows, bool root) {
    QRect visible = clip & QRect(origin, widget.size());
    if (visible.isEmpty()) return;
    QWidget::RenderFlags flags = root ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
    // Qt places the top-left of the source region at the target offset.
    QRegion source(visible.translated(-origin));
    if (renderWindows == RenderWindows::Include || !QtRenderWindow::HasRenderWindowInside(widget)) {
        widget.render(&painter, visible.topLeft(), source, flags | QWidget::DrawChildren);
        return;
    }
    widget.render(&painter, visible.topLeft(), source, flags);
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden() ||
            QtRenderWindow::IsRenderWindow(child))
            continue;
        PaintTree(*child, painter, origin + child->pos(), visible, renderWindows, false);
    }
}

// Paints the widget's `rect` (its own device pixels) into `target`, converting to the
// target's format. 32-bit targets are painted in place.
void PaintWidget(QWidget& widget, const core::Rect& rect, raster::Bitmap& target,
                 RenderWindows renderWindows) {
    if (target.Empty()) return;
    const bool direct = target.Format() == raster::PixelFormat::Bits32;
    raster::Bitmap scratch;
    if (!direct)
        scratch = raster::Bitmap(target.Width(), target.Height(), raster::PixelFormat::Bits32);
    raster::Bitmap& surface = direct ? target : scratch;
    {
        QImage image(surface.Bits(), surface.Width(), surface.Height(), qsizetype(surface.Stride()),
                     QImage::Format_RGB32);
        // The widgets paint in logical pixels; the painter scales them to the device pixels
        // of the image, as the screen's backing store does.
        const qreal ratio = widget.devicePixelRatioF();
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        const QPointF shift(-rect.Left / ratio, -rect.Top / ratio);
        const QPoint origin(int(std::floor(shift.x())), int(std::floor(shift.y())));
        QRect clip = LogicalRect({0, 0, surface.Width(), surface.Height()}, ratio);
        // Only a rectangle starting inside a logical pixel needs the fraction.
        if (QPointF(origin) != shift) {
            painter.translate(shift - QPointF(origin));
            clip.adjust(0, 0, 1, 1);
        }
        PaintTree(widget, painter, origin, clip, renderWindows, true);
    }
    // Qt writes 0xFF into the unused fourth byte; our bitmaps keep it 0.
    for (int y = 0; y < surface.Height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(surface.Scanline(y));
        for (int x = 0; x < surface.Width(); ++x) row[x] &= 0x00FFFFFFu;
    }
    if (!direct) {
        raster::Bitmap converted = scratch.ConvertTo(target.Format(), target.Palette());
        std::memcpy(target.Bits(), converted.Bits(), target.SizeBytes());
    }
}

}  // namespace

QtControl::QtControl(QWidget& widget) : m_widget(&widget) {}

QtControl::~QtControl() = default;

bool QtControl::IsVisible() const {
    return m_widget && m_widget->isVisible();
}

TransitionControl* QtControl::ParentControl() const {
    QWidget* parent = m_widget && !m_widget->isWindow() ? m_widget->parentWidget() : nullptr;
    if (!parent) return nullptr;
    if (!m_parent || m_parent->Widget() != parent) m_parent = std::make_unique<QtControl>(*parent);
    // Render windows the engine makes on the parent report their frames here too.
    m_parent->OnFrame = OnFrame;
    return m_parent.get();
}

qreal QtControl::Ratio() const {
    return m_widget ? m_widget->devicePixelRatioF() : 1.0;
}

core::Rect QtControl::ClientRect() const {
    if (!m_widget) return {};
    return DeviceRect(m_widget->rect(), Ratio());
}

core::Point QtControl::Position() const {
    if (!m_widget) return {};
    const core::Rect placed = DeviceRect(m_widget->geometry(), Ratio());
    return {placed.Left, placed.Top};
}

void QtControl::Update() {
    // What waits to be painted is painted now: the update Qt has queued for the window is
    // delivered at once. With nothing waiting nothing is painted, so a step does not pay
    // for a full repaint of a screen that is already right.
    if (m_widget && m_widget->isVisible())
        QCoreApplication::sendPostedEvents(m_widget->window(), QEvent::UpdateRequest);
}

bool QtControl::IsCovered(const core::Rect& rect) const {
    if (!m_widget) return true;
    QRect r = LogicalRect(rect, Ratio());
    QRect global(m_widget->mapToGlobal(r.topLeft()), r.size());
    QScreen* screen = m_widget->screen();
    if (!screen || !screen->geometry().contains(global)) return true;
    // Up through the ancestors: outside a client area, or under any visible sibling.
    for (QWidget* level = m_widget; !level->isWindow(); level = level->parentWidget()) {
        if (!level->rect().contains(r)) return true;
        QWidget* parent = level->parentWidget();
        r.translate(level->pos());
        for (QObject* object : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(object);
            if (!sibling || sibling == level || sibling->isWindow() || !sibling->isVisible() ||
                QtRenderWindow::IsRenderWindow(sibling))
                continue;
            if (sibling->geometry().intersects(r)) return true;
        }
    }
    if (!m_widget->window()->rect().contains(r)) return true;
    // Qt does not tell the stacking order of top-level windows, so any other visible one
    // of the program over the rectangle counts as in front. Windows of other programs
    // are not known here.
    QWidget* own = m_widget->window();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == own || !top->isVisible() || top->isMinimized() ||
            QtRenderWindow::IsRenderWindow(top))
            continue;
        if (top->frameGeometry().intersects(global)) return true;
    }
    return false;
}

void QtControl::CopyScreen(const core::Rect& rect, raster::Bitmap& target) {
    // While the control is uncovered the screen shows exactly its widget tree with any
    // render window on top, so painting that tree gives the screen's pixels without reading
    // them back from the window system (which not every platform allows).
    if (!m_widget) return;
    // A render window laid over the rectangle is what the screen shows there: its canvas is
    // copied instead of painting the tree beneath it and then the canvas over that.
    const raster::Bitmap* canvas = QtRenderWindow::CanvasOver(*m_widget, rect);
    if (canvas && canvas->Format() == target.Format() && canvas->Width() == target.Width() &&
        canvas->Height() == target.Height() && canvas->Palette() == target.Palette()) {
        std::memcpy(target.Bits(), canvas->Bits(), target.SizeBytes());
        return;
    }
    PaintWidget(*m_widget, rect, target, RenderWindows::Include);
}

void QtControl::PaintInto(const core::Rect& rect, raster::Bitmap& target) {
    if (!m_widget) return;
    ++m_paintCount;
    PaintWidget(*m_widget, rect, target, RenderWindows::Skip);
}

raster::ColorValue QtControl::Colour() const {
    if (!m_widget) return raster::kClBlack;
    QColor c = m_widget->palette().color(m_widget->backgroundRole());
    return raster::ColorValue(c.red() | (c.green() << 8) | (c.blue() << 16));
}

std::unique_ptr<RenderWindow> QtControl::CreateRenderWindow(const core::Rect& rect) {
    if (!m_widget) throw core::Error("The window of the transition no longer exists.");
    // It starts with what is on screen beneath it: the control's look.
    std::optional<raster::Bitmap> canvas = TakeKnownLook(rect, DisplayPixelFormat(), rect.Width());
    if (!canvas) {
        canvas = MakeDisplayBitmap(rect.Width(), rect.Height(), DisplayPixelFormat());
        PaintInto(rect, *canvas);
    }
    return std::make_unique<QtRenderWindow>(*m_widget, rect, std::move(*canvas), OnFrame);
}

std::optional<raster::Bitmap> QtControl::TakeKnownLook(const core::Rect& rect,
                                                       raster::PixelFormat format, int width) {
    if (rect != m_knownRect) return std::nullopt;
    for (auto look = m_knownLooks.begin(); look != m_knownLooks.end(); ++look) {
        if (look->Format() != format || look->Width() != width || look->Height() != rect.Height())
            continue;
        raster::Bitmap taken = std::exchange(*look, raster::Bitmap());
        m_knownLooks.erase(look);
        return taken;
    }
    return std::nullopt;
}

void QtControl::SetKnownLook(const core::Rect& rect, std::vector<raster::Bitmap> looks) {
    m_knownRect = rect;
    m_knownLooks = std::move(looks);
}

}  // namespace transitions
