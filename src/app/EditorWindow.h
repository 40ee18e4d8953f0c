#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/EditorModel.h"
#include "app/ShowLists.h"
#include "pack/qt/PackDialog.h"
#include "player/qt/PlayerWindow.h"
#include "settings/qt/OptionsDialog.h"

class QAction;
class QLabel;
class QListView;
class QListWidget;
class QStackedWidget;
class QMimeData;
class QMenu;
class QSplitter;
class QToolButton;
class QUrl;

namespace platform {
class Dialogs;
}
namespace settings {
class DurationReader;
class EffectChooser;
}  // namespace settings

namespace app {

class ExportVideoCommand;

class FilePane;
class HelpCommands;
class PreviewPanel;

// The editor's main window: the browser pane on the left, the picture list with its preview
// on the right, the menus and toolbar. The project and its decisions live in EditorModel;
// the window holds the widgets, keeps them in step with the model and wires the commands.
// The effect set and the music list live in the effect chooser and the options dialog; the
// window hands them to the model.
class EditorWindow : public QMainWindow, private ShowLists {
    Q_OBJECT

public:
    // What the window needs from outside; tests give a temporary program folder, scripted
    // dialogs and their own data folders.
    struct Environment {
        QString programFolder;   // ends with a separator
        QString fallbackFolder;  // settings when the program folder is read-only
        QString dataHome;        // where the file type is registered
        // Where the pane starts without a folder from the last run: the first of these that
        // exists ("" = unknown).
        QString picturesFolder;
        QString documentsFolder;
        QString homeFolder;
        QString executable;     // opened for project files
        QStringList arguments;  // command-line arguments after the program name
        platform::Dialogs* dialogs = nullptr;
        player::PlayerWindow::MusicDeviceFactory musicDevice;  // the real device when empty
        // Reads the music's lengths for the options dialog; Qt Multimedia when empty.
        std::function<std::unique_ptr<settings::DurationReader>()> musicLengths;
        // Opens the manual's pages in a browser; the desktop's (QDesktopServices) when empty.
        std::function<bool(const QUrl&)> openUrl;
    };

    explicit EditorWindow(Environment environment, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Picture list commands.
    void AddSelected();
    void AddAll();
    void RemoveSelected();
    void ClearPictures();
    void MovePicture(MoveDirection direction);
    void PlayNow();
    // "Make EXE", "Create EXE-File" and "Create Screen Saver": save, then the pack dialog in
    // the given mode. A save the user cancels opens no dialog.
    void PackShow(pack::PackMode mode);
    // "Options" (on "Main") and "Add Music" (on "Music"): the options dialog, modally.
    void ShowOptions(settings::OptionsDialog::Page page);
    // Project commands.
    void NewProject();
    void OpenProject();
    bool SaveProject();  // false when nothing was written
    void SaveProjectAs();
    bool ConfirmClose();  // true when the window may close
    // Start folder and start project; does its work on the first call only.
    void OnFirstShow();
    // Preview.
    void PreviewListSelection();
    void PreviewBrowsedFile(const QString& path);
    void SetPreviewVisible(bool shown);
    // The picture list as a grid of thumbnails or as the list of paths; remembered.
    void SetThumbnailView(bool thumbnails);
    bool ThumbnailViewShown() const;

    // Adds pictures the browser offers: `paths` are full paths in the pane's order (the
    // selected ones for Add, every listed one for Add all).
    void AddPictures(const QStringList& paths, AddKind kind);
    // A drop on the picture list before `row`: the list's own rows move there; files (from
    // the pane or a file manager) are added there, and those that are not pictures on this
    // computer are named in one message.
    void DropOnList(const QMimeData& dropped, int row);
    // "Undo" and "Redo" of the Edit menu.
    void Undo();
    void Redo();

    // The browser pane's current folder (with trailing separator).
    QString PaneFolder() const;
    void SetPaneFolder(const QString& folder);

    // State, for tests.
    const EditorModel& Model() const { return m_model; }
    QStringList Pictures() const;  // as the picture list shows them
    QString StatusText() const;
    QMenu* RecentFoldersMenu() const { return m_recentMenu; }
    QAction* UndoAction() const { return m_undoAct; }
    QAction* RedoAction() const { return m_redoAct; }
    QListWidget* PictureList() const { return m_pictureList; }
    QListView* PictureGrid() const { return m_pictureGrid; }
    bool PreviewShown() const;
    const QString& PreviewPath() const { return m_previewPath; }
    FilePane* Pane() const { return m_filePane; }
    player::PlayerWindow* Player() const { return m_player.get(); }
    pack::PackDialog* PackWindow() const { return m_packDialog.get(); }
    ExportVideoCommand* ExportVideoWindow() const { return m_exportVideo; }
    // Exports the show as the editor holds it (nothing is saved).
    void ExportVideo();
    settings::OptionsDialog* Options() const { return m_options.get(); }
    settings::EffectChooser* Chooser() const { return m_effectChooser.get(); }
    HelpCommands* Help() const { return m_help.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LoadSettingsFiles();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void ApplyCommandIcons();  // in EditorIcons.cpp
    void ApplyWindowIcons();
    void CreatePanes();
    void UpdateActions();
    void BuildRecentFolders();
    void UpdateCounter();
    void ShowTitles();
    void ShowNewProject();
    void ShowLoadedPictures();
    void ShowProject();
    // Brings the picture list, its selection, the pane's dimming, the counter and the
    // titles in step with the model; runs after every step done, undone or redone.
    void ShowListFromModel();
    void ApplySelection(const ListSelection& selection);
    ListSelection ShownSelection() const;
    // Dims in the file pane exactly the pictures that are in the show.
    void UpdateDimming();
    void ShowPreview(const QString& path);
    void ClearPreview();
    void NotAvailable(const QString& what);

    // ShowLists: the model's effect set and music list are the dialogs' own.
    const core::StringList& EffectSet() const override;
    void SetEffectSet(core::StringList set) override;
    const core::StringList& MusicList() const override;
    void SetMusicList(core::StringList paths) override;

    Environment m_env;
    platform::Dialogs& m_dialogs;
    EditorModel m_model;

    bool m_activated = false;
    bool m_applyingSelection = false;  // the list's selection signals come from the model
    QString m_previewPath;

    // Controls.
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_rightSplitter = nullptr;
    PreviewPanel* m_previewPanel = nullptr;
    FilePane* m_filePane = nullptr;
    QListWidget* m_pictureList = nullptr;
    // The thumbnail grid shows the list's own model and selection.
    QListView* m_pictureGrid = nullptr;
    QStackedWidget* m_listViews = nullptr;
    QToolButton* m_thumbnailToggle = nullptr;
    QLabel* m_statusPanel = nullptr;
    QToolButton* m_previewToggle = nullptr;
    QMenu* m_recentMenu = nullptr;
    std::unique_ptr<player::PlayerWindow> m_player;
    std::unique_ptr<pack::PackDialog> m_packDialog;
    // "Export Video...": its dialog, worker and progress window.
    ExportVideoCommand* m_exportVideo = nullptr;
    QAction* m_exportVideoAct = nullptr;
    // Made once at start and hidden between uses; the options dialog goes first at the end,
    // as it opens the chooser.
    std::unique_ptr<settings::EffectChooser> m_effectChooser;
    std::unique_ptr<settings::OptionsDialog> m_options;
    std::unique_ptr<HelpCommands> m_help;

    // Actions, built once in CreateActions.
    QAction* m_playAct = nullptr;
    QAction* m_newAct = nullptr;
    QAction* m_openAct = nullptr;
    QAction* m_saveAct = nullptr;
    QAction* m_saveAsAct = nullptr;
    QAction* m_exeAct = nullptr;
    QAction* m_saverAct = nullptr;
    QAction* m_exitAct = nullptr;
    QAction* m_undoAct = nullptr;
    QAction* m_redoAct = nullptr;
    QAction* m_addAct = nullptr;
    QAction* m_addAllAct = nullptr;
    QAction* m_removeAct = nullptr;
    QAction* m_clearAct = nullptr;
    QAction* m_optionsAct = nullptr;
    QAction* m_musicAct = nullptr;
    QAction* m_texturesAct = nullptr;
    QAction* m_webAct = nullptr;
    QAction* m_helpAct = nullptr;
    QAction* m_supportAct = nullptr;
    QAction* m_aboutAct = nullptr;
};

}  // namespace app
