#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <list>
#include <mutex>

#include "app/ThumbnailCache.h"

class QThreadPool;

namespace app {

// Makes thumbnails of picture files on background threads, never on the GUI thread, and
// keeps them in the desktop's shared thumbnail cache: a file seen before (by us or by a file
// manager) costs one small PNG read. A camera JPEG's own Exif thumbnail is used when it is
// large enough; other pictures are decoded at the smallest scale that suffices. Every
// thumbnail is upright and at most the size asked for on its longest side.
//
// Several views may share one thumbnailer. Each asks for paths in its own name and gets
// every result through ThumbnailReady (filtering by path); requests that are still waiting
// are dropped with Forget when a view moves on. What a view shows should be asked for with
// Prioritize, which puts it before everything waiting.
class Thumbnailer : public QObject {
    Q_OBJECT
public:
    // `cacheHome` is the user's cache folder; thumbnails go into its "thumbnails" folder.
    explicit Thumbnailer(QObject* parent = nullptr,
                         QString cacheHome = ThumbnailCache::DefaultCacheHome());
    ~Thumbnailer() override;

    // Asks for thumbnails after those already waiting, in the order given. A path already
    // waiting or being made is not made twice.
    void Request(const QStringList& paths, const QObject* requester,
                 ThumbnailSize size = ThumbnailSize::Normal);
    void Request(const QString& path, const QObject* requester,
                 ThumbnailSize size = ThumbnailSize::Normal) {
        Request(QStringList{path}, requester, size);
    }
    // The same, but before everything waiting, in the order given (the pictures on screen).
    void Prioritize(const QStringList& paths, const QObject* requester,
                    ThumbnailSize size = ThumbnailSize::Normal);
    // Drops what the requester asked for and is still waiting, unless others asked too.
    void Forget(const QObject* requester);

    // Blocks until nothing is waiting or being made, then delivers the results (for tests
    // and benchmarks).
    void WaitForDone();

    const ThumbnailCache& Cache() const { return m_cache; }

    // The thumbnail made from the file itself, without the cache: upright, at most `side`
    // pixels on its longest side, never enlarged. Null when the file cannot be read.
    static QImage Make(const QString& path, int side);

signals:
    // A thumbnail asked for is ready; a null image when the file gives none (not a picture
    // we read, damaged, too large). Sent on the thread the thumbnailer lives in.
    void ThumbnailReady(const QString& path, app::ThumbnailSize size, const QImage& thumbnail);

private:
    struct Key {
        QString path;
        ThumbnailSize size;
        bool operator==(const Key& other) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.path, static_cast<int>(key.size));
    }
    struct Waiting {
        std::list<Key>::iterator place;
        QSet<const QObject*> requesters;
    };

    void Enqueue(const QStringList& paths, const QObject* requester, ThumbnailSize size,
                 bool first);
    void StartWorkers();  // with m_mutex held
    void Work();
    QImage Produce(const Key& key) const;
    void Deliver(const Key& key, const QImage& thumbnail);

    ThumbnailCache m_cache;
    QThreadPool* m_pool = nullptr;

    std::mutex m_mutex;  // guards everything below
    std::list<Key> m_queue;
    QHash<Key, Waiting> m_waiting;
    QSet<Key> m_running;
    int m_workers = 0;
    bool m_stopping = false;
};

}  // namespace app
