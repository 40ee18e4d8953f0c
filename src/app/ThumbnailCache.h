#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace app {

// The two sizes of the desktop's shared thumbnail cache, by the longest side in pixels.
enum class ThumbnailSize { Normal = 128, Large = 256 };

constexpr int SideOf(ThumbnailSize size) {
    return static_cast<int>(size);
}

// The thumbnail cache that desktop programs share (freedesktop.org): PNG files in
// <cache home>/thumbnails/normal or /large, named by the MD5 of the file's URI, carrying the
// URI and the file's modification time so a changed file is seen as such. Failures are kept
// in thumbnails/fail/<program>/ so a damaged file is not decoded again on every visit.
// Stateless apart from its folder: safe to use from several threads at once.
class ThumbnailCache {
public:
    // `cacheHome` is the user's cache folder (XDG_CACHE_HOME).
    explicit ThumbnailCache(QString cacheHome);

    // XDG_CACHE_HOME when it is an absolute path, otherwise ~/.cache.
    static QString DefaultCacheHome();
    // The file's URI as desktop programs write it: "file://" and the absolute path, its
    // bytes outside the unreserved set and "!$&'()*+,-./:=@_~" escaped as %XX.
    static QByteArray FileUri(const QString& path);

    const QString& CacheHome() const { return m_cacheHome; }
    QString EntryPath(const QString& path, ThumbnailSize size) const;
    QString FailurePath(const QString& path) const;

    // The stored thumbnail when it is of this file as it is now (same URI, same
    // modification time in seconds); otherwise a null image.
    QImage Read(const QString& path, qint64 modified, ThumbnailSize size) const;
    // Whether making a thumbnail of the file as it is now failed before.
    bool KnownFailure(const QString& path, qint64 modified) const;

    // Stores the thumbnail atomically (a temporary file renamed over the entry), readable
    // by the user alone. False when it could not be written; the cache is only a help.
    bool Write(const QString& path, qint64 modified, qint64 fileBytes, ThumbnailSize size,
               QImage thumbnail) const;
    bool WriteFailure(const QString& path, qint64 modified) const;

    // Files inside the cache itself are not thumbnailed into it.
    bool IsInside(const QString& path) const;

private:
    bool Store(const QString& entry, const QString& path, qint64 modified, qint64 fileBytes,
               QImage image) const;
    // The entry if it is for this file as it is now, and no side is longer than `maxSide`.
    QImage ReadEntry(const QString& entry, const QString& path, qint64 modified, int maxSide) const;

    QString m_cacheHome;
};

}  // namespace app
