// The editor's icons, kept apart from the window's construction: each command gets the
// desktop theme's icon (freedesktop names) or our own, and the window the program's icon.
#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/AppIcons.h"
#include "app/EditorWindow.h"

namespace app {

// Before the toolbars exist: a toolbar button takes its action's text again whenever the
// action changes, which would replace its own caption.
void EditorWindow::ApplyCommandIcons() {
    const struct {
        QAction* action;
        const char* themeName;
        const char* fallback;
    } icons[] = {
        {m_playAct, "media-playback-start", "play"},
        {m_newAct, "document-new", "new"},
        {m_openAct, "document-open", "open"},
        {m_saveAct, "document-save", "save"},
        {m_saveAsAct, "document-save-as", "save-as"},
        {m_exeAct, "package-x-generic", "pack"},
        {m_saverAct, "video-display", "screensaver"},
        {m_exportVideoAct, "video-x-generic", "export"},
        {m_exitAct, "application-exit", "exit"},
        {m_undoAct, "edit-undo", "undo"},
        {m_redoAct, "edit-redo", "redo"},
        {m_addAct, "list-add", "add"},
        {m_addAllAct, "edit-select-all", "add-all"},
        {m_removeAct, "list-remove", "remove"},
        {m_clearAct, "edit-clear", "clear"},
        {m_optionsAct, "preferences-system", "options"},
        {m_musicAct, "audio-x-generic", "music"},
        {m_texturesAct, "image-x-generic", "textures"},
        {m_webAct, "applications-internet", "web"},
        {m_helpAct, "help-contents", "help"},
        {m_supportAct, "help-faq", "support"},
        {m_aboutAct, "help-about", "about"},
    };
    for (const auto& entry : icons)
        entry.action->setIcon(CommandIcon(entry.themeName, entry.fallback));
}

void EditorWindow::ApplyWindowIcons() {
    setWindowIcon(ProgramIcon());
    m_recentMenu->setIcon(CommandIcon("document-open-recent", "recent"));
    m_previewToggle->setIcon(CommandIcon("view-preview", "preview"));
    m_thumbnailToggle->setIcon(CommandIcon("view-grid", "thumbnails"));

    // The toolbars were made for captions alone; icons go beside them.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setIconSize(QSize(24, 24));
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->arrowType() != Qt::NoArrow) continue;
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setIconSize(bar->iconSize());
        }
    }
}

}  // namespace app
