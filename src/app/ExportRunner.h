#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

#include "export/ExportEngine.h"

namespace app {

// Runs one video export on a worker thread and reports back through queued signals; the
// worker touches no widget. Cancel stops it at the next frame; a cancelled or failed export
// leaves no file. Destroying the runner cancels and waits for the worker.
class ExportRunner : public QObject {
    Q_OBJECT

public:
    explicit ExportRunner(QObject* parent = nullptr);
    ~ExportRunner() override;

    // Starts the export; false while one is still running.
    bool Start(video::ShowToExport show, video::ExportOptions options, const QString& target);
    void Cancel() { m_cancel = true; }
    bool Running() const { return m_running; }

signals:
    void Progress(int percent, const QString& status);
    void Warning(const QString& text);
    // Ok: the file is complete. Cancelled: the user stopped it. Otherwise `message` says why.
    void Finished(bool ok, bool cancelled, const QString& message);

private:
    void Join();

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};

}  // namespace app
