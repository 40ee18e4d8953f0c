#include "app/Thumbnailer.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "app/PictureImage.h"
#include "codecs/ExifReader.h"
#include "codecs/JpegPicture.h"
#include "codecs/Picture.h"

namespace app {

namespace {

// Larger files are not decoded for a thumbnail: it would keep a thread busy for long.
constexpr qint64 kMaxDecodedFileBytes = 32 << 20;
constexpr qint64 kMaxDecodedPixels = 4096 * 4096;
// The Exif segment is at most 64 KB and comes first among the segments; this much of the
// file's head holds it and the frame header in every camera file we know of.
constexpr qint64 kHeadBytes = 256 << 10;
// An embedded thumbnail whose shape differs more than this from the picture's has bars
// added by the camera; decoding the picture gives a better one.
constexpr double kShapeTolerance = 0.03;

QImage FitInto(const QImage& image, int side) {
    if (image.isNull() || (image.width() <= side && image.height() <= side)) return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool IsJpegName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "jpg" || suffix == "jpeg";
}

// The camera's thumbnail when it is large enough for `side` and has the picture's shape.
QImage EmbeddedThumbnail(const QString& path, int side) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = file.read(kHeadBytes);
    const codecs::JpegHead jpeg =
        codecs::ReadJpegHead(std::string_view(head.constData(), size_t(head.size())));
    const codecs::ExifData exif = codecs::ReadExif(jpeg.Exif);
    if (exif.Thumbnail.empty()) return {};
    try {
        std::unique_ptr<codecs::JpegPicture> small = codecs::ReadJpeg(std::string(exif.Thumbnail));
        const int width = small->Width(), height = small->Height();
        if (std::max(width, height) < side) return {};
        // Both are as stored, so the comparison holds whatever the orientation.
        if (jpeg.Width > 0 && jpeg.Height > 0) {
            const double shape = double(width) / height;
            const double pictureShape = double(jpeg.Width) / jpeg.Height;
            if (std::abs(shape - pictureShape) > kShapeTolerance * pictureShape) return {};
        }
        return FitInto(ImageOfPicture(*small, exif.StoredOrientation), side);
    } catch (const std::exception&) {
        return {};  // a damaged embedded thumbnail: decode the picture instead
    }
}

QImage DecodedThumbnail(const QString& path, int side) {
    if (QFileInfo(path).size() > kMaxDecodedFileBytes) return {};
    std::unique_ptr<codecs::Picture> picture =
        codecs::LoadPicture(QFile::encodeName(path).toStdString());
    if (picture->Kind() == codecs::PictureKind::Jpeg) {
        // The smallest DCT scale that still gives the thumbnail's size.
        auto& jpeg = static_cast<codecs::JpegPicture&>(*picture);
        const QSize fitted =
            QSize(jpeg.Width(), jpeg.Height()).scaled(side, side, Qt::KeepAspectRatio);
        jpeg.ScaleToCover(fitted.width(), fitted.height());
    }
    if (qint64(picture->Width()) * picture->Height() > kMaxDecodedPixels) return {};
    return FitInto(ImageOfPicture(*picture), side);
}

// Thumbnails are background work: on a machine with few cores the workers would otherwise
// take turns with the GUI thread and stall scrolling. A lower weight (nice 10) keeps them
// busy on idle cores and yields the rest to the window. Qt's thread priorities do not
// change the weight of ordinary threads on Linux, so the thread's own nice value is set.
void LowerThisThread() {
    thread_local bool lowered = false;
    if (std::exchange(lowered, true)) return;
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
}

}  // namespace

Thumbnailer::Thumbnailer(QObject* parent, QString cacheHome)
    : QObject(parent), m_cache(std::move(cacheHome)) {
    m_pool = new QThreadPool(this);
    m_pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

Thumbnailer::~Thumbnailer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_waiting.clear();
    }
    m_pool->waitForDone();
}

QImage Thumbnailer::Make(const QString& path, int side) {
    try {
        if (IsJpegName(path)) {
            QImage embedded = EmbeddedThumbnail(path, side);
            if (!embedded.isNull()) return embedded;
        }
        return DecodedThumbnail(path, side);
    } catch (const std::exception&) {
        return {};  // the item keeps its plain icon; the preview reports the error
    }
}

void Thumbnailer::Request(const QStringList& paths, const QObject* requester, ThumbnailSize size) {
    Enqueue(paths, requester, size, false);
}

void Thumbnailer::Prioritize(const QStringList& paths, const QObject* requester,
                             ThumbnailSize size) {
    Enqueue(paths, requester, size, true);
}

void Thumbnailer::Enqueue(const QStringList& paths, const QObject* requester, ThumbnailSize size,
                          bool first) {
    std::lock_guard lock(m_mutex);
    // Each path goes in before `before`, so they keep the order given.
    auto before = first ? m_queue.begin() : m_queue.end();
    for (const QString& path : paths) {
        const Key key{path, size};
        if (m_running.contains(key)) continue;  // its result goes to everyone
        auto waiting = m_waiting.find(key);
        if (waiting == m_waiting.end()) {
            waiting = m_waiting.insert(key, Waiting{m_queue.insert(before, key), {}});
        } else if (first) {
            if (waiting->place == before) ++before;
            m_queue.splice(before, m_queue, waiting->place);
        }
        waiting->requesters.insert(requester);
    }
    StartWorkers();
}

void Thumbnailer::Forget(const QObject* requester) {
    std::lock_guard lock(m_mutex);
    for (auto waiting = m_waiting.begin(); waiting != m_waiting.end();) {
        waiting->requesters.remove(requester);
        if (waiting->requesters.isEmpty()) {
            m_queue.erase(waiting->place);
            waiting = m_waiting.erase(waiting);
        } else {
            ++waiting;
        }
    }
}

void Thumbnailer::StartWorkers() {
    const int wanted = std::min(m_pool->maxThreadCount(), int(m_queue.size()));
    while (!m_stopping && m_workers < wanted) {
        ++m_workers;
        m_pool->start([this] { Work(); });
    }
}

void Thumbnailer::Work() {
    LowerThisThread();
    for (;;) {
        Key key;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping || m_queue.empty()) {
                --m_workers;
                return;
            }
            key = std::move(m_queue.front());
            m_queue.pop_front();
            m_waiting.remove(key);
            m_running.insert(key);
        }
        QImage thumbnail = Produce(key);
        QMetaObject::invokeMethod(
            this, [this, key, thumbnail = std::move(thumbnail)] { Deliver(key, thumbnail); },
            Qt::QueuedConnection);
    }
}

QImage Thumbnailer::Produce(const Key& key) const {
    const QFileInfo info(key.path);
    if (!info.isFile()) return {};
    const qint64 modified = info.lastModified().toSecsSinceEpoch();
    QImage cached = m_cache.Read(key.path, modified, key.size);
    if (!cached.isNull()) return cached;
    if (m_cache.KnownFailure(key.path, modified)) return {};
    QImage made = Make(key.path, SideOf(key.size));
    if (made.isNull())
        m_cache.WriteFailure(key.path, modified);
    else
        m_cache.Write(key.path, modified, info.size(), key.size, made);
    return made;
}

void Thumbnailer::Deliver(const Key& key, const QImage& thumbnail) {
    {
        std::lock_guard lock(m_mutex);
        m_running.remove(key);
    }
    emit ThumbnailReady(key.path, key.size, thumbnail);
}

void Thumbnailer::WaitForDone() {
    m_pool->waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QCoreApplication::processEvents();
}

}  // namespace app
