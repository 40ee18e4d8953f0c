/*
 * Drives "Export Video": it checks the show, asks ExportVideoDialog for a target and options,
 * shows a progress dialog and hands the show to an ExportRunner. The runner's Warning signal
 * collects text into m_warnings, Progress updates the dialog, and Finished leads to Done, which
 * hides the progress and informs the user once. m_target and m_warnings belong to one run and are
 * reset in Run before each start.
 */
#include "app/ExportVideoCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QWidget>

#include "app/ExportRunner.h"
#include "app/ExportVideoDialog.h"
#include "platform/Dialogs.h"

namespace app {

namespace {

// Warnings beyond this many are counted, not listed, so the closing message stays readable.
constexpr int kListedWarnings = 5;

// Device pixels of the window's screen, or of the primary screen: 1920x1080 at ratio 1.5 gives
// 2880x1620; an empty size when there is no screen.
QSize ScreenSize(QWidget* window) {
    if (QScreen* screen =
            window && window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        return screen->geometry().size() * screen->devicePixelRatio();
    return {};
}

}  // namespace

ExportVideoCommand::ExportVideoCommand(platform::Dialogs& dialogs, QWidget* window)
    : QObject(window),
      m_dialogs(dialogs),
      m_window(window),
      m_dialog(std::make_unique<ExportVideoDialog>(dialogs, ScreenSize(window), window)),
      m_runner(std::make_unique<ExportRunner>()) {
    connect(m_runner.get(), &ExportRunner::Warning, this,
            [this](const QString& text) { m_warnings << text; });
    connect(m_runner.get(), &ExportRunner::Progress, this,
            [this](int percent, const QString& status) {
                if (!m_progress) return;
                m_progress->setValue(percent);
                m_progress->setLabelText(status);
            });
    connect(m_runner.get(), &ExportRunner::Finished, this, &ExportVideoCommand::Done);
}

ExportVideoCommand::~ExportVideoCommand() = default;

void ExportVideoCommand::Run(video::ShowToExport show, const QString& suggested) {
    // A second Run during an export starts nothing; it only shows the progress dialog again.
    if (m_runner->Running()) {
        if (m_progress) m_progress->show();
        return;
    }
    if (show.Pictures.empty()) {
        m_dialogs.Inform(m_window, QStringLiteral("Add pictures to the show before exporting it."));
        return;
    }
    std::optional<ExportVideoDialog::Choice> choice =
        m_dialog->Ask(suggested, show.Settings.ManualAdvance());
    if (!choice) return;
    m_target = choice->Target;
    m_warnings.clear();
    // Made on the first export and reused; with auto-close and auto-reset off, reaching 100
    // neither hides nor resets it, so only Done hides it.
    if (!m_progress) {
        m_progress = new QProgressDialog(m_window);
        m_progress->setWindowTitle(QStringLiteral("Export Video"));
        m_progress->setRange(0, 100);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumWidth(420);
        // Cancel only raises the flag; the dialog stays until Finished arrives and Done runs.
        connect(m_progress, &QProgressDialog::canceled, this, [this] {
            m_runner->Cancel();
            m_progress->setLabelText(QStringLiteral("Cancelling..."));
        });
    }
    m_progress->setValue(0);
    m_progress->setLabelText(QStringLiteral("Exporting %1...").arg(QFileInfo(m_target).fileName()));
    // Window-modal: the editor keeps painting while the export runs, but the show it is
    // exporting cannot be changed under it.
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->show();
    // Start's result is not checked, since Running was false above.
    m_runner->Start(std::move(show), choice->Options, m_target);
}

void ExportVideoCommand::Done(bool ok, bool cancelled, const QString& message) {
    if (m_progress) m_progress->hide();
    QString text;
    const QString name = QDir::toNativeSeparators(m_target);
    if (ok)
        text = QStringLiteral("The video was saved as %1.").arg(name);
    else if (cancelled)
        text = QStringLiteral("The export was cancelled; %1 was not written.").arg(name);
    else
        text = QStringLiteral("The video could not be exported: %1\nNo file was written.")
                   .arg(message);
    // With seven warnings, the first five are listed, then "(and 2 more)".
    if (!m_warnings.isEmpty()) {
        text += QStringLiteral("\n\n");
        text += m_warnings.mid(0, kListedWarnings).join(QLatin1Char('\n'));
        if (m_warnings.size() > kListedWarnings)
            text += QStringLiteral("\n(and %1 more)").arg(m_warnings.size() - kListedWarnings);
    }
    m_dialogs.Inform(m_window, text);
}

}  // namespace app
