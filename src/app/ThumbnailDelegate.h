#pragma once

#include <QCache>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>

namespace app {

class ThumbnailSource;

// Draws a picture-list entry (its text is the picture's full path) as a small picture with
// the file name under it. Thumbnails are asked of the source when an entry is first drawn,
// so the entries on screen come first, and kept for the next paint.
class ThumbnailDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kSide = 96;

    // `view` is repainted as thumbnails arrive; `source` outlives the delegate.
    ThumbnailDelegate(ThumbnailSource& source, QWidget* view);

    // The size of every cell of the grid.
    QSize CellSize() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether the thumbnail of `path` has arrived (for tests).
    bool HasThumbnail(const QString& path) const;

private:
    void Arrived(const QString& path, int side, const QImage& thumbnail);
    int RequestSide() const;

    ThumbnailSource& m_source;
    QWidget* m_view;
    // Thumbnails by path; a null pixmap for a picture that cannot be read.
    mutable QCache<QString, QPixmap> m_thumbnails;
    mutable QSet<QString> m_asked;
};

}  // namespace app
