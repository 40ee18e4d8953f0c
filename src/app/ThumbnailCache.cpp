#include "app/ThumbnailCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "core/Version.h"

namespace app {

namespace {

const QString kUriKey = QStringLiteral("Thumb::URI");
const QString kModifiedKey = QStringLiteral("Thumb::MTime");
const QString kSizeKey = QStringLiteral("Thumb::Size");
// The failure folder is named after the program and its version, as the cache asks.
QString FailureFolderName() {
    return "pictavo-" + QString::fromUtf8(core::kVersion.data(), qsizetype(core::kVersion.size()));
}

QString FolderOf(ThumbnailSize size) {
    return size == ThumbnailSize::Large ? QStringLiteral("large") : QStringLiteral("normal");
}

QString NameOf(const QString& path) {
    return QString::fromLatin1(
               QCryptographicHash::hash(ThumbnailCache::FileUri(path), QCryptographicHash::Md5)
                   .toHex()) +
           ".png";
}

// Characters left as they are in a URI's path, besides letters and digits; the same set
// GLib uses, so every desktop program arrives at the same name.
bool KeptInUri(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!$&'()*+,-./:=@_~").contains(char(c));
}

// The cache's folders hold what the user looked at: for the user's eyes only.
bool MakePrivateFolder(const QString& folder) {
    if (QFileInfo(folder).isDir()) return true;
    if (!QDir().mkpath(folder)) return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

}  // namespace

ThumbnailCache::ThumbnailCache(QString cacheHome) : m_cacheHome(std::move(cacheHome)) {
    while (m_cacheHome.size() > 1 && m_cacheHome.endsWith('/')) m_cacheHome.chop(1);
}

QString ThumbnailCache::DefaultCacheHome() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_CACHE_HOME");
    // Relative paths are invalid there and are ignored, as the base directory rules say.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) return fromEnvironment;
    return QDir::homePath() + "/.cache";
}

QByteArray ThumbnailCache::FileUri(const QString& path) {
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QByteArray uri = "file://";
    uri.reserve(uri.size() + bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptInUri(byte)) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return uri;
}

QString ThumbnailCache::EntryPath(const QString& path, ThumbnailSize size) const {
    return m_cacheHome + "/thumbnails/" + FolderOf(size) + "/" + NameOf(path);
}

QString ThumbnailCache::FailurePath(const QString& path) const {
    return m_cacheHome + "/thumbnails/fail/" + FailureFolderName() + "/" + NameOf(path);
}

bool ThumbnailCache::IsInside(const QString& path) const {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath())
        .startsWith(m_cacheHome + "/thumbnails/");
}

QImage ThumbnailCache::ReadEntry(const QString& entry, const QString& path, qint64 modified,
                                 int maxSide) const {
    // QImageReader::text() splits keys at ":", so "Thumb::URI" is read from the image. An
    // entry is a few kilobytes; decoding a stale one costs less than a millisecond. Another
    // program's file larger than an entry of its size is not decoded at all.
    QImageReader reader(entry, "png");
    const QSize declared = reader.size();
    if (!declared.isValid() || std::max(declared.width(), declared.height()) > maxSide) return {};
    QImage image = reader.read();
    if (image.isNull() || image.text(kModifiedKey) != QString::number(modified) ||
        image.text(kUriKey) != QString::fromLatin1(FileUri(path)))
        return {};
    return image;
}

QImage ThumbnailCache::Read(const QString& path, qint64 modified, ThumbnailSize size) const {
    // Another program's thumbnail larger than the size asks is not one of this size.
    return ReadEntry(EntryPath(path, size), path, modified, SideOf(size));
}

bool ThumbnailCache::KnownFailure(const QString& path, qint64 modified) const {
    return !ReadEntry(FailurePath(path), path, modified, 1).isNull();
}

bool ThumbnailCache::Store(const QString& entry, const QString& path, qint64 modified,
                           qint64 fileBytes, QImage image) const {
    const QString folder = QFileInfo(entry).path();
    if (!MakePrivateFolder(folder)) return false;
    image.setText(kUriKey, QString::fromLatin1(FileUri(path)));
    image.setText(kModifiedKey, QString::number(modified));
    if (fileBytes >= 0) image.setText(kSizeKey, QString::number(fileBytes));
    image.setText(QStringLiteral("Software"), QStringLiteral("Pictavo Pro"));
    // A temporary file in the same folder is made for the owner alone and renamed over the
    // entry once complete, so no reader ever sees half a thumbnail.
    QTemporaryFile temporary(folder + "/pictavo-XXXXXX.png");
    if (!temporary.open()) return false;
    QImageWriter writer(&temporary, "png");
    // Light compression: half the time of the default for entries a few KB larger.
    writer.setQuality(80);
    if (!writer.write(image) || !temporary.flush()) return false;
    temporary.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(entry).toStdString(), error);
    if (error) return false;
    temporary.setAutoRemove(false);
    return true;
}

bool ThumbnailCache::Write(const QString& path, qint64 modified, qint64 fileBytes,
                           ThumbnailSize size, QImage thumbnail) const {
    if (thumbnail.isNull() || IsInside(path)) return false;
    return Store(EntryPath(path, size), path, modified, fileBytes, std::move(thumbnail));
}

bool ThumbnailCache::WriteFailure(const QString& path, qint64 modified) const {
    if (IsInside(path)) return false;
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    return Store(FailurePath(path), path, modified, -1, std::move(mark));
}

}  // namespace app
