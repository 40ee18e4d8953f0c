#include "app/ThumbnailDelegate.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>

#include "app/Thumbnailer.h"

namespace app {

namespace {

constexpr int kMargin = 6;
// About 37 MB of thumbnails at the standard size; more are made again when shown.
constexpr int kThumbnailsKept = 1000;

}  // namespace

ThumbnailDelegate::ThumbnailDelegate(Thumbnailer* thumbnailer, QWidget* view)
    : QStyledItemDelegate(view),
      m_thumbnailer(thumbnailer),
      m_view(view),
      m_thumbnails(kThumbnailsKept) {
    connect(thumbnailer, &Thumbnailer::ThumbnailReady, this, &ThumbnailDelegate::Arrived);
}

// What is still waiting is no longer wanted.
ThumbnailDelegate::~ThumbnailDelegate() {
    if (m_thumbnailer) m_thumbnailer->Forget(this);
}

QSize ThumbnailDelegate::CellSize() const {
    const int text = m_view->fontMetrics().height();
    return {kSide + 2 * kMargin + 16, kSide + 3 * kMargin + text};
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return CellSize();
}

// Thumbnails are made at the screen's pixels, so they stay sharp at a scale factor.
ThumbnailSize ThumbnailDelegate::RequestSize() const {
    return kSide * m_view->devicePixelRatioF() > SideOf(ThumbnailSize::Normal)
               ? ThumbnailSize::Large
               : ThumbnailSize::Normal;
}

bool ThumbnailDelegate::HasThumbnail(const QString& path) const {
    const QPixmap* thumbnail = m_thumbnails.object(path);
    return thumbnail && !thumbnail->isNull();
}

void ThumbnailDelegate::Arrived(const QString& path, ThumbnailSize size, const QImage& thumbnail) {
    // The thumbnailer answers every view that shares it; only our own questions count.
    if (size != RequestSize() || !m_asked.remove(path)) return;
    // Scaled to the cell's picture box once here, so painting a scrolled view only copies.
    const qreal ratio = m_view->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(
        thumbnail.isNull() ? thumbnail
                           : thumbnail.scaled(QSizeF(kSide * ratio, kSide * ratio).toSize(),
                                              Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_thumbnails.insert(path, new QPixmap(std::move(pixmap)));
    m_view->update();
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem look = option;
    initStyleOption(&look, index);
    const QString path = index.data(Qt::DisplayRole).toString();
    QStyle* style = look.widget ? look.widget->style() : QApplication::style();

    // A selected cell is filled with the selection colour (the style would mark only the
    // parts it draws itself), the focused one framed.
    if (look.state & QStyle::State_Selected) {
        const QPalette::ColorGroup group =
            look.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(look.rect.adjusted(1, 1, -1, -1),
                          look.palette.brush(group, QPalette::Highlight));
    }
    if (look.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(look);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, look.widget);
    }

    const QRect cell = option.rect;
    const QRect pictureBox(cell.left() + (cell.width() - kSide) / 2, cell.top() + kMargin, kSide,
                           kSide);
    const QPixmap* thumbnail = m_thumbnails.object(path);
    if (!thumbnail && !m_asked.contains(path) && m_thumbnailer) {
        m_asked.insert(path);
        m_thumbnailer->Prioritize({path}, this, RequestSize());
    }
    if (thumbnail && !thumbnail->isNull()) {
        const QSize shown = thumbnail->deviceIndependentSize().toSize().scaled(pictureBox.size(),
                                                                               Qt::KeepAspectRatio);
        const QRect target(pictureBox.left() + (pictureBox.width() - shown.width()) / 2,
                           pictureBox.top() + (pictureBox.height() - shown.height()) / 2,
                           shown.width(), shown.height());
        painter->drawPixmap(target, *thumbnail);
    } else {
        // Waiting, or a picture that cannot be read: the plain file icon.
        const QIcon icon = style->standardIcon(QStyle::SP_FileIcon, nullptr, look.widget);
        icon.paint(painter, pictureBox.adjusted(kSide / 4, kSide / 4, -kSide / 4, -kSide / 4));
    }

    const QRect textBox(cell.left() + 2, pictureBox.bottom() + kMargin, cell.width() - 4,
                        cell.bottom() - pictureBox.bottom() - kMargin);
    const QString name = QFileInfo(path).fileName();
    painter->save();
    painter->setPen(look.palette.color(QPalette::Normal, look.state & QStyle::State_Selected
                                                             ? QPalette::HighlightedText
                                                             : QPalette::Text));
    painter->drawText(textBox, Qt::AlignHCenter | Qt::AlignTop,
                      look.fontMetrics.elidedText(name, Qt::ElideMiddle, textBox.width()));
    painter->restore();
}

}  // namespace app
