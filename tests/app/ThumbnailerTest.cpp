/*
 * These tests check the thumbnailer and its on-disk thumbnail cache: how entry names are formed
 * from file URIs, what is stored beside each image, when an entry is reused or made again, how
 * failures are remembered, when a camera's embedded Exif thumbnail is used, and how requests from
 * several views are merged. Each test gets a temporary folder holding a pictures subfolder and a
 * cache home. The fixture's Thumbnail helper builds a fresh Thumbnailer on that cache home for
 * every call. State can then pass from one call to the next only through the files on disk.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/Thumbnailer.h"
#include "codecs/JpegPicture.h"
#include "raster/Bitmap.h"
#include "support/ExifFixture.h"

namespace {

using app::ThumbnailCache;
using app::Thumbnailer;
using app::ThumbnailSize;

// Builds a JPEG at quality 90 whose columns left of width / 2 take `left` and the rest take
// `right`. For a width of 160, columns 0 to 79 are `left`, so a turned copy shows which way it was
// turned.
std::string Jpeg(int width, int height, uint32_t left, uint32_t right) {
    raster::Bitmap bitmap(width, height, raster::PixelFormat::Bits24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, x < width / 2 ? left : right);
    return codecs::EncodeJpeg(bitmap, 90);
}

constexpr uint32_t kBlue = 0x2060E0;  // as raster::Rgb, 0xRRGGBB
constexpr uint32_t kRed = 0xE02020;
constexpr uint32_t kGreen = 0x20E020;

// JPEG encoding shifts colours, so each channel may differ by up to 23. For kRed, a red of 201 to
// 247 passes.
bool Near(QRgb pixel, uint32_t colour) {
    return std::abs(qRed(pixel) - int(colour >> 16 & 0xFF)) < 24 &&
           std::abs(qGreen(pixel) - int(colour >> 8 & 0xFF)) < 24 &&
           std::abs(qBlue(pixel) - int(colour & 0xFF)) < 24;
}

// A picture folder and a cache home of its own.
class ThumbnailerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.isValid()); }

    // The QFile closes when it goes out of scope at return, so the bytes are on disk before the
    // caller uses the path.
    QString Write(const QString& name, const std::string& bytes) {
        const QString path = m_temp.path() + "/pictures/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    // Lies beside the pictures folder inside the same temporary folder, so cache entries and
    // pictures never mix.
    QString CacheHome() const { return m_temp.path() + "/cache"; }

    // What a fresh thumbnailer delivers for the path, as a new visit gets it.
    QImage Thumbnail(const QString& path, ThumbnailSize size = ThumbnailSize::Normal) {
        // No parent is given, and the thumbnailer is destroyed on return, so a second call starts
        // with nothing in memory.
        Thumbnailer thumbnailer(nullptr, CacheHome());
        QImage result;
        int deliveries = 0;
        QObject::connect(&thumbnailer, &Thumbnailer::ThumbnailReady,
                         [&](const QString& ready, ThumbnailSize readySize, const QImage& image) {
                             EXPECT_EQ(ready, path);
                             EXPECT_EQ(readySize, size);
                             result = image;
                             ++deliveries;
                         });
        thumbnailer.Request(path, &thumbnailer, size);
        thumbnailer.Request(path, &thumbnailer, size);  // asked twice, made once
        thumbnailer.WaitForDone();
        // The two Request calls above must produce exactly one ThumbnailReady.
        EXPECT_EQ(deliveries, 1);
        return result;
    }

    QTemporaryDir m_temp;
};

TEST_F(ThumbnailerTest, CacheNamesAreTheMd5OfTheEscapedFileUri) {
    struct Row {
        QString path;
        QByteArray uri;
    };
    const Row rows[] = {
        // The example the thumbnail cache's description gives.
        {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
        {"/tmp/a b;#%?.jpg", "file:///tmp/a%20b%3B%23%25%3F.jpg"},
        {"/tmp/Gr\u00FC\u00DFe/x[1]&y=2,@~!$'()*+.jpg",
         "file:///tmp/Gr%C3%BC%C3%9Fe/x%5B1%5D&y=2,@~!$'()*+.jpg"},
        {"/tmp/./dir/../z.jpg", "file:///tmp/z.jpg"},
    };
    // The cache home ends in a slash, yet the expected entry paths contain a single slash after
    // /c.
    const ThumbnailCache cache("/c/");
    for (const Row& row : rows) {
        EXPECT_EQ(ThumbnailCache::FileUri(row.path), row.uri) << row.path.toStdString();
        // An entry's name is the hex MD5 of the escaped file URI plus ".png", under
        // thumbnails/normal for this size.
        EXPECT_EQ(cache.EntryPath(row.path, ThumbnailSize::Normal),
                  "/c/thumbnails/normal/" +
                      QCryptographicHash::hash(row.uri, QCryptographicHash::Md5).toHex() + ".png");
    }
    // The large entry is checked against a fixed name rather than one computed here.
    EXPECT_EQ(cache.EntryPath("/home/jens/photos/me.png", ThumbnailSize::Large),
              "/c/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");

    // XDG_CACHE_HOME decides where the cache is; a relative one is ignored.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(ThumbnailCache::DefaultCacheHome(), "/somewhere/cache");
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(ThumbnailCache::DefaultCacheHome(), QDir::homePath() + "/.cache");
    // The variable is restored so that later tests still use the temporary cache home.
    qputenv("XDG_CACHE_HOME", saved);
}

TEST_F(ThumbnailerTest, StoresEveryThumbnailReusesItAndRemakesItWhenTheFileChanges) {
    const QString path = Write("wide.jpg", Jpeg(400, 200, kBlue, kBlue));
    const QImage made = Thumbnail(path);
    // Normal thumbnails fit within 128 pixels and keep the picture's shape: 400 x 200 gives 128 x
    // 64.
    ASSERT_EQ(made.size(), QSize(128, 64));
    EXPECT_TRUE(Near(made.pixel(64, 32), kBlue));

    const ThumbnailCache cache(CacheHome());
    const QString entry = cache.EntryPath(path, ThumbnailSize::Normal);
    ASSERT_TRUE(QFileInfo::exists(entry));
    // Readable by the user alone, in folders of the user alone; no temporary file is left.
    EXPECT_EQ(QFileInfo(entry).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFileInfo(QFileInfo(entry).path()).permissions() & 0x00FF, 0);
    EXPECT_EQ(QDir(QFileInfo(entry).path()).entryList(QDir::Files).size(), 1);
    const qint64 modified = QFileInfo(path).lastModified().toSecsSinceEpoch();
    {
        const QImage stored(entry);
        EXPECT_EQ(stored.text("Thumb::URI"), "file://" + path);
        EXPECT_EQ(stored.text("Thumb::MTime"), QString::number(modified));
        EXPECT_EQ(stored.text("Thumb::Size"), QString::number(QFileInfo(path).size()));
        EXPECT_EQ(stored.size(), QSize(128, 64));
    }

    // A second visit reads the cache: an entry painted green is what comes back.
    QImage painted(128, 64, QImage::Format_RGB32);
    painted.fill(QColor(0x20, 0xE0, 0x20));
    // The green entry carries the file's real modification time and size, so it counts as current.
    // A remade thumbnail would come back blue.
    ASSERT_TRUE(
        cache.Write(path, modified, QFileInfo(path).size(), ThumbnailSize::Normal, painted));
    EXPECT_TRUE(Near(Thumbnail(path).pixel(64, 32), kGreen));

    // The file changed (another modification time): the stale entry is made anew.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the file's time back an hour makes the stored Thumb::MTime disagree with the file.
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(modified - 3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(Near(Thumbnail(path).pixel(64, 32), kBlue));
    EXPECT_EQ(QImage(entry).text("Thumb::MTime"), QString::number(modified - 3600));

    // Large thumbnails live beside the normal ones.
    EXPECT_EQ(Thumbnail(path, ThumbnailSize::Large).size(), QSize(256, 128));
    EXPECT_TRUE(QFileInfo::exists(cache.EntryPath(path, ThumbnailSize::Large)));
}

TEST_F(ThumbnailerTest, DamagedFilesGiveNoThumbnailAndAreRememberedAsFailures) {
    const std::string jpeg = Jpeg(64, 32, kBlue, kBlue);
    // Only 40 bytes of the JPEG are kept, which is too few to decode.
    const QString damaged = Write("cut.jpg", jpeg.substr(0, 40));
    EXPECT_TRUE(Thumbnail(damaged).isNull());
    const ThumbnailCache cache(CacheHome());
    EXPECT_FALSE(QFileInfo::exists(cache.EntryPath(damaged, ThumbnailSize::Normal)));
    // The failure is recorded against the file's modification time.
    EXPECT_TRUE(cache.KnownFailure(damaged, QFileInfo(damaged).lastModified().toSecsSinceEpoch()));
    EXPECT_TRUE(Thumbnail(damaged).isNull());
    // A path with no file behind it also gives a null image.
    EXPECT_TRUE(Thumbnail(m_temp.path() + "/pictures/missing.jpg").isNull());
}

TEST_F(ThumbnailerTest, CameraThumbnailIsUsedWhenLargeEnoughAndOfThePicturesShape) {
    // The picture is blue; its embedded thumbnail red on the left, green on the right.
    const std::string picture = Jpeg(640, 480, kBlue, kBlue);
    struct Row {
        const char* what;
        int thumbnailWidth, thumbnailHeight;
        int orientation;
        QSize size;         // of the thumbnail made
        bool embedded;      // made from the embedded thumbnail
        QPoint red, green;  // where its halves end up, when embedded
    };
    // The picture is 640 x 480, which gives 128 x 96 for a normal thumbnail. With orientations 6
    // and 8 it is upright at 480 x 640 and gives 96 x 128; the points show where the left red half
    // lands, such as (48, 10) at the top for 6. A 96-wide thumbnail is narrower than 128. A 160 x
    // 90 thumbnail is 16:9 against the picture's 4:3. Both therefore fall back to the blue
    // picture.
    const Row rows[] = {
        {"upright", 160, 120, 1, {128, 96}, true, {10, 48}, {118, 48}},
        {"turned a quarter clockwise", 160, 120, 6, {96, 128}, true, {48, 10}, {48, 118}},
        {"turned a quarter anticlockwise", 160, 120, 8, {96, 128}, true, {48, 118}, {48, 10}},
        {"half turn", 160, 120, 3, {128, 96}, true, {118, 48}, {10, 48}},
        {"too small for the size", 96, 72, 1, {128, 96}, false, {}, {}},
        {"bars added: another shape", 160, 90, 1, {128, 96}, false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string small = Jpeg(row.thumbnailWidth, row.thumbnailHeight, kRed, kGreen);
        // The row's index gives each row its own file, so no row reuses another row's cache entry.
        const QString path = Write(
            QString("camera-%1.jpg").arg(&row - rows),
            fixture::JpegWithExif(picture, fixture::ExifWithThumbnail(row.orientation, small)));
        const QImage thumbnail = Thumbnail(path);
        ASSERT_EQ(thumbnail.size(), row.size);
        if (row.embedded) {
            EXPECT_TRUE(Near(thumbnail.pixel(row.red), kRed));
            EXPECT_TRUE(Near(thumbnail.pixel(row.green), kGreen));
        } else {
            EXPECT_TRUE(Near(thumbnail.pixel(row.size.width() / 2, row.size.height() / 2), kBlue));
        }
    }
}

TEST_F(ThumbnailerTest, ForgottenRequestsAreDroppedUnlessAnotherViewAskedToo) {
    std::vector<QString> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(Write(QString("p%1.jpg").arg(i), Jpeg(64, 48, kBlue, kBlue)));
    Thumbnailer thumbnailer(nullptr, CacheHome());
    QStringList delivered;
    QObject::connect(&thumbnailer, &Thumbnailer::ThumbnailReady,
                     [&delivered](const QString& path, ThumbnailSize, const QImage&) {
                         delivered.append(QFileInfo(path).fileName());
                     });
    QObject pane, grid;
    thumbnailer.Request(QStringList(paths.begin(), paths.end()), &pane);
    thumbnailer.Request(paths[5], &grid);
    // Dropping the pane's requests leaves the grid's own request for p5 in place.
    thumbnailer.Forget(&pane);
    thumbnailer.WaitForDone();
    // Whatever had started before Forget still arrives; p5 arrives because the grid wants it.
    EXPECT_TRUE(delivered.contains("p5.jpg"));
    // Even though both views asked for p5, it is delivered only once.
    EXPECT_EQ(delivered.count("p5.jpg"), 1);
}

}  // namespace
