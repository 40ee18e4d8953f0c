/*
 * Opens pages of the manual through a replaceable URL opener. When that fails, it tells the user
 * through the dialogs object where the manual belongs or which file to open by hand. The about box
 * is built once, together with the commands, and is shown modally on each request.
 */
#include "app/HelpCommands.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "app/AboutBox.h"
#include "app/InstallLayout.h"
#include "platform/Dialogs.h"

namespace app {

// A null opener is replaced by one that calls QDesktopServices::openUrl, so m_opener can always be
// called without a check.
HelpCommands::HelpCommands(QString programFolder, platform::Dialogs& dialogs, UrlOpener opener,
                           QWidget* parent)
    : m_programFolder(std::move(programFolder)),
      m_dialogs(dialogs),
      m_opener(opener ? std::move(opener)
                      : UrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); })),
      m_parent(parent),
      m_about(std::make_unique<AboutBox>(parent)) {}

HelpCommands::~HelpCommands() = default;

bool HelpCommands::OpenManualPage(const QString& page, const QString& anchor) {
    const QString folder = FindManualFolder(m_programFolder);
    // The page itself is checked as well as the folder, because FindManualFolder only proves that
    // index.html exists; a missing support.html or options.html also ends here.
    if (folder.isEmpty() || !QFileInfo(folder + page).isFile()) {
        m_dialogs.Inform(m_parent,
                         "The manual was not found. It belongs in the folder \"manual\" beside "
                         "the program (" +
                             m_programFolder + ") or in the installation's share/pictavo folder.");
        return false;
    }
    QUrl url = QUrl::fromLocalFile(folder + page);
    // The anchor becomes the URL fragment, e.g. options.html#textures.
    if (!anchor.isEmpty()) url.setFragment(anchor);
    if (m_opener(url)) return true;
    m_dialogs.Inform(m_parent,
                     "No web browser could be started to show the manual. Open this file in "
                     "your browser yourself:\n" +
                         folder + page);
    return false;
}

void HelpCommands::ShowAbout() {
    m_about->exec();
}

}  // namespace app
