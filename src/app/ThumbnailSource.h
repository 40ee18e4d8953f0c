#pragma once

#include <QImage>
#include <QObject>
#include <QString>

namespace app {

// Where views get thumbnails: decoded away from the GUI thread, answered later on the
// source's own thread. The file pane's thumbnailer is one; tests give their own.
class ThumbnailSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks for the picture at `path` scaled to fit a square of `side` pixels. The answer
    // comes as Ready, never within this call; a picture that cannot be read answers a
    // null image.
    virtual void Request(const QString& path, int side) = 0;

signals:
    void Ready(const QString& path, int side, const QImage& thumbnail);
};

}  // namespace app
