#include "app/EditorModel.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoCommand>
#include <algorithm>
#include <exception>
#include <functional>

#include "codecs/Picture.h"
#include "core/Version.h"
#include "platform/Dialogs.h"
#include "project/ProjectFile.h"

namespace app {

namespace {

const QString kApplicationTitle = QStringLiteral("Pictavo Pro");
const QString kCaptionPrefix = QStringLiteral("Pictavo Pro - ");
const QString kUntitled = QStringLiteral("Untitled project");
const QString kProjectFilter = QStringLiteral("Pictavos (*.orv)");
const QString kProjectExtension = QStringLiteral(".orv");

// The settings files keep these names so that an existing installation's files are read.
const QString kProgramOptionsFile = QStringLiteral("SOPT.lst");
const QString kRecentFoldersFile = QStringLiteral("dires.lst");
const QString kStartFolderFile = QStringLiteral("dir.lst");
// Present once the project file type has been registered.
const QString kFirstRunMarker = QStringLiteral("ORVFIRST");

// SOPT.lst line 0 shows the preview only when it is exactly this text.
const std::string kPreviewShown = "Pre";
const std::string kPreviewHidden = "Not";
// SOPT.lst line 1 when there is no project to open at start.
const std::string kNoProject = "No";
// dires.lst's first line on a fresh installation, and the line that hides the entries.
const std::string kNoFoldersYet = "Empty";
const std::string kHideFolders = "Clear";
constexpr size_t kRecentFoldersKept = 5;
// The file pane's pseudo-folder that lists the drives.
const QString kDrivesFolder = QStringLiteral("Drives");

constexpr int kMoveMin = -2000;
constexpr int kMoveMax = 2000;

// Enough to take back an afternoon's work; each step holds only the entries it changed.
constexpr int kUndoLimit = 500;

std::string Bytes(const QString& text) {
    return text.toStdString();
}
QString Text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// "Remove 3 Pictures", "Remove Picture": the undo menu names the step.
QString CountedText(const char* verb, size_t count) {
    return count == 1 ? QString("%1 Picture").arg(verb)
                      : QString("%1 %2 Pictures").arg(verb).arg(count);
}

ListSelection SelectRange(int first, int count) {
    ListSelection selection;
    for (int i = 0; i < count; ++i) selection.rows.push_back(first + i);
    selection.current = count > 0 ? first : -1;
    return selection;
}

}  // namespace

struct EditorModel::ListEdit {
    std::vector<std::pair<int, std::string>> removed;   // rows of the list before, ascending
    std::vector<std::pair<int, std::string>> inserted;  // rows of the list after, ascending
};

// One change of the picture list. Both ways it puts back the list and its selection, so
// a step undone shows what the user saw before it.
class ListEditCommand final : public QUndoCommand {
public:
    ListEditCommand(EditorModel& model, const QString& text, EditorModel::ListEdit edit,
                    ListSelection before, ListSelection after)
        : QUndoCommand(text),
          m_model(model),
          m_edit(std::move(edit)),
          m_before(std::move(before)),
          m_after(std::move(after)) {}

    void redo() override { m_model.ApplyListEdit(m_edit, EditorModel::Way::Forward, m_after); }
    void undo() override { m_model.ApplyListEdit(m_edit, EditorModel::Way::Back, m_before); }

private:
    EditorModel& m_model;
    EditorModel::ListEdit m_edit;
    ListSelection m_before;
    ListSelection m_after;
};

// One visit to the options dialog (and the effect chooser opened from it) that changed
// something. The dialog has already applied the change when the step is recorded.
class OptionsCommand final : public QUndoCommand {
public:
    OptionsCommand(EditorModel& model, const QString& text, OptionsSnapshot before,
                   OptionsSnapshot after)
        : QUndoCommand(text),
          m_model(model),
          m_before(std::move(before)),
          m_after(std::move(after)) {}

    void redo() override { m_model.ApplyOptions(m_after); }
    void undo() override { m_model.ApplyOptions(m_before); }

private:
    EditorModel& m_model;
    OptionsSnapshot m_before;
    OptionsSnapshot m_after;
};

QString ProgramCaption() {
    return kApplicationTitle + ' ' +
           QString::fromUtf8(core::kVersion.data(), core::kVersion.size());
}

EditorModel::EditorModel(SettingsFiles files, platform::Dialogs& dialogs, ShowLists& lists,
                         QWidget* dialogParent)
    : m_files(std::move(files)),
      m_dialogs(dialogs),
      m_lists(lists),
      m_dialogParent(dialogParent),
      m_caption(ProgramCaption()),
      m_applicationTitle(kApplicationTitle) {
    m_history.setUndoLimit(kUndoLimit);
}

// The window listens to the history; it hears nothing of the model going away.
EditorModel::~EditorModel() {
    m_history.blockSignals(true);
}

// ---------------------------------------------------------------------------------------
// Start-up and settings files

// The installation brings its own desktop entry and MIME package.
bool EditorModel::FileTypeRegistered() const {
    return m_files.Installed() || m_files.Exists(kFirstRunMarker);
}

void EditorModel::RecordFileTypeRegistered() {
    m_files.Save(kFirstRunMarker, {});
}

void EditorModel::LoadSettingsFiles() {
    m_programOptions = m_files.Load(kProgramOptionsFile);
    if (m_programOptions.empty()) m_programOptions = {kPreviewShown, kNoProject};

    m_settings.WriteStartDefaults();

    m_recentFolders = m_files.Load(kRecentFoldersFile);
    if (m_recentFolders.empty()) m_recentFolders = {kNoFoldersYet};
    m_firstRun = m_recentFolders[0] == kNoFoldersYet;
    if (m_firstRun) {
        // The first folder recorded then replaces the "Empty" line in the file.
        m_recentFolders.clear();
    } else if (m_recentFolders.size() > kRecentFoldersKept) {
        m_recentFolders.erase(m_recentFolders.begin(), m_recentFolders.end() - kRecentFoldersKept);
    }
}

bool EditorModel::PreviewShownAtStart() const {
    return !m_programOptions.empty() && m_programOptions[0] == kPreviewShown;
}

// The last five, oldest first; folders recorded during the run join at once.
QStringList EditorModel::RecentFolderEntries() const {
    QStringList entries;
    if (m_recentFolders.empty() || m_recentFolders[0] == kHideFolders) return entries;
    const size_t first = m_recentFolders.size() > kRecentFoldersKept
                             ? m_recentFolders.size() - kRecentFoldersKept
                             : 0;
    for (size_t i = first; i < m_recentFolders.size(); ++i)
        entries.push_back(Text(m_recentFolders[i]));
    return entries;
}

QString EditorModel::LoadStartFolder(const QStringList& usualFolders) {
    m_startFolder = m_files.Load(kStartFolderFile);
    if (!m_firstRun && !m_startFolder.empty()) {
        const QString last = Text(m_startFolder[0]);
        // A folder removed since (or a disk no longer mounted) is no place to start in.
        if (last.compare(kDrivesFolder, Qt::CaseInsensitive) == 0 || QFileInfo(last).isDir())
            return last;
    }
    for (const QString& folder : usualFolders)
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return {};
}

std::optional<QString> EditorModel::StartProject(const QStringList& arguments) const {
    if (!arguments.isEmpty()) return arguments.join(' ');
    if (m_programOptions.size() < 2 || m_programOptions[1] == kNoProject) return std::nullopt;
    return Text(m_programOptions[1]);
}

void EditorModel::WriteStartFolder() {
    if (m_startFolder.empty())
        m_startFolder.push_back(Bytes(m_currentFolder));
    else
        m_startFolder[0] = Bytes(m_currentFolder);
    m_files.Save(kStartFolderFile, m_startFolder);
}

void EditorModel::SaveFoldersAtExit() {
    if (!m_currentFolder.isEmpty()) WriteStartFolder();
    // Nothing recorded on a fresh installation: its "Empty" line stays.
    if (!m_recentFolders.empty()) m_files.Save(kRecentFoldersFile, m_recentFolders);
}

void EditorModel::SaveSettingsFiles() {
    WriteStartFolder();

    m_programOptions.clear();
    m_programOptions.push_back(m_previewShown ? kPreviewShown : kPreviewHidden);
    if (!m_openName.isEmpty())
        m_programOptions.push_back(Bytes(m_openName));
    else if (!m_saveName.isEmpty())
        m_programOptions.push_back(Bytes(SavedFile()));
    else
        m_programOptions.push_back(kNoProject);
    m_files.Save(kProgramOptionsFile, m_programOptions);
}

// ---------------------------------------------------------------------------------------
// Picture list

bool EditorModel::RecordRecentFolder() {
    const std::string folder = Bytes(m_currentFolder);
    // The drives list is not a folder to return to.
    if (folder.empty() || m_currentFolder.compare(kDrivesFolder, Qt::CaseInsensitive) == 0)
        return false;
    // A folder gone to again becomes the most recent, so the menu's last five are the
    // folders last used; the "Clear" line stays first.
    const auto known = std::find(m_recentFolders.begin(), m_recentFolders.end(), folder);
    if (known != m_recentFolders.end()) {
        if (known + 1 == m_recentFolders.end()) return false;
        m_recentFolders.erase(known);
    }
    m_recentFolders.push_back(folder);
    m_files.Save(kRecentFoldersFile, m_recentFolders);
    return true;
}

bool EditorModel::VisitFolder(const QString& folder) {
    m_currentFolder = folder;
    // Written at once as well as at exit, so an editor ended by a signal or a crash still
    // opens where the user left it.
    if (!m_currentFolder.isEmpty()) WriteStartFolder();
    return RecordRecentFolder();
}

void EditorModel::ApplyListEdit(const ListEdit& edit, Way way, const ListSelection& selection) {
    const auto& out = way == Way::Forward ? edit.removed : edit.inserted;
    const auto& in = way == Way::Forward ? edit.inserted : edit.removed;
    for (auto entry = out.rbegin(); entry != out.rend(); ++entry)
        m_pictures.erase(m_pictures.begin() + entry->first);
    for (const auto& [row, picture] : in) m_pictures.insert(m_pictures.begin() + row, picture);
    m_selection = selection;
}

void EditorModel::PushListEdit(const QString& text, ListEdit edit, ListSelection selectionAfter) {
    m_history.push(
        new ListEditCommand(*this, text, std::move(edit), m_selection, std::move(selectionAfter)));
}

std::vector<int> EditorModel::AddPictures(const QStringList& fileNames, AddKind) {
    std::vector<int> added;
    ListEdit edit;
    const int first = int(m_pictures.size());
    for (int i = 0; i < fileNames.size(); ++i) {
        if (!codecs::IsPictureExtension(Bytes(fileNames[i]))) continue;
        edit.inserted.emplace_back(first + int(added.size()),
                                   Bytes(m_currentFolder + fileNames[i]));
        added.push_back(i);
    }
    if (added.empty()) return added;
    // Add records the folder before its first picture, Add all after it; either way once,
    // and the recent folders are not part of the undo history.
    RecordRecentFolder();
    // The selection stays where it was: the new pictures come after it.
    PushListEdit(CountedText("Add", added.size()), std::move(edit), m_selection);
    return added;
}

QStringList EditorModel::InsertPictures(const QStringList& paths, int row) {
    if (row < 0 || size_t(row) > m_pictures.size()) row = int(m_pictures.size());
    QStringList skipped;
    ListEdit edit;
    bool fromPaneFolder = false;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (file.isDir() || !codecs::IsPictureExtension(Bytes(file.fileName()))) {
            skipped.push_back(path);
            continue;
        }
        edit.inserted.emplace_back(row + int(edit.inserted.size()), Bytes(path));
        fromPaneFolder = fromPaneFolder ||
                         QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(m_currentFolder);
    }
    if (edit.inserted.empty()) return skipped;
    if (fromPaneFolder) RecordRecentFolder();
    const int count = int(edit.inserted.size());
    PushListEdit(CountedText("Add", size_t(count)), std::move(edit), SelectRange(row, count));
    return skipped;
}

void EditorModel::RemovePictures(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    ListEdit edit;
    for (int row : rows)
        if (row >= 0 && size_t(row) < m_pictures.size())
            edit.removed.emplace_back(row, m_pictures[size_t(row)]);
    if (edit.removed.empty()) return;
    // The focus stays at the place of the first entry removed.
    ListSelection after;
    const int remaining = int(m_pictures.size() - edit.removed.size());
    after.current = remaining > 0 ? std::min(edit.removed.front().first, remaining - 1) : -1;
    const size_t count = edit.removed.size();
    PushListEdit(CountedText("Remove", count), std::move(edit), after);
}

void EditorModel::ClearPictures() {
    if (m_pictures.empty()) return;
    ListEdit edit;
    for (size_t row = 0; row < m_pictures.size(); ++row)
        edit.removed.emplace_back(int(row), m_pictures[row]);
    PushListEdit("Clear Pictures", std::move(edit), {});
}

int EditorModel::MovePicture(int row, MoveDirection direction) {
    const int last = m_movePosition;
    m_movePosition =
        std::clamp(last + (direction == MoveDirection::Up ? 1 : -1), kMoveMin, kMoveMax);
    const int count = int(m_pictures.size());
    if (count < 2 || row < 0 || row >= count) return -1;
    int target = -1;
    if (m_movePosition > last && row > 0) target = row - 1;
    if (m_movePosition < last && row < count - 1) target = row + 1;
    if (target < 0) return -1;

    // The two entries swap their selection with their places; the moved one is focused
    // and selected.
    ListSelection after;
    for (int selected : m_selection.rows)
        after.rows.push_back(selected == row ? target : selected == target ? row : selected);
    after.rows.push_back(target);
    std::sort(after.rows.begin(), after.rows.end());
    after.rows.erase(std::unique(after.rows.begin(), after.rows.end()), after.rows.end());
    after.current = target;

    ListEdit edit;
    edit.removed.emplace_back(row, m_pictures[size_t(row)]);
    edit.inserted.emplace_back(target, m_pictures[size_t(row)]);
    PushListEdit(direction == MoveDirection::Up ? "Move Picture Up" : "Move Picture Down",
                 std::move(edit), std::move(after));
    return target;
}

bool EditorModel::MovePictures(std::vector<int> rows, int row) {
    const int count = int(m_pictures.size());
    if (row < 0 || row > count) row = count;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }),
        rows.end());
    // Where the moved block starts once the entries are taken out.
    const int first =
        row - int(std::count_if(rows.begin(), rows.end(), [row](int r) { return r < row; }));
    const int moved = int(rows.size());
    bool unchanged = true;
    for (int i = 0; i < moved; ++i) unchanged = unchanged && rows[size_t(i)] == first + i;
    if (unchanged) return false;

    ListEdit edit;
    for (int r : rows) edit.removed.emplace_back(r, m_pictures[size_t(r)]);
    for (int i = 0; i < moved; ++i)
        edit.inserted.emplace_back(first + i, m_pictures[size_t(rows[size_t(i)])]);
    PushListEdit(CountedText("Move", size_t(moved)), std::move(edit), SelectRange(first, moved));
    return true;
}

// ---------------------------------------------------------------------------------------
// Options

OptionsSnapshot EditorModel::CurrentOptions() const {
    return {m_settings.Slots(), m_lists.EffectSet(), m_lists.MusicList()};
}

bool EditorModel::RecordOptionsChange(const OptionsSnapshot& before) {
    OptionsSnapshot after = CurrentOptions();
    if (after == before) return false;
    // Named by what changed, so "Undo Change Music" says what it takes back.
    auto slotsEqualBesides = [&](size_t ignored) {
        if (after.settingSlots.size() != before.settingSlots.size()) return false;
        for (size_t slot = 0; slot < after.settingSlots.size(); ++slot)
            if (slot != ignored && after.settingSlots[slot] != before.settingSlots[slot])
                return false;
        return true;
    };
    const bool effects = after.effects != before.effects;
    QString text = "Change Options";
    if (effects && after.music == before.music && after.settingSlots == before.settingSlots)
        text = "Change Effects";
    else if (!effects && slotsEqualBesides(settings::kMusicModeSlot))
        text = "Change Music";  // the music list or whether it plays
    m_history.push(new OptionsCommand(*this, text, before, std::move(after)));
    return true;
}

void EditorModel::ApplyOptions(const OptionsSnapshot& options) {
    settings::ShowSettings restored;
    for (size_t slot = 0; slot < options.settingSlots.size(); ++slot)
        restored.SetSlot(int(slot), options.settingSlots[slot]);
    m_settings = std::move(restored);
    m_lists.SetEffectSet(options.effects);
    m_lists.SetMusicList(options.music);
}

// ---------------------------------------------------------------------------------------
// Project commands

void EditorModel::SetTitles(const QString& projectName) {
    m_projectName = projectName;
    m_caption = kCaptionPrefix + projectName;
    m_applicationTitle = projectName + " - " + kApplicationTitle;
}

void EditorModel::ResetToNewProject() {
    m_projectName.clear();
    m_caption = kCaptionPrefix + kUntitled;
    m_applicationTitle = kApplicationTitle;
    m_settingsBlock.clear();
    m_pictures.clear();
    m_settings.Clear();
    m_settings.WriteStartDefaults();
    m_selection = {};
    // The effect set and the music list stay: a new show starts with the effects last
    // chosen, and the music is off until switched on again.
    // Nothing of the new project is unsaved, and the old project's steps cannot be undone
    // into it.
    m_history.clear();
}

QString EditorModel::ProjectName() const {
    return m_projectName.isEmpty() ? kUntitled : m_projectName;
}

QString EditorModel::SaveQuestion(const QString& before) const {
    return QString("Save the changes to \"%1\" before %2?").arg(ProjectName(), before);
}

// A name typed with the extension is written as it is, so "x.orv" does not become
// "x.orv.orv".
QString EditorModel::SavedFile() const {
    return m_saveName.endsWith(kProjectExtension) ? m_saveName : m_saveName + kProjectExtension;
}

// The project's name in the titles: the file name as chosen, without the extension.
QString EditorModel::NameOfSaveName() const {
    QString name = QFileInfo(m_saveName).fileName();
    if (name.endsWith(kProjectExtension)) name.chop(kProjectExtension.size());
    return name;
}

core::StringList EditorModel::AssembleProject() const {
    return project::BuildSettingsBlock(m_settings, m_pictures, m_lists.EffectSet(),
                                       m_lists.MusicList());
}

bool EditorModel::WriteProject(const QString& path) {
    try {
        project::WriteProjectFile(Bytes(path), m_settingsBlock);
        return true;
    } catch (const std::exception& error) {
        m_dialogs.Inform(m_dialogParent, QString::fromUtf8(error.what()));
        return false;
    }
}

bool EditorModel::AskToSave(const QString& question) {
    switch (m_dialogs.Message(m_dialogParent, question, platform::Buttons::YesNoCancel)) {
        case platform::Button::Yes:
            // A save that did not happen keeps the project rather than losing it.
            return SaveProject();
        case platform::Button::No:
            return true;
        default:
            return false;
    }
}

bool EditorModel::HasUnsavedChanges() const {
    return !m_pictures.empty() && Modified();
}

bool EditorModel::NewProject() {
    // Cancel, or a save that did not happen, keeps the project as it is, names included.
    if (HasUnsavedChanges() && !AskToSave(SaveQuestion("starting a new project"))) return false;
    ResetToNewProject();
    m_saveName.clear();
    m_openName.clear();
    return true;
}

bool EditorModel::OpenProject() {
    // Asked before the dialog, as New and closing do, so no change is lost unasked.
    if (HasUnsavedChanges() && !AskToSave(SaveQuestion("opening another project"))) return false;
    const std::optional<QString> chosen =
        m_dialogs.OpenFile(m_dialogParent, kProjectFilter, m_openName);
    return chosen && LoadProject(*chosen);
}

// Reads into copies first, so a file that is not a project leaves the open project, its
// name and its modified flag as they were.
bool EditorModel::LoadProject(const QString& path) {
    settings::ShowSettings loadedSettings = m_settings;
    core::StringList pictures;
    core::StringList effects = m_lists.EffectSet();
    core::StringList music = m_lists.MusicList();
    try {
        project::ReadProjectFile(Bytes(path), loadedSettings, pictures, effects, music);
    } catch (const std::exception& error) {
        m_dialogs.Inform(m_dialogParent, QString::fromUtf8(error.what()));
        return false;
    }
    m_openName = path;
    m_settings = std::move(loadedSettings);
    m_pictures = std::move(pictures);
    m_selection = {};
    m_lists.SetEffectSet(std::move(effects));
    m_lists.SetMusicList(std::move(music));
    m_history.clear();  // the loaded project is the saved state; nothing before it is undone
    m_saveName.clear();
    // The project's name is the file's name without its last four characters, the
    // extension and its dot; a shorter name leaves nothing.
    QString name = QFileInfo(m_openName).fileName();
    name.chop(4);
    SetTitles(name);
    return true;
}

bool EditorModel::SaveProject() {
    if (m_pictures.empty()) return false;
    m_settingsBlock = AssembleProject();
    if (m_openName.isEmpty() && m_saveName.isEmpty()) {
        std::optional<QString> chosen = m_dialogs.SaveFile(m_dialogParent, kProjectFilter, {});
        if (!chosen) return false;  // nothing written, so the project stays modified
        m_saveName = *chosen;
        SetTitles(NameOfSaveName());
    }
    if (!WriteProject(!m_openName.isEmpty() ? m_openName : SavedFile())) return false;
    m_history.setClean();
    return true;
}

bool EditorModel::SaveProjectAs() {
    m_settingsBlock.clear();
    if (m_pictures.empty()) return false;
    std::optional<QString> chosen = m_dialogs.SaveFile(m_dialogParent, kProjectFilter, {});
    if (!chosen) return false;  // cancelled: the project keeps its name and its modified flag
    m_saveName = *chosen;
    m_settingsBlock = AssembleProject();
    if (!WriteProject(SavedFile())) return false;
    m_history.setClean();
    SetTitles(NameOfSaveName());
    m_openName.clear();
    return true;
}

bool EditorModel::ConfirmClose() {
    if (!HasUnsavedChanges()) return true;
    if (!AskToSave(SaveQuestion("closing"))) return false;
    SaveSettingsFiles();
    return true;
}

}  // namespace app
