/*
 * Drives the editor's main window: it builds the actions, menus, toolbars and panes, passes each
 * user command to the EditorModel, and redraws the widgets from the model. A command that changes
 * the list goes to a model method, which pushes an undo step. The history's indexChanged signal
 * then runs ShowListFromModel, which brings the list and its selection up to date, and
 * cleanChanged runs ShowTitles for the modified marker. The window is also the model's ShowLists,
 * forwarding the effect set and music list to the effect chooser and the options dialog, which the
 * constructor makes only after the model. The start folder and the start project wait for the
 * first window activation.
 */
#include "app/EditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ExportVideoCommand.h"
#include "app/FilePane.h"
#include "app/HelpCommands.h"
#include "app/PictureListViews.h"
#include "app/PreviewPanel.h"
#include "app/ThumbnailDelegate.h"
#include "codecs/Picture.h"
#include "pack/ShowBuilder.h"
#include "platform/Dialogs.h"
#include "platform/FileTypeRegistration.h"
#include "settings/qt/DurationReader.h"
#include "settings/qt/EffectChooser.h"

namespace app {

namespace {

// The picture list's view, in the window's own preferences (not in the settings files,
// whose layout stays as it is).
const QString kThumbnailViewKey = QStringLiteral("PictureList/Thumbnails");

// Converts with toStdString, which gives UTF-8, for the core string lists and the codec checks.
std::string Bytes(const QString& text) {
    return text.toStdString();
}
// The reverse of Bytes, reading the list entries as UTF-8 for the widgets.
QString Text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

}  // namespace

// The model gets this window as its ShowLists before the chooser and dialog behind those lists
// exist, which matches the model's rule not to use `lists` while it is being made.
EditorWindow::EditorWindow(Environment environment, QWidget* parent)
    : QMainWindow(parent),
      m_env(std::move(environment)),
      m_dialogs(*m_env.dialogs),
      m_model(SettingsFiles(m_env.programFolder, m_env.fallbackFolder), m_dialogs,
              static_cast<ShowLists&>(*this), this) {
    // Actions come first because the menus, both toolbars and the panes take them by pointer.
    CreateActions();
    ApplyCommandIcons();
    CreateMenus();
    CreateToolBar();
    CreatePanes();
    ApplyWindowIcons();
    // Must follow CreatePanes and CreateMenus, since it sets the preview and thumbnail toggles and
    // fills the recent-folders menu.
    LoadSettingsFiles();
    UpdateActions();
    // The player window is made once, after the editor's lists and settings exist; every
    // show reuses it.
    m_player = std::make_unique<player::PlayerWindow>(m_dialogs, m_env.musicDevice);
    // So are the options dialog and the effect chooser, which own the effect set and the
    // music list from here on. The chooser comes first: the dialog opens it from "Select".
    m_effectChooser = std::make_unique<settings::EffectChooser>(m_dialogs, this);
    // The dialog edits the model's show settings in place; without a musicLengths provider in the
    // environment it gets null.
    m_options = std::make_unique<settings::OptionsDialog>(
        m_model.EditableSettings(), *m_effectChooser, m_dialogs,
        m_env.musicLengths ? m_env.musicLengths() : nullptr, this);
    m_options->SetProgramFolder(m_model.Files().ProgramFolder());
    m_packDialog = std::make_unique<pack::PackDialog>(m_dialogs, m_env.programFolder, this);
    m_help = std::make_unique<HelpCommands>(m_env.programFolder, m_dialogs, m_env.openUrl, this);
}

EditorWindow::~EditorWindow() = default;

// ---------------------------------------------------------------------------------------
// Building the window

void EditorWindow::CreateActions() {
    // Makes an action owned by the window, sets a shortcut only when one is given, and connects it
    // with the window as context, so the handler is dropped with the window.
    auto make = [this](const QString& text, QKeySequence key, auto handler) {
        auto* action = new QAction(text, this);
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_playAct = make("Play Now!", QKeySequence(Qt::Key_F5), [this] { PlayNow(); });
    m_newAct = make("New ...", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewProject(); });
    m_openAct = make("Open ...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenProject(); });
    m_saveAct = make("Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveProject(); });
    m_saveAsAct = make("Save As ...", QKeySequence(), [this] { SaveProjectAs(); });
    m_exeAct = make("Create EXE-File", QKeySequence(Qt::Key_F9),
                    [this] { PackShow(pack::PackMode::Application); });
    m_saverAct = make("Create Screen Saver", QKeySequence(Qt::Key_F8),
                      [this] { PackShow(pack::PackMode::ScreenSaver); });
    m_exportVideoAct =
        make("Export Video...", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ExportVideo(); });
    m_exitAct = make("Exit", QKeySequence(Qt::Key_F10), [this] { close(); });
    // The stack names the step in the entries' text ("Undo Remove 3 Pictures") and
    // disables them when there is nothing to take back or do again.
    m_undoAct = m_model.History().createUndoAction(this, "Undo");
    // The stack's own actions do not go through `make`, so their shortcuts are set here.
    m_undoAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAct = m_model.History().createRedoAction(this, "Redo");
    m_redoAct->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Every push, undo and redo moves the stack's index, so this one connection redraws the list
    // for all list commands; cleanChanged flips the title's modified marker when a save or an undo
    // reaches the clean state.
    connect(&m_model.History(), &QUndoStack::indexChanged, this, &EditorWindow::ShowListFromModel);
    connect(&m_model.History(), &QUndoStack::cleanChanged, this, &EditorWindow::ShowTitles);
    m_addAct = make("Add", QKeySequence(Qt::Key_Enter), [this] { AddSelected(); });
    // Replaces the single shortcut `make` set, so both the keypad Enter and the main Return key
    // add the selected files.
    m_addAct->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    m_addAllAct = make("Add All", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { AddAll(); });
    m_removeAct = make("Remove", QKeySequence(Qt::Key_Delete), [this] { RemoveSelected(); });
    m_clearAct =
        make("Clear", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { ClearPictures(); });
    m_optionsAct = make("Options", QKeySequence(Qt::CTRL | Qt::Key_P),
                        [this] { ShowOptions(settings::OptionsDialog::Page::Main); });
    m_musicAct = make("Add Music", QKeySequence(Qt::CTRL | Qt::Key_M),
                      [this] { ShowOptions(settings::OptionsDialog::Page::Music); });
    // The web entries and the support address had no real addresses; they open the
    // manual's matching pages.
    m_texturesAct =
        make("Download New Textures", QKeySequence(), [this] { m_help->ShowTextures(); });
    // Both this entry and Help open the manual's page.
    m_webAct = make("Pictavo Pro on the Web", QKeySequence(), [this] { m_help->ShowManual(); });
    m_helpAct = make("Help", QKeySequence(Qt::Key_F1), [this] { m_help->ShowManual(); });
    m_supportAct = make("Technical Support", QKeySequence(Qt::CTRL | Qt::Key_F1),
                        [this] { m_help->ShowSupport(); });
    m_aboutAct = make("About", QKeySequence(), [this] { m_help->ShowAbout(); });
}

// The Recent Folders submenu is created empty here; BuildRecentFolders fills it once the settings
// files are read.
void EditorWindow::CreateMenus() {
    QMenu* project = menuBar()->addMenu("Project");
    project->addAction(m_playAct);
    project->setDefaultAction(m_playAct);
    project->addSeparator();
    project->addAction(m_newAct);
    project->addAction(m_openAct);
    project->addAction(m_saveAct);
    project->addAction(m_saveAsAct);
    m_recentMenu = project->addMenu("Recent Folders");
    project->addSeparator();
    project->addAction(m_exeAct);
    project->addAction(m_saverAct);
    project->addAction(m_exportVideoAct);
    project->addAction(m_exitAct);

    QMenu* edit = menuBar()->addMenu("Edit");
    edit->addAction(m_undoAct);
    edit->addAction(m_redoAct);

    QMenu* pictures = menuBar()->addMenu("Pictures");
    pictures->addAction(m_addAct);
    pictures->addAction(m_addAllAct);
    pictures->addSeparator();
    pictures->addAction(m_removeAct);
    pictures->addAction(m_clearAct);

    QMenu* options = menuBar()->addMenu("Options");
    options->addAction(m_optionsAct);
    options->addAction(m_musicAct);

    QMenu* web = menuBar()->addMenu("Web");
    web->addAction(m_texturesAct);
    web->addAction(m_webAct);

    QMenu* help = menuBar()->addMenu("Help");
    help->addAction(m_helpAct);
    help->addAction(m_supportAct);
    help->addSeparator();
    help->addAction(m_aboutAct);
}

// Buttons are added as widgets rather than plain actions so each can carry its own caption;
// setDefaultAction links the button's trigger and enabled state to the action, and the caption is
// set after it because setDefaultAction takes the action's text.
void EditorWindow::CreateToolBar() {
    QToolBar* bar = addToolBar("Commands");
    bar->setObjectName("CommandBar");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [bar](QAction* action, const QString& caption) {
        auto* tool = new QToolButton(bar);
        tool->setDefaultAction(action);
        tool->setText(caption);  // the toolbar captions differ from the menu's
        bar->addWidget(tool);
    };
    button(m_playAct, "Play Now!");
    button(m_exeAct, "Make EXE");
    bar->addSeparator();
    button(m_newAct, "New Project");
    button(m_openAct, "Open");
    button(m_saveAct, "Save");
    bar->addSeparator();
    button(m_optionsAct, "Options");
    button(m_musicAct, "Music");
    button(m_helpAct, "Help");
}

// Builds the file pane on the left, and on the right a toolbar, the preview and the two list views
// stacked on one shared model.
void EditorWindow::CreatePanes() {
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);

    m_filePane = new FilePane(m_mainSplitter);
    connect(m_filePane, &FilePane::FileClicked, this, &EditorWindow::PreviewBrowsedFile);
    connect(m_filePane, &FilePane::ItemDoubleClicked, this, [this] { AddSelected(); });
    // Every folder the user goes to joins the recent folders at once; the start folder
    // chosen before the first activation ends is not one the user went to.
    // A reload of the folder shown (another mask, hidden files shown) is no change, but
    // its items are new and are dimmed again.
    connect(m_filePane, &FilePane::FolderChanged, this, [this](const QString& folder) {
        // Dimming runs before the same-folder check, because a reload of the same folder makes new
        // items that need marking again.
        UpdateDimming();
        if (folder == m_model.CurrentFolder()) return;
        // Before the first activation the folder only becomes the current one, so the start folder
        // chosen by OnFirstShow, or the root set below, never enters the recent folders.
        if (!m_activated)
            m_model.SetCurrentFolder(folder);
        else if (m_model.VisitFolder(folder))
            BuildRecentFolders();
    });
    // Seeds the model's current folder so the first FolderChanged has something to compare with.
    m_model.SetCurrentFolder(m_filePane->Folder());
    m_mainSplitter->addWidget(m_filePane);

    auto* right = new QWidget(m_mainSplitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);

    auto* listBar = new QToolBar(right);
    listBar->setObjectName("PictureListBar");
    listBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto listButton = [listBar](QAction* action, const QString& caption) {
        auto* tool = new QToolButton(listBar);
        tool->setDefaultAction(action);
        tool->setText(caption);
        listBar->addWidget(tool);
    };
    listButton(m_addAct, "Add");
    listButton(m_addAllAct, "Add all");
    listButton(m_removeAct, "Remove");
    listButton(m_clearAct, "Clear");
    listBar->addSeparator();
    m_previewToggle = new QToolButton(listBar);
    m_previewToggle->setText("Preview");
    m_previewToggle->setCheckable(true);
    connect(m_previewToggle, &QToolButton::toggled, this, &EditorWindow::SetPreviewVisible);
    listBar->addWidget(m_previewToggle);
    m_thumbnailToggle = new QToolButton(listBar);
    m_thumbnailToggle->setObjectName("ThumbnailToggle");
    m_thumbnailToggle->setText("Thumbnails");
    m_thumbnailToggle->setToolTip("Show the pictures as thumbnails or as a list");
    m_thumbnailToggle->setCheckable(true);
    connect(m_thumbnailToggle, &QToolButton::toggled, this, &EditorWindow::SetThumbnailView);
    listBar->addWidget(m_thumbnailToggle);
    listBar->addSeparator();
    auto* up = new QToolButton(listBar);
    up->setArrowType(Qt::UpArrow);
    up->setToolTip("Move the picture up");
    connect(up, &QToolButton::clicked, this, [this] { MovePicture(MoveDirection::Up); });
    listBar->addWidget(up);
    auto* down = new QToolButton(listBar);
    down->setArrowType(Qt::DownArrow);
    down->setToolTip("Move the picture down");
    connect(down, &QToolButton::clicked, this, [this] { MovePicture(MoveDirection::Down); });
    listBar->addWidget(down);
    rightLayout->addWidget(listBar);

    m_rightSplitter = new QSplitter(Qt::Vertical, right);
    m_previewPanel = new PreviewPanel(
        m_rightSplitter, [this](const QString& message) { m_dialogs.Inform(this, message); });
    m_rightSplitter->addWidget(m_previewPanel);

    auto* listView = new PictureListView(m_rightSplitter);
    // Drops on the list view, from inside the list or from outside, all go to DropOnList with the
    // target row.
    listView->onDrop = [this](const QMimeData& dropped, int row) { DropOnList(dropped, row); };
    m_pictureList = listView;
    m_pictureList->setObjectName("PictureList");
    m_pictureList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_pictureList, &QListWidget::itemClicked, this, [this] { PreviewListSelection(); });
    connect(m_pictureList, &QListWidget::itemSelectionChanged, this, &EditorWindow::UpdateActions);
    // The model keeps the selection the user makes, so a step records what it was.
    auto noteSelection = [this] {
        if (!m_applyingSelection) m_model.SetSelection(ShownSelection());
    };
    connect(m_pictureList, &QListWidget::itemSelectionChanged, this, noteSelection);
    connect(m_pictureList, &QListWidget::currentRowChanged, this, noteSelection);

    auto* grid = new PictureGridView(m_rightSplitter);
    grid->setObjectName("PictureGrid");
    // The grid shares the list's model and selection model, so both views show the same entries
    // and selection and switching views loses neither.
    grid->setModel(m_pictureList->model());
    grid->setSelectionModel(m_pictureList->selectionModel());
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setViewMode(QListView::IconMode);
    grid->setMovement(QListView::Static);
    grid->setResizeMode(QListView::Adjust);
    grid->setWrapping(true);
    grid->setUniformItemSizes(true);
    grid->setDragDropMode(QAbstractItemView::DragDrop);
    grid->viewport()->setAcceptDrops(true);  // the icon mode took it back
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate draws from the file pane's thumbnail store, and the grid's cell size comes from
    // it, so the uniform cells fit what it paints.
    auto* thumbnails = new ThumbnailDelegate(m_filePane->Thumbnails(), grid->viewport());
    grid->setItemDelegate(thumbnails);
    grid->setGridSize(thumbnails->CellSize());
    grid->onDrop = [this](const QMimeData& dropped, int row) { DropOnList(dropped, row); };
    connect(grid, &QListView::clicked, this, [this] { PreviewListSelection(); });
    m_pictureGrid = grid;

    // Index 0 is the text list and index 1 the grid; ThumbnailViewShown tells them apart by the
    // current widget.
    m_listViews = new QStackedWidget(m_rightSplitter);
    m_listViews->addWidget(m_pictureList);
    m_listViews->addWidget(m_pictureGrid);
    m_rightSplitter->addWidget(m_listViews);
    // A starting height of 282 pixels for the preview and 200 for the list; only the list takes
    // extra height.
    m_rightSplitter->setSizes({282, 200});
    m_rightSplitter->setStretchFactor(0, 0);  // the preview keeps its height, the list grows
    m_rightSplitter->setStretchFactor(1, 1);
    rightLayout->addWidget(m_rightSplitter, 1);

    m_mainSplitter->addWidget(right);
    // 321 plus 484 gives the 805-pixel width that LoadSettingsFiles sets with resize(805, 524);
    // extra width goes to the right side.
    m_mainSplitter->setSizes({321, 484});
    m_mainSplitter->setStretchFactor(1, 1);
    setCentralWidget(m_mainSplitter);

    m_statusPanel = new QLabel("Use double click in order to add pictures", this);
    statusBar()->addWidget(m_statusPanel, 1);
    // A change to the root that the pane reports comes before the window is activated, so it is
    // not recorded as a recent folder.
    SetPaneFolder(QDir::rootPath());  // until the first activation chooses the start folder
}

// The one place where commands are enabled: those that act on the pictures need some.
void EditorWindow::UpdateActions() {
    // Play, Save, Save As, Remove and Clear need at least one picture. isVisibleTo is used so the
    // toggle is right even before the window is shown.
    const bool any = m_pictureList->count() > 0;
    m_removeAct->setEnabled(any);
    m_clearAct->setEnabled(any);
    m_saveAct->setEnabled(any);
    m_saveAsAct->setEnabled(any);
    m_playAct->setEnabled(any);
    m_previewToggle->setChecked(m_previewPanel->isVisibleTo(this));
}

// ---------------------------------------------------------------------------------------
// Start-up and settings files

void EditorWindow::LoadSettingsFiles() {
    ShowTitles();
    resize(805, 524);

    // The marker file the model checks is written only after a registration that succeeds, so a
    // failed one is tried again next time.
    if (!m_model.FileTypeRegistered()) {
        // A registration that fails is tried again at the next start; it never stops us.
        if (platform::RegisterProjectFileType(m_env.executable, m_env.dataHome))
            m_model.RecordFileTypeRegistered();
    }
    m_model.LoadSettingsFiles();
    SetPreviewVisible(m_model.PreviewShownAtStart());
    // The thumbnail view comes from QSettings and defaults to the text list when it was never
    // stored.
    SetThumbnailView(QSettings().value(kThumbnailViewKey, false).toBool());
    BuildRecentFolders();
}

void EditorWindow::BuildRecentFolders() {
    // Cleared first, so each rebuild after VisitFolder replaces the entries rather than adding to
    // them.
    m_recentMenu->clear();
    const QStringList folders = m_model.RecentFolderEntries();
    if (folders.isEmpty()) {
        // Without folders to offer the menu still shows one entry, which does nothing.
        m_recentMenu->addAction("Empty");
        return;
    }
    for (const QString& folder : folders) {
        QAction* entry = m_recentMenu->addAction(folder);
        // The folder is captured by value, so each entry opens its own folder after the list it
        // came from is gone.
        connect(entry, &QAction::triggered, this, [this, folder] { SetPaneFolder(folder); });
    }
}

// Runs on every activation, but the flag makes only the first one do anything. The flag is set
// after the start folder is applied, so that folder is not counted as a visit.
void EditorWindow::OnFirstShow() {
    if (m_activated) return;
    const QString startFolder =
        m_model.LoadStartFolder({m_env.picturesFolder, m_env.documentsFolder, m_env.homeFolder});
    if (!startFolder.isEmpty()) SetPaneFolder(startFolder);
    m_activated = true;

    const std::optional<QString> start = m_model.StartProject(m_env.arguments);
    if (!start) return;
    // ShowProject runs even when loading fails, so the counter and titles still reflect the model.
    if (m_model.LoadProject(*start)) ShowLoadedPictures();
    ShowProject();
}

bool EditorWindow::event(QEvent* event) {
    // The base class still gets every event, activation included.
    if (event->type() == QEvent::WindowActivate) OnFirstShow();
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------------------
// Showing the model

// Qt's "[*]" placeholder shows "*" after the caption while the project has unsaved changes.
void EditorWindow::ShowTitles() {
    setWindowTitle(m_model.Caption() + "[*]");
    setWindowModified(m_model.Modified());
    setWindowIconText(m_model.ApplicationTitle());
}

// After every command that can change the pictures, and so the modified flag.
void EditorWindow::UpdateCounter() {
    // For example, three entries show "Counter: 3". UpdateCounter also runs ShowTitles and
    // UpdateActions, so callers need not.
    m_statusPanel->setText(QString("Counter: %1").arg(m_pictureList->count()));
    ShowTitles();
    UpdateActions();
}

// After the model was reset to a new project.
void EditorWindow::ShowNewProject() {
    ClearPreview();
    ShowListFromModel();
}

// After the model loaded a project: its pictures replace the list's.
void EditorWindow::ShowLoadedPictures() {
    ClearPreview();
    ShowListFromModel();
}

// The list is rebuilt only when a row's text or the count differs from the model. A step that does
// not touch the pictures, such as an options step, only puts back the selection. An undone move of
// two entries keeps the count but changes texts, so it rebuilds.
void EditorWindow::ShowListFromModel() {
    const core::StringList& pictures = m_model.Pictures();
    bool same = m_pictureList->count() == int(pictures.size());
    for (int row = 0; same && row < m_pictureList->count(); ++row)
        same = m_pictureList->item(row)->text() == Text(pictures[size_t(row)]);
    {
        // std::exchange keeps the outer value, so a nested call cannot switch the guard off too
        // early.
        const bool wasApplying = std::exchange(m_applyingSelection, true);
        if (!same) {
            // The view stays where the user scrolled to.
            const int scrolled = m_pictureList->verticalScrollBar()->value();
            m_pictureList->clear();
            QStringList texts;
            for (const std::string& picture : pictures) texts.push_back(Text(picture));
            m_pictureList->addItems(texts);
            m_pictureList->verticalScrollBar()->setValue(scrolled);
        }
        // Runs whether or not the rows were rebuilt, because undo and redo put back the selection
        // that was saved with the step.
        ApplySelection(m_model.Selection());
        m_applyingSelection = wasApplying;
    }
    UpdateDimming();
    UpdateCounter();
}

// Rows and current row are checked against the list's size. For example, {rows {1,5}, current 5}
// on a four-row list gives no current item and selects only row 1. NoUpdate moves the focus
// without selecting, and ClearAndSelect replaces any old selection.
void EditorWindow::ApplySelection(const ListSelection& selection) {
    QItemSelectionModel* model = m_pictureList->selectionModel();
    const int count = m_pictureList->count();
    const QModelIndex current = selection.current >= 0 && selection.current < count
                                    ? m_pictureList->model()->index(selection.current, 0)
                                    : QModelIndex();
    model->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    QItemSelection rows;
    for (int row : selection.rows)
        if (row >= 0 && row < count) {
            const QModelIndex index = m_pictureList->model()->index(row, 0);
            rows.select(index, index);
        }
    model->select(rows, QItemSelectionModel::ClearAndSelect);
}

// selectedIndexes comes in no fixed order, so sorting keeps the ascending rule of ListSelection
// and lets two equal selections compare equal.
ListSelection EditorWindow::ShownSelection() const {
    ListSelection selection;
    for (const QModelIndex& index : m_pictureList->selectionModel()->selectedIndexes())
        selection.rows.push_back(index.row());
    std::sort(selection.rows.begin(), selection.rows.end());
    selection.current = m_pictureList->currentRow();
    return selection;
}

void EditorWindow::UpdateDimming() {
    QSet<QString> inShow;
    for (const std::string& picture : m_model.Pictures())
        inShow.insert(QDir::cleanPath(Text(picture)));
    m_filePane->SetCutPaths(inShow);
}

// After an attempt to load a project: the counter, the titles and the first picture.
void EditorWindow::ShowProject() {
    UpdateCounter();
    ShowTitles();
    if (m_pictureList->count() > 0) {
        m_pictureList->setCurrentRow(0);
        PreviewListSelection();
    }
}

// ---------------------------------------------------------------------------------------
// Browser and preview

QString EditorWindow::PaneFolder() const {
    return m_filePane->Folder();
}

void EditorWindow::SetPaneFolder(const QString& folder) {
    m_filePane->SetFolder(folder);
}

bool EditorWindow::PreviewShown() const {
    return m_previewPanel->isVisibleTo(this);
}

// The model keeps the state for SOPT.lst. The toggle is set only when it differs, since its
// toggled signal leads back here.
void EditorWindow::SetPreviewVisible(bool shown) {
    m_previewPanel->setVisible(shown);
    m_model.SetPreviewShown(shown);
    if (m_previewToggle->isChecked() != shown) m_previewToggle->setChecked(shown);
}

bool EditorWindow::ThumbnailViewShown() const {
    return m_listViews->currentWidget() == m_pictureGrid;
}

// The toggle is synced before the early return so it agrees even when the view stays. Focus moves
// with the switch, and each real switch is stored in QSettings for the next start.
void EditorWindow::SetThumbnailView(bool thumbnails) {
    QAbstractItemView* shown =
        thumbnails ? static_cast<QAbstractItemView*>(m_pictureGrid) : m_pictureList;
    if (m_thumbnailToggle->isChecked() != thumbnails) m_thumbnailToggle->setChecked(thumbnails);
    if (m_listViews->currentWidget() == shown) return;
    const bool focused = m_listViews->currentWidget()->hasFocus();
    m_listViews->setCurrentWidget(shown);
    // The same entries stay selected; the focused one stays in sight.
    if (shown->currentIndex().isValid()) shown->scrollTo(shown->currentIndex());
    if (focused) shown->setFocus();
    QSettings().setValue(kThumbnailViewKey, thumbnails);
}

// m_previewPath follows only pictures that loaded and have a valid size, so it names what the
// panel really shows.
void EditorWindow::ShowPreview(const QString& path) {
    m_previewPanel->ShowPicture(path);
    // A picture that cannot be read keeps what the image showed before.
    if (m_previewPanel->Image()->HasPicture() && m_previewPanel->PictureSize().isValid())
        m_previewPath = path;
}

void EditorWindow::ClearPreview() {
    m_previewPath.clear();
    m_previewPanel->Clear();
}

void EditorWindow::PreviewBrowsedFile(const QString& path) {
    // The list's selection is cleared so it no longer seems to match the preview; files without a
    // picture extension, or a hidden preview, stop here.
    m_pictureList->clearSelection();
    if (!PreviewShown() || !codecs::IsPictureExtension(Bytes(QFileInfo(path).fileName()))) return;
    ShowPreview(path);
}

void EditorWindow::PreviewListSelection() {
    // The focused item is shown, and the list must have some selection.
    if (m_pictureList->selectedItems().isEmpty() || !PreviewShown()) return;
    if (QListWidgetItem* focused = m_pictureList->currentItem()) ShowPreview(focused->text());
}

// ---------------------------------------------------------------------------------------
// Picture list

QStringList EditorWindow::Pictures() const {
    QStringList pictures;
    for (int i = 0; i < m_pictureList->count(); ++i)
        pictures.push_back(m_pictureList->item(i)->text());
    return pictures;
}

QString EditorWindow::StatusText() const {
    return m_statusPanel->text();
}

void EditorWindow::AddPictures(const QStringList& paths, AddKind kind) {
    QStringList names;
    // The model takes names within the current folder, so the paths are cut down to file names.
    for (const QString& path : paths) names.push_back(QFileInfo(path).fileName());
    m_model.AddPictures(names, kind);  // the history's signal shows the new entries
    // With nothing in the preview, the first picture of the list is shown.
    if (m_pictureList->count() > 0 && !m_previewPanel->Image()->HasPicture()) {
        m_pictureList->setCurrentRow(0);
        PreviewListSelection();
    }
    UpdateCounter();
}

void EditorWindow::AddSelected() {
    AddPictures(m_filePane->SelectedFiles(), AddKind::Selected);
}

void EditorWindow::AddAll() {
    AddPictures(m_filePane->AllFiles(), AddKind::All);
}

void EditorWindow::RemoveSelected() {
    // Collects the selected rows in ascending order; the model accepts any order, and with none
    // selected it makes no step.
    std::vector<int> rows;
    for (int i = 0; i < m_pictureList->count(); ++i)
        if (m_pictureList->item(i)->isSelected()) rows.push_back(i);
    m_model.RemovePictures(rows);
    UpdateCounter();
}

void EditorWindow::ClearPictures() {
    m_model.ClearPictures();
    UpdateCounter();
    // After Clear nothing in the list is left to preview.
    ClearPreview();
}

void EditorWindow::MovePicture(MoveDirection direction) {
    // currentRow is -1 with no focused entry, which the model treats as no move.
    m_model.MovePicture(m_pictureList->currentRow(), direction);
}

void EditorWindow::DropOnList(const QMimeData& dropped, int row) {
    // Dragged data that yields rows of this list's own model is a reorder. Anything else is
    // treated as files dropped from outside.
    if (const std::optional<std::vector<int>> rows =
            DraggedPictureRows(dropped, m_pictureList->model())) {
        m_model.MovePictures(*rows, row);
        return;
    }
    QStringList paths;
    QStringList skipped;
    for (const QUrl& url : dropped.urls()) {
        // Only local files can be added; other URLs are reported by their display text.
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile());
        else
            skipped.push_back(url.toDisplayString());
    }
    // Entries the model rejects, such as folders and non-pictures, are reported by file name,
    // after cleanPath removes a trailing slash that would leave a folder's name empty.
    for (const QString& path : m_model.InsertPictures(paths, row))
        skipped.push_back(QFileInfo(QDir::cleanPath(path)).fileName());
    if (m_pictureList->count() > 0 && !m_previewPanel->Image()->HasPicture())
        PreviewListSelection();
    UpdateCounter();
    if (skipped.isEmpty()) return;
    // One message for the whole drop, naming what was left out (the first few of many).
    constexpr int kNamed = 10;
    // At most ten names are listed. For example, 13 skipped gives ten names and "and 3 more".
    QString names = QStringList(skipped.mid(0, kNamed)).join('\n');
    if (skipped.size() > kNamed) names += QString("\nand %1 more").arg(skipped.size() - kNamed);
    m_dialogs.Inform(this, QString("Only BMP, JPEG and GIF pictures on this computer can be "
                                   "added. Not added:\n%1")
                               .arg(names));
}

// These reach the history directly; its indexChanged signal redraws the list.
void EditorWindow::Undo() {
    m_model.History().undo();
}

void EditorWindow::Redo() {
    m_model.History().redo();
}

// The show gets its own copies of the pictures, settings, effect set and music, and the player
// window made in the constructor plays it.
void EditorWindow::PlayNow() {
    player::ShowInput show;
    show.Pictures = m_model.Pictures();
    show.Settings = m_model.Settings();
    show.EffectSet = m_model.Effects();
    show.Music = m_model.MusicList();
    m_player->StartShow(show);
}

void EditorWindow::PackShow(pack::PackMode mode) {
    // An empty list is refused before any save question.
    if (m_model.Pictures().empty()) {
        m_dialogs.Inform(this, "Add pictures to the show before packing it.");
        return;
    }
    // The show packed is the one just saved: its settings block is what the save wrote.
    if (!SaveProject()) return;
    m_packDialog->SetShow(pack::FindShowPlayer(Bytes(m_env.programFolder)),
                          m_model.SettingsBlock());
    // "Pictavo1" is proposed in the program's folder; where the settings files cannot be
    // kept there (an installed program), it goes beside the project just saved.
    const SettingsFiles& files = m_model.Files();
    // When the settings files are written in the program's folder, that folder is proposed;
    // otherwise it is the folder of the save name, with a trailing slash.
    m_packDialog->SetDefaultFolder(files.WriteFolder() == files.ProgramFolder()
                                       ? files.ProgramFolder()
                                       : QFileInfo(m_model.SaveName()).absolutePath() +
                                             QLatin1Char('/'));
    m_packDialog->SetMode(mode);
    m_packDialog->exec();
}

void EditorWindow::ExportVideo() {
    // Made on first use, with the window as parent, and reused after that.
    if (!m_exportVideo) m_exportVideo = new ExportVideoCommand(m_dialogs, this);
    video::ShowToExport show;
    show.Pictures = m_model.Pictures();
    show.Settings = m_model.Settings();
    show.EffectSet = m_model.Effects();
    show.Music = m_model.MusicList();
    // Offered beside the project, named after it; a new show goes to the documents folder.
    const QString project = m_model.SaveName().isEmpty() ? m_model.OpenName() : m_model.SaveName();
    const QFileInfo info(project);
    const QString suggested =
        project.isEmpty()
            ? QDir(m_env.documentsFolder.isEmpty() ? QDir::homePath() : m_env.documentsFolder)
                  .filePath(QStringLiteral("Show.mp4"))
            : info.dir().filePath(info.completeBaseName() + QStringLiteral(".mp4"));
    m_exportVideo->Run(std::move(show), suggested);
}

void EditorWindow::NotAvailable(const QString& what) {
    // For example, what = "Burning" gives "Burning is not available yet."
    m_dialogs.Inform(this, what + " is not available yet.");
}

// ---------------------------------------------------------------------------------------
// Options, effect set and music

void EditorWindow::ShowOptions(settings::OptionsDialog::Page page) {
    // The snapshot is taken before the dialog opens so RecordOptionsChange can compare against it
    // afterwards.
    const OptionsSnapshot before = m_model.CurrentOptions();
    m_options->SetPictureCount(int(m_model.Pictures().size()));
    // The viewer mask is applied to the pane only when Open reports that the dialog was accepted.
    if (m_options->Open(page)) m_filePane->SetMask(m_options->ViewerMask());
    // Whatever the dialog changed, "OK" or not (the music list is edited in place), is one
    // step; a visit that changed nothing leaves the project unmodified.
    m_model.RecordOptionsChange(before);
    ShowTitles();
}

// These four make up the ShowLists interface the model uses. The effect set lives in the chooser
// and the music list in the options dialog.
const core::StringList& EditorWindow::EffectSet() const {
    return m_effectChooser->EffectSet();
}

void EditorWindow::SetEffectSet(core::StringList set) {
    m_effectChooser->SetEffectSet(std::move(set));
}

const core::StringList& EditorWindow::MusicList() const {
    return m_options->MusicList();
}

void EditorWindow::SetMusicList(core::StringList paths) {
    m_options->SetMusicList(std::move(paths));
}

// ---------------------------------------------------------------------------------------
// Project commands

void EditorWindow::NewProject() {
    // The titles are refreshed even when the user cancels.
    if (m_model.NewProject()) ShowNewProject();
    ShowTitles();
}

void EditorWindow::OpenProject() {
    // ShowProject runs even when nothing loads, which refreshes the counter and titles.
    if (m_model.OpenProject()) ShowLoadedPictures();
    ShowProject();
}

bool EditorWindow::SaveProject() {
    // Returns whether the file was written, which PackShow depends on.
    const bool written = m_model.SaveProject();
    ShowTitles();
    return written;
}

void EditorWindow::SaveProjectAs() {
    m_model.SaveProjectAs();
    ShowTitles();
}

bool EditorWindow::ConfirmClose() {
    const bool mayClose = m_model.ConfirmClose();
    ShowTitles();
    return mayClose;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open. The folder lists are written only once the close
    // goes ahead.
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    m_model.SaveFoldersAtExit();
    event->accept();
}

}  // namespace app
