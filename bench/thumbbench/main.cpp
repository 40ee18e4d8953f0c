// pictavo-thumbbench: a folder of 12-megapixel camera JPEGs in the real file pane. It
// measures the time until every thumbnail on screen is drawn and until the whole folder has
// its thumbnails, on a first visit (empty thumbnail cache) and on a second visit by a new
// pane (as after a restart: the shared cache only), with and without the cameras' Exif
// thumbnails; and the GUI thread's longest stall (the longest single event it handled)
// while the list scrolls on a first visit. Then the same pictures in the picture list's
// thumbnail view (the editor's grid: a QListView in icon mode with the ThumbnailDelegate),
// with a thumbnail cache of its own: the time until every cell on screen is drawn on a first
// and a second visit, and the GUI thread's longest stall while it scrolls on a first visit.
// The baseline, measured in the same run, is what the pane did before the cache: one thread
// decoding every picture at 1/8 scale.
// Usage: pictavo-thumbbench [WORK-FOLDER] [PICTURES]; bench/thumbnails.sh runs it.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/FilePane.h"
#include "app/PictureListViews.h"
#include "app/ThumbnailDelegate.h"
#include "app/Thumbnailer.h"
#include "codecs/JpegPicture.h"
#include "core/StringList.h"
#include "raster/Bitmap.h"
#include "support/ExifFixture.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;  // 12 megapixels
constexpr int kDistinct = 20;                 // distinct pictures, copied to fill the folder

qint64 ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Times every event the GUI thread handles at the outermost level: the longest is the
// longest time the window could not react. Wall time includes what other processes on a
// busy machine take from us; the thread's CPU time is our own work alone.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = ThreadCpuNs();
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        if (m_measuring) {
            m_longestNs = std::max(m_longestNs, clock.nsecsElapsed());
            m_longestCpuNs = std::max(m_longestCpuNs, ThreadCpuNs() - cpu);
        }
        return handled;
    }
    void Measure(bool on) {
        m_measuring = on;
        if (on) m_longestNs = m_longestCpuNs = 0;
    }
    double LongestMs() const { return m_longestNs / 1e6; }
    double LongestCpuMs() const { return m_longestCpuNs / 1e6; }

private:
    int m_depth = 0;
    bool m_measuring = false;
    qint64 m_longestNs = 0, m_longestCpuNs = 0;
};

// A photo-like picture: smooth gradients with rings, which compresses like a real photo.
raster::Bitmap PhotoLike(int w, int h, int seed) {
    raster::Bitmap b(w, h, raster::PixelFormat::Bits24);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = b.Scanline(y);
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            const double ring = std::sin((fx * fx + fy * fy) * (20 + seed * 7)) * 0.5 + 0.5;
            row[3 * x + 0] = uint8_t(255 * fx * ring);
            row[3 * x + 1] = uint8_t(255 * fy * (1 - ring / 2));
            row[3 * x + 2] = uint8_t(255 * (seed % 2 ? ring : 1 - fx));
        }
    }
    return b;
}

// The small copy a camera embeds: 160 x 120, scaled from the picture.
std::string CameraThumbnail(const raster::Bitmap& picture) {
    raster::Bitmap small(160, 120, raster::PixelFormat::Bits24);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            small.SetPixel(x, y, picture.GetPixel(x * kWidth / 160, y * kHeight / 120));
    return codecs::EncodeJpeg(small, 85);
}

void MakeFolders(const QString& root, int count) {
    QDir().mkpath(root + "exif");
    QDir().mkpath(root + "plain");
    for (int seed = 0; seed < kDistinct; ++seed) {
        const raster::Bitmap picture = PhotoLike(kWidth, kHeight, seed);
        const std::string plain = codecs::EncodeJpeg(picture, 88);
        const std::string camera =
            fixture::JpegWithExif(plain, fixture::ExifWithThumbnail(1, CameraThumbnail(picture)));
        for (int i = seed; i < count; i += kDistinct) {
            const QString name = QString("IMG_%1.jpg").arg(i, 4, 10, QChar('0'));
            core::WriteFileAtomically((root + "exif/" + name).toStdString(), camera);
            core::WriteFileAtomically((root + "plain/" + name).toStdString(), plain);
        }
    }
}

// The full paths of a folder's pictures, in the order the lists show them.
QStringList PicturePaths(const QString& folder) {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name))
        paths.append(folder + name);
    return paths;
}

// What the figures of a folder are about.
const char* Explained(const std::string& kind) {
    return kind == "exif" ? "cameras' 160 x 120 Exif thumbnails" : "no Exif thumbnail, decoded";
}

struct Visit {
    double visibleMs = 0;  // every thumbnail on screen drawn
    double allMs = 0;      // every thumbnail of the folder arrived (the file pane only: the
                           // thumbnail view asks only for the cells it draws)
    double cpuMs = 0;      // the program's CPU time (all threads) until the last of these
    int visible = 0;
};

qint64 ProcessCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Opens the folder in a new pane of the editor's size and waits for its thumbnails.
Visit VisitFolder(const QString& folder) {
    app::FilePane pane(nullptr);
    pane.resize(321, 1000);
    pane.show();
    QApplication::processEvents();
    Visit visit;
    QSet<QString> waiting, onScreen;
    int arrived = 0, expected = 0;
    bool visibleDone = false, allDone = false;
    QElapsedTimer clock;
    qint64 cpu = 0;
    QObject::connect(pane.Thumbnails(), &app::Thumbnailer::ThumbnailReady, &pane,
                     [&](const QString& path, app::ThumbnailSize, const QImage&) {
                         ++arrived;
                         if (onScreen.remove(path) && onScreen.isEmpty() && !visibleDone) {
                             pane.List()->viewport()->repaint();
                             visit.visibleMs = clock.nsecsElapsed() / 1e6;
                             visibleDone = true;
                         }
                         if (arrived == expected) {
                             visit.allMs = clock.nsecsElapsed() / 1e6;
                             visit.cpuMs = (ProcessCpuNs() - cpu) / 1e6;
                             allDone = true;
                         }
                     });
    clock.start();
    cpu = ProcessCpuNs();
    pane.SetFolder(folder);
    expected = int(pane.AllFiles().size());
    const QRect area = pane.List()->viewport()->rect();
    for (int row = 0; row < pane.List()->count(); ++row)
        if (pane.List()->visualItemRect(pane.List()->item(row)).intersects(area))
            onScreen.insert(pane.List()->item(row)->data(Qt::UserRole).toString());
    visit.visible = int(onScreen.size());
    while (!allDone) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return visit;
}

// Scrolls a list from top to bottom, a few rows every 16 ms, while its thumbnails arrive;
// the application holds the longest event the GUI thread handled meanwhile.
void ScrollToBottom(TimedApplication& application, QScrollBar* bar) {
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(16);
    QObject::connect(&ticks, &QTimer::timeout, bar,
                     [bar] { bar->setValue(bar->value() + 3 * bar->singleStep()); });
    application.Measure(true);
    ticks.start();
    while (bar->value() < bar->maximum())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticks.stop();
    application.Measure(false);
}

// Scrolls a new pane through the folder while its thumbnails arrive.
void ScrollThroughFirstVisit(TimedApplication& application, const QString& folder) {
    app::FilePane pane(nullptr);
    pane.resize(321, 1000);
    pane.show();
    QApplication::processEvents();
    pane.SetFolder(folder);
    ScrollToBottom(application, pane.List()->verticalScrollBar());
}

// The picture list's thumbnail view as the editor builds it (EditorWindow: a grid over the
// list's model, whose entries are the pictures' full paths), at the pane's size, with a
// thumbnailer of its own over `cacheHome` (as after a restart, the disk cache only). The
// members go in reverse order: the grid before the model it shows, the thumbnailer last.
struct ThumbnailGrid {
    explicit ThumbnailGrid(const QString& cacheHome) : thumbnailer(nullptr, cacheHome) {
        view.setModel(&model);
        view.setViewMode(QListView::IconMode);
        view.setMovement(QListView::Static);
        view.setResizeMode(QListView::Adjust);
        view.setWrapping(true);
        view.setUniformItemSizes(true);
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        delegate = new app::ThumbnailDelegate(&thumbnailer, view.viewport());
        view.setItemDelegate(delegate);
        view.setGridSize(delegate->CellSize());
        view.resize(321, 1000);
        view.show();
        QApplication::processEvents();
    }

    app::Thumbnailer thumbnailer;
    QStringListModel model;
    app::PictureGridView view{nullptr};
    app::ThumbnailDelegate* delegate = nullptr;  // the viewport's
};

// Fills a new thumbnail view with the folder's pictures and waits until every cell on
// screen shows its thumbnail.
Visit VisitGrid(const QString& folder, const QString& cacheHome) {
    ThumbnailGrid grid(cacheHome);
    Visit visit;
    QSet<QString> onScreen;
    bool visibleDone = false;
    QElapsedTimer clock;
    qint64 cpu = 0;
    // Connected after the delegate, so it has taken the thumbnail when this runs.
    QObject::connect(&grid.thumbnailer, &app::Thumbnailer::ThumbnailReady, &grid.view,
                     [&](const QString& path, app::ThumbnailSize, const QImage&) {
                         if (onScreen.remove(path) && onScreen.isEmpty() && !visibleDone) {
                             grid.view.viewport()->repaint();
                             visit.visibleMs = clock.nsecsElapsed() / 1e6;
                             visit.cpuMs = (ProcessCpuNs() - cpu) / 1e6;
                             visibleDone = true;
                         }
                     });
    clock.start();
    cpu = ProcessCpuNs();
    grid.model.setStringList(PicturePaths(folder));
    // Nothing is drawn, so nothing asked for, before the event loop runs again.
    const QRect area = grid.view.viewport()->rect();
    for (int row = 0; row < grid.model.rowCount(); ++row) {
        const QModelIndex index = grid.model.index(row);
        if (grid.view.visualRect(index).intersects(area)) onScreen.insert(index.data().toString());
    }
    visit.visible = int(onScreen.size());
    while (!visibleDone) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return visit;
}

// Scrolls a new thumbnail view through the folder while its thumbnails arrive.
void ScrollGridThroughFirstVisit(TimedApplication& application, const QString& folder,
                                 const QString& cacheHome) {
    ThumbnailGrid grid(cacheHome);
    grid.model.setStringList(PicturePaths(folder));
    grid.view.doItemsLayout();  // the cells laid out now, so the scroll bar has its range
    ScrollToBottom(application, grid.view.verticalScrollBar());
}

// What the pane did before: one thread decoding each picture at 1/8 scale, every visit.
double BaselineMsPerPicture(const QString& folder, int pictures) {
    QElapsedTimer clock;
    clock.start();
    const QStringList paths = PicturePaths(folder);
    for (int i = 0; i < pictures; ++i) {
        auto picture = codecs::LoadPicture(paths[i].toStdString());
        static_cast<codecs::JpegPicture&>(*picture).SetScale(codecs::JpegScale::Eighth);
        static_cast<codecs::JpegPicture&>(*picture).DecodeNow();
    }
    return clock.nsecsElapsed() / 1e6 / pictures;
}

// Other processes share the machine; their load is printed beside the figures.
QString LoadAverage() {
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly)) return "unknown\n";
    return QString::fromLatin1(file.readLine());
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QDir(argv[1]).absolutePath() + "/" : temporary.path() + "/";
    const int count = argc > 2 ? std::atoi(argv[2]) : 500;
    // A cache of our own: the user's is never touched.
    const QString cache = work + "cache";
    qputenv("XDG_CACHE_HOME", cache.toUtf8());
    qputenv("XDG_CONFIG_HOME", (work + "config").toUtf8());
    TimedApplication application(argc, argv);

    if (!QFileInfo::exists(work + "plain/IMG_0000.jpg")) {
        std::printf("making %d pictures of %d x %d in %s ...\n", count, kWidth, kHeight,
                    qPrintable(work));
        MakeFolders(work, count);
    }
    std::printf("load average at start: %s", qPrintable(LoadAverage()));
    const double baseline = BaselineMsPerPicture(work + "plain/", 20);
    std::printf("baseline: decoding one picture at 1/8 scale on one thread: %.1f ms\n", baseline);
    std::printf("  (the old pane: %d pictures = %.2f s on every visit)\n", count,
                baseline * count / 1000);

    {
        // One thread, one picture at a time: what each source costs.
        const QString one = work + "exif/IMG_0001.jpg";
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i) app::Thumbnailer::Make(one, 128);
        const double embedded = clock.nsecsElapsed() / 1e6 / 20;
        clock.restart();
        for (int i = 0; i < 5; ++i) app::Thumbnailer::Make(work + "plain/IMG_0001.jpg", 128);
        const double decoded = clock.nsecsElapsed() / 1e6 / 5;
        const app::ThumbnailCache store(work + "scratch-cache");
        const QImage thumbnail = app::Thumbnailer::Make(one, 128);
        clock.restart();
        for (int i = 0; i < 20; ++i) store.Write(one, 1, 1, app::ThumbnailSize::Normal, thumbnail);
        const double written = clock.nsecsElapsed() / 1e6 / 20;
        clock.restart();
        for (int i = 0; i < 20; ++i) store.Read(one, 1, app::ThumbnailSize::Normal);
        const double read = clock.nsecsElapsed() / 1e6 / 20;
        QDir(work + "scratch-cache").removeRecursively();
        std::printf(
            "one thumbnail on one thread: from Exif %.2f ms (%.3f x baseline), decoded "
            "%.1f ms (%.2f x), cache write %.2f ms, cache read %.2f ms (%.3f x)\n",
            embedded, embedded / baseline, decoded, decoded / baseline, written, read,
            read / baseline);
    }

    for (const char* kind : {"exif", "plain"}) {
        QDir(cache).removeRecursively();
        const QString folder = work + kind + "/";
        const Visit first = VisitFolder(folder);
        const Visit second = VisitFolder(folder);
        std::printf("%s (%s):\n", kind, Explained(kind));
        std::printf(
            "  first visit:  %d on screen drawn in %7.1f ms (%5.2f x baseline), whole "
            "folder %8.1f ms, %8.1f ms of CPU\n",
            first.visible, first.visibleMs, first.visibleMs / (baseline * first.visible),
            first.allMs, first.cpuMs);
        std::printf(
            "  second visit: %d on screen drawn in %7.1f ms (%5.2f x baseline), whole "
            "folder %8.1f ms, %8.1f ms of CPU (%.4f x the old pane's %d decodes)\n",
            second.visible, second.visibleMs, second.visibleMs / (baseline * second.visible),
            second.allMs, second.cpuMs, second.cpuMs / (baseline * count), count);
    }
    for (const char* kind : {"exif", "plain"}) {
        QDir(cache).removeRecursively();
        ScrollThroughFirstVisit(application, work + kind + "/");
        std::printf(
            "longest GUI stall scrolling a first visit (%s): %.2f ms wall, %.2f ms of "
            "the GUI thread's CPU\n",
            kind, application.LongestMs(), application.LongestCpuMs());
    }
    // The same with every thumbnail cached, so next to no thumbnail work runs: what the
    // machine's other load alone does to the wall time.
    ScrollThroughFirstVisit(application, work + "plain/");
    std::printf(
        "longest GUI stall scrolling a second visit (plain, cached): %.2f ms wall, %.2f "
        "ms of the GUI thread's CPU\n",
        application.LongestMs(), application.LongestCpuMs());

    // The picture list's thumbnail view over the same pictures. Its cache is its own, so the
    // pane's visits above have not filled it: emptied, it makes a true first visit.
    const QString gridCache = work + "grid-cache";
    for (const char* kind : {"exif", "plain"}) {
        QDir(gridCache).removeRecursively();
        const QString folder = work + kind + "/";
        const Visit first = VisitGrid(folder, gridCache);
        const Visit second = VisitGrid(folder, gridCache);
        std::printf("thumbnail view, %s (%s):\n", kind, Explained(kind));
        std::printf(
            "  first visit:  %d on screen drawn in %7.1f ms (%5.2f x baseline), %8.1f ms of "
            "CPU\n",
            first.visible, first.visibleMs, first.visibleMs / (baseline * first.visible),
            first.cpuMs);
        std::printf(
            "  second visit: %d on screen drawn in %7.1f ms (%5.2f x baseline), %8.1f ms of "
            "CPU\n",
            second.visible, second.visibleMs, second.visibleMs / (baseline * second.visible),
            second.cpuMs);
    }
    for (const char* kind : {"exif", "plain"}) {
        QDir(gridCache).removeRecursively();
        ScrollGridThroughFirstVisit(application, work + kind + "/", gridCache);
        std::printf(
            "longest GUI stall scrolling the thumbnail view on a first visit (%s): %.2f ms "
            "wall, %.2f ms of the GUI thread's CPU\n",
            kind, application.LongestMs(), application.LongestCpuMs());
    }
    return 0;
}
