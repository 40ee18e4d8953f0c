#pragma once

#include <QListView>
#include <QListWidget>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QMimeData;

namespace app {

// The data of a drag of the picture list's `rows`, shown by `model`.
QMimeData* PictureRowsData(const std::vector<int>& rows, const QAbstractItemModel* model);

// The rows of a drag that started in this program's picture list (shown by `model`), or
// none for any other drag, another program's included.
std::optional<std::vector<int>> DraggedPictureRows(const QMimeData& data,
                                                   const QAbstractItemModel* model);

// The row before which a drop at `position` (viewport coordinates) inserts: before the
// nearest entry when the point is on its first half (its upper half in a column, its left
// half in a grid), after it otherwise; 0 in an empty list.
int DropRow(const QListView& view, const QPoint& position);

// A view of the picture list that takes drops and drags its selected entries: from the
// file pane or a file manager (file URLs) and from itself (reordering). It only reports a
// drop; the editor decides what it does. The list view and the thumbnail view are this
// over a QListWidget and over a QListView that shows the same model.
template <class Base>
class DropReadyList : public Base {
public:
    explicit DropReadyList(QWidget* parent);

    // Called with the dropped data and the row it goes before.
    std::function<void(const QMimeData& mime, int row)> onDrop;

protected:
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Accepts(const QMimeData* mime) const;
    void ShowDropRow(int row);

    int m_dropRow = -1;  // where the line of a drag in progress stands
};

extern template class DropReadyList<QListWidget>;
extern template class DropReadyList<QListView>;

using PictureListView = DropReadyList<QListWidget>;
using PictureGridView = DropReadyList<QListView>;

// The file pane's list: it drags its selected picture files as file URLs, to be copied,
// so a file manager that takes them never moves the user's files.
class FileDragList : public QListWidget {
public:
    using QListWidget::QListWidget;

    // The full paths a drag carries.
    std::function<QStringList()> draggedFiles;

protected:
    void startDrag(Qt::DropActions supported) override;
};

}  // namespace app
