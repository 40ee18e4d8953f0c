/*
 * Drag and drop for the picture-list views. A row drag is encoded as an origin tag plus a
 * comma-separated row list, and it is decoded only when the tag matches the same process and
 * model. A drop point is turned into an insertion row. DropReadyList turns drag events into a line
 * drawn over the viewport (m_dropRow, -1 when none is shown) and hands each accepted drop to
 * onDrop. FileDragList drags file URLs, offered for copying only, and both views draw the same
 * badge under the pointer.
 */
#include "app/PictureListViews.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace app {

namespace {

// A drag of picture-list rows names the process and the model it came from, so rows never
// reach another window's or another program's list.
const QString kRowsFormat = QStringLiteral("application/x-pictavo-picture-rows");

// The tag has the form "pid:address". It compares equal only for a drag from this process and from
// this very model object, since both values enter it.
QByteArray DragOrigin(const QAbstractItemModel* model) {
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(quintptr(model));
}

// The small label under the pointer while dragging.
QPixmap DragBadge(QWidget* owner, const QString& text) {
    const QFontMetrics metrics(owner->font());
    // The text gets 16 pixels of padding across and 8 down. For example, text 60 wide and 14 high
    // gives a 76x22 badge.
    const QSize size(metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
    const qreal ratio = owner->devicePixelRatioF();
    // The pixmap is made in device pixels and marked with the ratio so it stays sharp on dense
    // screens: at ratio 2 the 76x22 badge has 152x44 pixels.
    QPixmap badge(size * ratio);
    badge.setDevicePixelRatio(ratio);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(owner->palette().color(QPalette::Highlight));
    painter.setBrush(owner->palette().color(QPalette::Base));
    // The half-pixel offset places the one-pixel outline on pixel centres inside the pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    painter.setPen(owner->palette().color(QPalette::Text));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return badge;
}

// Zero when the point lies inside the rectangle, otherwise the squared distance to its nearest
// edge or corner. E.g. left 10, right 20, x 25: dx = max(-15, 0, 5) = 5.
qint64 SquaredDistance(const QRect& rect, const QPoint& point) {
    const qint64 dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
    const qint64 dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

}  // namespace

QMimeData* PictureRowsData(const std::vector<int>& rows, const QAbstractItemModel* model) {
    QByteArrayList texts;
    for (int row : rows) texts.push_back(QByteArray::number(row));
    auto* mime = new QMimeData;
    // The payload is the origin tag, a newline, and the rows joined by commas, e.g.
    // "4321:140234567\n2,5,7".
    mime->setData(kRowsFormat, DragOrigin(model) + '\n' + texts.join(','));
    return mime;
}

std::optional<std::vector<int>> DraggedPictureRows(const QMimeData& data,
                                                   const QAbstractItemModel* model) {
    if (!data.hasFormat(kRowsFormat)) return std::nullopt;
    const QList<QByteArray> parts = data.data(kRowsFormat).split('\n');
    // Refused when there is not exactly one newline, or when the tag names another process or
    // model.
    if (parts.size() != 2 || parts[0] != DragOrigin(model)) return std::nullopt;
    std::vector<int> rows;
    // Pieces that are not numbers are skipped. An empty list part yields an empty vector, which
    // still counts as a drag of our own.
    for (const QByteArray& text : parts[1].split(',')) {
        bool ok = false;
        const int row = text.toInt(&ok);
        if (ok) rows.push_back(row);
    }
    return rows;
}

int DropRow(const QListView& view, const QPoint& position) {
    const QAbstractItemModel* model = view.model();
    const int count = model ? model->rowCount() : 0;
    // With no model or no rows, row 0 is the only place to insert.
    if (count == 0) return 0;
    QModelIndex index = view.indexAt(position);
    if (!index.isValid()) {
        // Between or beside the entries: the nearest one on screen decides.
        const QRect visible = view.viewport()->rect();
        qint64 best = std::numeric_limits<qint64>::max();
        for (int row = 0; row < count; ++row) {
            const QModelIndex candidate = model->index(row, 0);
            const QRect rect = view.visualRect(candidate);
            // Only entries that overlap the viewport are candidates, so an entry scrolled out of
            // sight never wins.
            if (!rect.intersects(visible)) continue;
            const qint64 distance = SquaredDistance(rect, position);
            if (distance < best) {
                best = distance;
                index = candidate;
            }
        }
        // When no entry is on screen, the drop goes after the last row.
        if (!index.isValid()) return count;
    }
    const QRect rect = view.visualRect(index);
    const bool grid = view.viewMode() == QListView::IconMode;
    // E.g. a column entry spanning y 40..59 has its centre at 49: a drop at y 45 returns its row,
    // and one at y 55 returns row+1.
    const bool before = grid ? position.x() < rect.center().x() : position.y() < rect.center().y();
    return index.row() + (before ? 0 : 1);
}

template <class Base>
DropReadyList<Base>::DropReadyList(QWidget* parent) : Base(parent) {
    this->setDragEnabled(true);
    this->setAcceptDrops(true);
    this->viewport()->setAcceptDrops(true);
    this->setDragDropMode(QAbstractItemView::DragDrop);
    this->setDropIndicatorShown(false);  // the view draws its own line between entries
}

template <class Base>
bool DropReadyList<Base>::Accepts(const QMimeData* mime) const {
    // Any drag carrying URLs is taken; a row drag is taken only when it came from this same model.
    return mime && (mime->hasUrls() || DraggedPictureRows(*mime, this->model()));
}

template <class Base>
void DropReadyList<Base>::startDrag(Qt::DropActions) {
    QModelIndexList selected = this->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return;
    // The rows are sorted ascending, so the drag carries them in list order whatever order they
    // were selected in.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    for (const QModelIndex& index : selected) rows.push_back(index.row());
    auto* drag = new QDrag(this);
    drag->setMimeData(PictureRowsData(rows, this->model()));
    drag->setPixmap(DragBadge(this, selected.size() == 1
                                        ? QStringLiteral("1 picture")
                                        : QStringLiteral("%1 pictures").arg(selected.size())));
    // Whatever the outcome, the drop handler has done the move; the view removes nothing.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // Clears the line once the drag has ended, whether or not it ended over this view.
    ShowDropRow(-1);
}

template <class Base>
void DropReadyList<Base>::dragEnterEvent(QDragEnterEvent* event) {
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    ShowDropRow(DropRow(*this, event->position().toPoint()));
}

template <class Base>
void DropReadyList<Base>::dragMoveEvent(QDragMoveEvent* event) {
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    // The base scrolls the view near its edges; the decision to accept is ours.
    QAbstractItemView::dragMoveEvent(event);
    const bool ours = DraggedPictureRows(*event->mimeData(), this->model()).has_value();
    // Files are always copied: a file manager must never delete what it gave us.
    event->setDropAction(ours ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    ShowDropRow(DropRow(*this, event->position().toPoint()));
}

template <class Base>
void DropReadyList<Base>::dragLeaveEvent(QDragLeaveEvent* event) {
    QAbstractItemView::dragLeaveEvent(event);
    ShowDropRow(-1);
}

template <class Base>
void DropReadyList<Base>::dropEvent(QDropEvent* event) {
    // Cleared first, so the line disappears even when the drop is refused.
    ShowDropRow(-1);
    const QMimeData* mime = event->mimeData();
    if (!Accepts(mime)) {
        event->ignore();
        return;
    }
    const bool ours = DraggedPictureRows(*mime, this->model()).has_value();
    event->setDropAction(ours ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    const int row = DropRow(*this, event->position().toPoint());
    // onDrop is optional; without it an accepted drop does nothing.
    if (onDrop) onDrop(*mime, row);
}

template <class Base>
void DropReadyList<Base>::ShowDropRow(int row) {
    // Repaints only when the line moves, since a drag-move event arrives for each pointer
    // movement.
    if (row == m_dropRow) return;
    m_dropRow = row;
    this->viewport()->update();
}

template <class Base>
void DropReadyList<Base>::paintEvent(QPaintEvent* event) {
    Base::paintEvent(event);
    const int count = this->model() ? this->model()->rowCount() : 0;
    if (m_dropRow < 0) return;
    QPainter painter(this->viewport());
    painter.setPen(QPen(this->palette().color(QPalette::Highlight), 2));
    const bool grid = this->viewMode() == QListView::IconMode;
    // In an empty list the line is drawn near the top of the viewport.
    if (count == 0) {
        const int y = 1;
        painter.drawLine(0, y, this->viewport()->width(), y);
        return;
    }
    // A row past the last entry is drawn after the last entry: at its right edge in a grid, below
    // it in a column. Any other row is drawn at the start of that entry.
    const bool after = m_dropRow >= count;
    const QRect rect = this->visualRect(this->model()->index(after ? count - 1 : m_dropRow, 0));
    if (grid) {
        const int x = after ? rect.right() + 1 : rect.left();
        painter.drawLine(x, rect.top(), x, rect.bottom());
    } else {
        const int y = after ? rect.bottom() + 1 : rect.top();
        painter.drawLine(0, y, this->viewport()->width(), y);
    }
}

// These instantiations back the extern declarations in the header, so the template bodies are
// compiled only here.
template class DropReadyList<QListWidget>;
template class DropReadyList<QListView>;

void FileDragList::startDrag(Qt::DropActions) {
    // draggedFiles is optional; with no callback or no files, no drag starts.
    const QStringList files = draggedFiles ? draggedFiles() : QStringList();
    if (files.isEmpty()) return;
    QList<QUrl> urls;
    for (const QString& file : files) urls.push_back(QUrl::fromLocalFile(file));
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(DragBadge(this, files.size() == 1
                                        ? QStringLiteral("1 picture")
                                        : QStringLiteral("%1 pictures").arg(files.size())));
    // Copy is the only action offered, so a file manager that receives the URLs cannot move the
    // files.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace app
