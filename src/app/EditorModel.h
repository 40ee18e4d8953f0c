#pragma once

#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <optional>
#include <vector>

#include "app/SettingsFiles.h"
#include "app/ShowLists.h"
#include "core/StringList.h"
#include "settings/ShowSettings.h"

class QWidget;

namespace platform {
class Dialogs;
}

namespace app {

enum class AddKind { Selected, All };
enum class MoveDirection { Up, Down };

// The picture list's selection by row, kept with the list so that undo and redo give it
// back as it was.
struct ListSelection {
    std::vector<int> rows;  // ascending
    int current = -1;       // the focused row, selected or not; -1 for none

    bool operator==(const ListSelection&) const = default;
};

// What the options dialog and the effect chooser change: the ten slots, the effect set and
// the music list.
struct OptionsSnapshot {
    core::StringList settingSlots;
    core::StringList effects;
    core::StringList music;

    bool operator==(const OptionsSnapshot&) const = default;
};

class ListEditCommand;
class OptionsCommand;

// "Pictavo Pro" and the version: the first caption and the about box's first line.
QString ProgramCaption();

// The editor's project and its decisions, without widgets: the picture list, the show
// settings, the settings block, the open and save names, the modified flag, the titles, the
// settings files and the recent folders. The effect set and the music list belong to their
// dialogs; the model reaches them through `lists`. The project commands ask their questions
// through the dialogs interface; the editor window shows the outcome.
class EditorModel {
public:
    // `lists` outlives the model and is not used while the model is being made.
    // `dialogParent` only places the dialogs over the editor window; tests pass none.
    EditorModel(SettingsFiles files, platform::Dialogs& dialogs, ShowLists& lists,
                QWidget* dialogParent = nullptr);
    ~EditorModel();
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    // ---- Start-up and settings files

    // Whether an earlier start registered the project file type (its marker file exists).
    bool FileTypeRegistered() const;
    void RecordFileTypeRegistered();
    // Reads SOPT.lst and dires.lst, writes the show settings' start values and keeps the last
    // five recent folders. A missing file counts as a fresh installation.
    void LoadSettingsFiles();
    bool PreviewShownAtStart() const;
    // The folders the "Recent Folders" menu lists at start, oldest first; none means the
    // menu's single "Empty" entry, which does nothing.
    QStringList RecentFolderEntries() const;
    // Reads dir.lst and returns the file pane's start folder: the folder of the last run
    // while it exists; on a fresh installation, or when there is none, the first of
    // `usualFolders` (Pictures, Documents, Home) that exists. Empty: keep the pane's folder.
    QString LoadStartFolder(const QStringList& usualFolders);
    // The project to open at start: the command-line arguments joined by single spaces
    // (the shell splits a path with spaces), else the last project recorded in SOPT.lst.
    std::optional<QString> StartProject(const QStringList& arguments) const;
    // Writes dir.lst (the pane's folder) and SOPT.lst (the preview state and the project).
    void SaveSettingsFiles();
    // At every exit, whatever the save question: dir.lst (the pane's folder) and dires.lst
    // (the recent folders), so neither is lost by closing an unchanged project.
    void SaveFoldersAtExit();

    // The window reports what it shows, for the settings files and the recent folders.
    void SetCurrentFolder(const QString& folder) { m_currentFolder = folder; }
    // The user went to another folder: it becomes the current one and is recorded among the
    // recent folders (written at once). True when the recent folders changed.
    bool VisitFolder(const QString& folder);
    const QString& CurrentFolder() const { return m_currentFolder; }
    void SetPreviewShown(bool shown) { m_previewShown = shown; }

    // ---- Picture list
    //
    // Each command that changes the list is one undoable step; one that changes nothing
    // leaves the history and the modified flag as they are.

    // Appends the pictures among `fileNames` (names in the current folder, in the pane's
    // order) and records the folder among the recent ones with the first of them. Returns
    // the positions in `fileNames` of those added.
    std::vector<int> AddPictures(const QStringList& fileNames, AddKind kind);
    // Inserts the pictures among `paths` (full paths) before `row` (the end when out of
    // range), selected. Returns the paths skipped: folders and files that are not pictures.
    // The pane's folder is recorded when a picture from it is added.
    QStringList InsertPictures(const QStringList& paths, int row);
    // Removes the entries at `rows` (any order).
    void RemovePictures(std::vector<int> rows);
    // Empties the list.
    void ClearPictures();
    // One press of the move arrows for the focused entry `row` (-1 for none). The arrows
    // keep a position from -2000 to 2000 that stops at the ends, so a press there moves
    // nothing. Returns the entry's new row, or -1 when nothing moved.
    int MovePicture(int row, MoveDirection direction);
    // Moves the entries at `rows` (any order) together, in their order, to stand before
    // `row` as the list was before the move (the end when out of range); they stay
    // selected. False when the order did not change.
    bool MovePictures(std::vector<int> rows, int row);

    // The list's selection as the window shows it; undo and redo set it back.
    const ListSelection& Selection() const { return m_selection; }
    void SetSelection(ListSelection selection) { m_selection = std::move(selection); }

    // ---- Options

    // The options as they stand; the window takes them before the options dialog opens.
    OptionsSnapshot CurrentOptions() const;
    // Records what the options dialog and the effect chooser changed since `before` as one
    // undoable step. False when they changed nothing.
    bool RecordOptionsChange(const OptionsSnapshot& before);

    // ---- Undo history: cleared by New and by loading a project, clean when saved.
    QUndoStack& History() { return m_history; }

    // ---- Project commands

    // New: asks whether to save a modified, non-empty project first. True when the project
    // was reset (empty list, start settings, no names); Cancel changes nothing.
    bool NewProject();
    // Open: the same question first, then the open dialog and the project read. True when a
    // project was loaded.
    bool OpenProject();
    // Reads a project; on success it is the open project, unmodified. A file that is not a
    // project is reported and changes nothing.
    bool LoadProject(const QString& path);
    // Save: to the open file, or to a name asked for. False when nothing was written.
    bool SaveProject();
    // Save As: always asks for a name. False when nothing was written.
    bool SaveProjectAs();
    // The close query: true when the window may close. Writes the settings files when the
    // user answered the save question.
    bool ConfirmClose();

    // ---- State

    const core::StringList& Pictures() const { return m_pictures; }
    const settings::ShowSettings& Settings() const { return m_settings; }
    // The slots the options dialog edits in place.
    settings::ShowSettings& EditableSettings() { return m_settings; }
    // The settings block the last save assembled; packing reads it.
    const core::StringList& SettingsBlock() const { return m_settingsBlock; }
    const core::StringList& Effects() const { return m_lists.EffectSet(); }
    const core::StringList& MusicList() const { return m_lists.MusicList(); }
    const core::StringList& RecentFolders() const { return m_recentFolders; }
    bool Modified() const { return !m_history.isClean(); }
    const QString& OpenName() const { return m_openName; }
    const QString& SaveName() const { return m_saveName; }
    // The window's caption and the application title (task bar).
    const QString& Caption() const { return m_caption; }
    // The name the titles and the save question give the project.
    QString ProjectName() const;
    const QString& ApplicationTitle() const { return m_applicationTitle; }
    const SettingsFiles& Files() const { return m_files; }

private:
    friend class ListEditCommand;
    friend class OptionsCommand;

    // Entries taken out and put in by one step, by row; the undo commands apply it either way.
    struct ListEdit;
    enum class Way { Forward, Back };
    void ApplyListEdit(const ListEdit& edit, Way way, const ListSelection& selection);
    void ApplyOptions(const OptionsSnapshot& options);
    void PushListEdit(const QString& text, ListEdit edit, ListSelection selectionAfter);

    // Asks whether to save the changes; Yes saves them. True to go on: saved, or the user
    // chose to discard them. False when the user cancelled or nothing was written.
    bool AskToSave(const QString& question);
    QString SaveQuestion(const QString& before) const;
    bool HasUnsavedChanges() const;

    void ResetToNewProject();
    void SetTitles(const QString& projectName);
    bool RecordRecentFolder();
    void WriteStartFolder();
    bool WriteProject(const QString& path);
    core::StringList AssembleProject() const;
    // The file a save under the save name writes.
    QString SavedFile() const;
    QString NameOfSaveName() const;

    SettingsFiles m_files;
    platform::Dialogs& m_dialogs;
    ShowLists& m_lists;
    QWidget* m_dialogParent;

    // The project.
    core::StringList m_pictures;
    settings::ShowSettings m_settings;
    core::StringList m_settingsBlock;
    ListSelection m_selection;
    QUndoStack m_history;
    QString m_openName;
    QString m_saveName;
    QString m_projectName;  // empty: untitled
    QString m_caption;
    QString m_applicationTitle;
    int m_movePosition = 0;

    // The settings files and what the window reported.
    core::StringList m_programOptions;  // SOPT.lst: preview state, start project
    core::StringList m_startFolder;     // dir.lst: the pane's folder, further lines kept
    core::StringList m_recentFolders;   // dires.lst
    bool m_firstRun = false;
    QString m_currentFolder;
    bool m_previewShown = true;
};

}  // namespace app
