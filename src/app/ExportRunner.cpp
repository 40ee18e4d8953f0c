#include "app/ExportRunner.h"

#include <QMetaObject>
#include <chrono>

#include "export/VideoEncoder.h"
#include "export/qt/QtCaptionPainter.h"

namespace app {

namespace {

QString Clock(double seconds) {
    const int s = int(seconds + 0.5);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

ExportRunner::ExportRunner(QObject* parent) : QObject(parent) {}

ExportRunner::~ExportRunner() {
    m_cancel = true;
    Join();
}

void ExportRunner::Join() {
    if (m_worker.joinable()) m_worker.join();
}

bool ExportRunner::Start(video::ShowToExport show, video::ExportOptions options,
                         const QString& target) {
    if (m_running) return false;
    Join();
    m_cancel = false;
    m_running = true;
    m_worker = std::thread([this, show = std::move(show), options, path = target.toStdString()] {
        video::ExportObserver observer;
        observer.Cancel = &m_cancel;
        observer.Warning = [this](const std::string& text) {
            const QString message = QString::fromStdString(text);
            QMetaObject::invokeMethod(
                this, [this, message] { emit Warning(message); }, Qt::QueuedConnection);
        };
        const auto start = std::chrono::steady_clock::now();
        auto last = start - std::chrono::seconds(1);
        observer.Progress = [&](int64_t done, int64_t total) {
            const auto now = std::chrono::steady_clock::now();
            if (done < total && now - last < std::chrono::milliseconds(200)) return;
            last = now;
            const double elapsed = std::chrono::duration<double>(now - start).count();
            const double rate = elapsed > 0 ? done / elapsed : 0;
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            const QString status = QStringLiteral("Frame %1 of %2, %3 frames per second, %4 left")
                                       .arg(done)
                                       .arg(total)
                                       .arg(rate, 0, 'f', 1)
                                       .arg(Clock(rate > 0 ? (total - done) / rate : 0));
            QMetaObject::invokeMethod(
                this, [this, percent, status] { emit Progress(percent, status); },
                Qt::QueuedConnection);
        };
        bool ok = false, cancelled = false;
        QString message;
        try {
            video::ExportVideo(show, options, path, observer, video::QtCaptionPainter());
            ok = true;
        } catch (const video::ExportCancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            message = QString::fromStdString(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, ok, cancelled, message] {
                m_running = false;
                Join();
                emit Finished(ok, cancelled, message);
            },
            Qt::QueuedConnection);
    });
    return true;
}

}  // namespace app
