#pragma once

#include <QCache>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

#include "app/ThumbnailCache.h"

namespace app {

class Thumbnailer;

// Draws a picture-list entry (its text is the picture's full path) as a small picture with
// the file name under it. Thumbnails are asked of the file pane's thumbnailer when an entry
// is first drawn, before everything waiting, so the entries on screen come first; they are
// kept for the next paint.
class ThumbnailDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kSide = 96;

    // `view` is repainted as thumbnails arrive.
    ThumbnailDelegate(Thumbnailer* thumbnailer, QWidget* view);
    ~ThumbnailDelegate() override;

    // The size of every cell of the grid.
    QSize CellSize() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether the thumbnail of `path` has arrived (for tests).
    bool HasThumbnail(const QString& path) const;

private:
    void Arrived(const QString& path, ThumbnailSize size, const QImage& thumbnail);
    ThumbnailSize RequestSize() const;

    QPointer<Thumbnailer> m_thumbnailer;
    QWidget* m_view;
    // Thumbnails by path; a null pixmap for a picture that cannot be read.
    mutable QCache<QString, QPixmap> m_thumbnails;
    mutable QSet<QString> m_asked;
};

}  // namespace app
