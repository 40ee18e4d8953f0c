#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace platform {
class Dialogs;
}

namespace app {

class AboutBox;

// The Help and Web menus: the manual opened in the user's browser, at the page that matches
// the entry, and the about box. A page that cannot be opened says so in a message box.
class HelpCommands {
public:
    // Opens a URL in the desktop's browser; false when nothing could open it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // `programFolder` ends with a separator; an empty `opener` means QDesktopServices.
    HelpCommands(QString programFolder, platform::Dialogs& dialogs, UrlOpener opener,
                 QWidget* parent);
    ~HelpCommands();

    // "Help" (F1): the manual's contents.
    void ShowManual() { OpenManualPage("index.html"); }
    // "Technical Support": how to report a problem.
    void ShowSupport() { OpenManualPage("support.html"); }
    // "Download New Textures": background pictures in the manual.
    void ShowTextures() { OpenManualPage("options.html", "textures"); }
    // "About": the about box, modally.
    void ShowAbout();

    // A page of the manual (with an optional anchor); false when it could not be opened,
    // after telling the user why.
    bool OpenManualPage(const QString& page, const QString& anchor = {});

    AboutBox* About() const { return m_about.get(); }

private:
    QString m_programFolder;
    platform::Dialogs& m_dialogs;
    UrlOpener m_opener;
    QWidget* m_parent;
    std::unique_ptr<AboutBox> m_about;
};

}  // namespace app
