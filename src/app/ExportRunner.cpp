/*
 * Runs video::ExportVideo on a std::thread and carries its warnings, progress and result back to
 * the runner's own thread through queued invokeMethod calls, so the signals are emitted there.
 * m_running blocks a second Start until the last queued call clears it, joins the worker and emits
 * Finished. m_cancel is the only state the worker shares with the runner's thread, read by the
 * exporter through the observer.
 */
#include "app/ExportRunner.h"

#include <QMetaObject>
#include <chrono>

#include "export/ExportProgress.h"
#include "export/VideoEncoder.h"
#include "export/qt/QtCaptionPainter.h"

namespace app {

ExportRunner::ExportRunner(QObject* parent) : QObject(parent) {}

// Setting the flag before joining lets a running export stop at its next check instead of
// finishing while the destructor waits.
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
    // Assigning to a std::thread that is still joinable calls std::terminate, so any earlier
    // worker is joined first.
    Join();
    m_cancel = false;
    m_running = true;
    // The target is converted to std::string here, on the calling thread, so the worker never
    // reads the QString.
    m_worker = std::thread([this, show = std::move(show), options, path = target.toStdString()] {
        video::ExportObserver observer;
        observer.Cancel = &m_cancel;
        observer.Warning = [this](const std::string& text) {
            const QString message = QString::fromStdString(text);
            QMetaObject::invokeMethod(
                this, [this, message] { emit Warning(message); }, Qt::QueuedConnection);
        };
        // Read returns nothing for calls it skips, so at most one Progress call per 200 ms is
        // queued rather than one per frame.
        video::ProgressMeter meter(std::chrono::milliseconds(200));
        observer.Progress = [&](int64_t done, int64_t total) {
            const std::optional<video::ProgressReading> reading = meter.Read(done, total);
            if (!reading) return;
            const int percent = reading->Percent;
            const QString status =
                QStringLiteral("Frame %1 of %2, %3 frames per second, %4 left")
                    .arg(done)
                    .arg(total)
                    .arg(reading->FramesPerSecond, 0, 'f', 1)
                    .arg(QString::fromStdString(video::ClockText(reading->SecondsLeft)));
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
        // The worker ends right after queuing this, so the Join inside waits only briefly; Running
        // stays true until just before Finished.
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
