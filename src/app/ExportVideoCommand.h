#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "export/ExportEngine.h"

class QProgressDialog;
class QWidget;

namespace platform {
class Dialogs;
}

namespace app {

class ExportRunner;
class ExportVideoDialog;

// "Export Video...": asks for the file and format, runs the export off the GUI thread behind
// a progress dialog with Cancel, and says how it ended. It exports the show it is given and
// saves nothing.
class ExportVideoCommand : public QObject {
    Q_OBJECT

public:
    ExportVideoCommand(platform::Dialogs& dialogs, QWidget* window);
    ~ExportVideoCommand() override;

    // `suggested` is the file name offered first (the project's name beside it).
    void Run(video::ShowToExport show, const QString& suggested);

    ExportVideoDialog* Dialog() const { return m_dialog.get(); }
    ExportRunner* Runner() const { return m_runner.get(); }
    QProgressDialog* ProgressWindow() const { return m_progress; }

private:
    void Done(bool ok, bool cancelled, const QString& message);

    platform::Dialogs& m_dialogs;
    QWidget* m_window;
    std::unique_ptr<ExportVideoDialog> m_dialog;
    std::unique_ptr<ExportRunner> m_runner;
    QProgressDialog* m_progress = nullptr;
    QString m_target;
    QStringList m_warnings;
};

}  // namespace app
