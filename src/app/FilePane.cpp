/*
 * A file browser pane with a toolbar (Up, Home, Pictures, a drive box), an editable path bar with
 * an error label, and a list showing either the folders and mask-matching files of one folder or
 * the mounted volumes under the kDrives name. Every navigation goes through SetFolder or GoTo and
 * ends in Load. Load rebuilds the list, records the file items by path in m_files, syncs the drive
 * box and path bar, asks the Thumbnailer for all file thumbnails and emits FolderChanged.
 * Thumbnails come back through ShowThumbnail, and visible rows are prioritized on scroll and
 * resize. Each item keeps its path, kind, cut flag and thumbnail flag in data roles, and cut items
 * are drawn dimmed.
 */
#include "app/FilePane.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/PictureListViews.h"
#include "app/Thumbnailer.h"
#include "codecs/Picture.h"

namespace app {

namespace {

// Item data roles. The path role holds folders with a trailing '/' and files without one, and the
// kind role stores ItemKind as an int.
constexpr int kPathRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kCutRole = Qt::UserRole + 2;
constexpr int kThumbnailRole = Qt::UserRole + 3;  // true once its thumbnail has arrived

// The icon side in logical pixels. At a device ratio of 2 the square images are 64 pixels wide.
constexpr int kThumbnailSide = 32;
const QString kShowHiddenKey = QStringLiteral("FilePane/ShowHidden");

enum class ItemKind { Folder, File, Drive };

// The comparison ignores case, so typing the drives name in any letter case opens the volume list.
bool IsDrives(const QString& folder) {
    return folder.toUpper() == FilePane::kDrives.toUpper();
}

// Folder paths in the pane end in '/' ("/home/a" becomes "/home/a/"), so m_folder plus a relative
// name forms a path and equal folders compare equal.
QString WithSeparator(QString folder) {
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

ItemKind KindOf(const QListWidgetItem* item) {
    return static_cast<ItemKind>(item->data(kKindRole).toInt());
}

QString PathOf(const QListWidgetItem* item) {
    return item->data(kPathRole).toString();
}

// Draws items in the cut state as the style draws disabled ones: dimmed text and icon.
class CutStateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(kCutRole).toBool()) {
            option->state &= ~QStyle::State_Enabled;
            option->palette.setCurrentColorGroup(QPalette::Disabled);
        }
    }
};

// The mounted volumes a user can browse, by root path.
QList<QStorageInfo> Volumes() {
    // Volumes that are invalid or not ready are left out. Sorting by root path gives the list and
    // the drive box the same order each time.
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) volumes.append(volume);
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    return volumes;
}

// A root "/media/usb" named "USB" shows as "/media/usb (USB)". Without a name, or with a name
// equal to the root, only the root is shown.
QString VolumeCaption(const QStorageInfo& volume) {
    const QString name = volume.displayName();
    if (name.isEmpty() || name == volume.rootPath()) return volume.rootPath();
    return QStringLiteral("%1 (%2)").arg(volume.rootPath(), name);
}

// A square icon with the thumbnail scaled to fit in its middle, made at the screen's
// device pixels (`ratio` per logical pixel) so it stays sharp on a high-density screen.
QIcon SquareIcon(const QImage& thumbnail, qreal ratio) {
    // At a ratio of 1.5 the side is 48. A 200 x 100 thumbnail scales to 48 x 24 and is drawn 12
    // pixels down. Thumbnails already small enough are not enlarged.
    const int side = qRound(kThumbnailSide * ratio);
    const QImage scaled =
        thumbnail.width() <= side && thumbnail.height() <= side
            ? thumbnail
            : thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    painter.end();
    // With the ratio set, the image counts as 32 logical pixels, matching the list's icon size.
    square.setDevicePixelRatio(ratio);
    return QIcon(QPixmap::fromImage(square));
}

QString ExistingFolder(const QString& folder) {
    // Returns an empty string for a missing or non-folder path, which callers such as GoToPictures
    // treat as no folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return WithSeparator(QDir::cleanPath(folder));
}

}  // namespace

QString FilePane::DefaultMask() {
    QStringList patterns;
    // Produces one "*.EXT" pattern per picture extension joined by ';'. QDir name filters ignore
    // case unless QDir::CaseSensitive is set, which Load never does.
    for (std::string_view extension : codecs::kPictureExtensions)
        patterns.push_back("*." +
                           QString::fromLatin1(extension.data(), extension.size()).toUpper());
    return patterns.join(';');
}

FilePane::FilePane(QWidget* parent) : QWidget(parent) {
    setObjectName("FilePane");
    auto* toolBar = new QWidget(this);
    toolBar->setObjectName("BrowserBar");
    auto button = [toolBar](const char* name, const QString& text, QStyle::StandardPixmap icon,
                            const QString& tip) {
        auto* tool = new QToolButton(toolBar);
        tool->setObjectName(name);
        tool->setText(text);
        tool->setIcon(toolBar->style()->standardIcon(icon));
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool->setToolTip(tip);
        return tool;
    };
    m_up = button("UpButton", tr("Up"), QStyle::SP_FileDialogToParent, tr("The parent folder"));
    m_home = button("HomeButton", tr("Home"), QStyle::SP_DirHomeIcon, tr("Your home folder"));
    m_pictures =
        button("PicturesButton", tr("Pictures"), QStyle::SP_DirIcon, tr("Your Pictures folder"));
    m_driveBox = new QComboBox(toolBar);
    m_driveBox->setObjectName("DriveBox");
    m_driveBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The drive box takes the rest of the toolbar's width.
    auto* toolLayout = new QHBoxLayout(toolBar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(2);
    toolLayout->addWidget(m_up);
    toolLayout->addWidget(m_home);
    toolLayout->addWidget(m_pictures);
    toolLayout->addWidget(m_driveBox);

    m_pathBar = new QLineEdit(this);
    m_pathBar->setObjectName("PathBar");
    m_pathBar->setToolTip(
        tr("The folder shown. Type or paste a folder and press Enter to go there."));
    // The filter takes Enter and Escape away from window shortcuts and restores the path on focus
    // loss (see eventFilter).
    m_pathBar->installEventFilter(this);
    m_message = new QLabel(this);
    m_message->setObjectName("PathMessage");
    m_message->setWordWrap(true);
    m_message->setStyleSheet("QLabel { color: #b00020; }");
    m_message->hide();

    auto* list = new FileDragList(this);
    // Drags carry only selected files. Folders and drives are left out.
    list->draggedFiles = [this] { return SelectedFiles(); };
    m_list = list;
    m_list->setObjectName("FileList");
    m_list->setDragDropMode(QAbstractItemView::DragOnly);  // into the picture list
    m_list->setViewMode(QListView::ListMode);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    m_list->setItemDelegate(new CutStateDelegate(m_list));
    // The viewport filter handles Resize, to prioritize thumbnails, and left-button release, to
    // report clicks.
    m_list->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    layout->addWidget(m_pathBar);
    layout->addWidget(m_message);
    layout->addWidget(m_list, 1);

    // The setting is read once here and defaults to hidden files not shown.
    m_showHidden = QSettings().value(kShowHiddenKey, false).toBool();
    m_showHiddenAct = new QAction(tr("Show Hidden Files"), this);
    m_showHiddenAct->setCheckable(true);
    m_showHiddenAct->setChecked(m_showHidden);
    m_showHiddenAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // Ctrl+H works only while the focus is inside the pane.
    m_showHiddenAct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_showHiddenAct);

    connect(m_up, &QToolButton::clicked, this, &FilePane::GoUp);
    connect(m_home, &QToolButton::clicked, this, &FilePane::GoHome);
    connect(m_pictures, &QToolButton::clicked, this, &FilePane::GoToPictures);
    // activated fires only on a user choice, so the setCurrentIndex calls in Load do not start
    // another load.
    connect(m_driveBox, &QComboBox::activated, this,
            [this](int index) { SetFolder(m_driveBox->itemData(index).toString()); });
    connect(m_pathBar, &QLineEdit::returnPressed, this, [this] { GoTo(m_pathBar->text()); });
    // Any edit hides the error from a failed GoTo.
    connect(m_pathBar, &QLineEdit::textEdited, this, [this] { ShowMessage({}); });
    connect(m_showHiddenAct, &QAction::toggled, this, &FilePane::SetShowHidden);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &FilePane::OnDoubleClick);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &FilePane::ShowContextMenu);

    m_thumbnailer = new Thumbnailer(this);
    connect(m_thumbnailer, &Thumbnailer::ThumbnailReady, this, &FilePane::ShowThumbnail);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FilePane::PrioritizeVisibleThumbnails);

    FillDriveBox();
    // The pane starts at the file system root.
    Load(WithSeparator(QDir::rootPath()));
}

FilePane::~FilePane() {
    // The thumbnailer goes first, so no thumbnail arrives in a pane half gone.
    delete m_thumbnailer;
}

QString FilePane::PicturesFolder() {
    return ExistingFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QString FilePane::DocumentsFolder() {
    return ExistingFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString FilePane::HomeFolder() {
    return ExistingFolder(QDir::homePath());
}

void FilePane::RequestThumbnails() {
    // Requests still pending for the previous listing are dropped before the new files are asked
    // for. The volume list has no files, so it sends an empty request.
    m_thumbnailer->Forget(this);
    m_thumbnailer->Request(m_files.isEmpty() ? QStringList() : AllFiles(), this);
    PrioritizeVisibleThumbnails();
}

void FilePane::PrioritizeVisibleThumbnails() {
    if (m_files.isEmpty()) return;
    QStringList visible;
    const QRect area = m_list->viewport()->rect();
    // The row under a point one pixel inside the top-left corner is the first visible row. The
    // walk stops at the first row outside the viewport.
    const QModelIndex top = m_list->indexAt(area.topLeft() + QPoint(1, 1));
    for (int row = top.isValid() ? top.row() : 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (!m_list->visualItemRect(item).intersects(area)) break;
        // Only files whose thumbnail has not yet arrived are moved forward.
        if (KindOf(item) == ItemKind::File && !item->data(kThumbnailRole).toBool())
            visible.append(PathOf(item));
    }
    if (!visible.isEmpty()) m_thumbnailer->Prioritize(visible, this);
}

void FilePane::ShowThumbnail(const QString& path, ThumbnailSize size, const QImage& thumbnail) {
    // Other thumbnail sizes are ignored. So are paths not in the current listing, such as results
    // for a folder left earlier.
    if (size != ThumbnailSize::Normal) return;
    QListWidgetItem* item = m_files.value(path);
    if (!item || item->data(kThumbnailRole).toBool()) return;
    // The item is marked even for a null image, so it is not prioritized again and keeps the plain
    // file icon.
    item->setData(kThumbnailRole, true);
    if (!thumbnail.isNull()) item->setIcon(SquareIcon(thumbnail, m_list->devicePixelRatioF()));
}

void FilePane::WaitForThumbnails() {
    // Blocks until the thumbnailer has finished its queue.
    m_thumbnailer->WaitForDone();
}

void FilePane::SetFolder(const QString& folder) {
    QString target;
    if (IsDrives(folder)) {
        target = kDrives;
    } else {
        target = WithSeparator(QDir::fromNativeSeparators(folder));
        // A path that is not an existing folder is ignored without a message; GoTo is the variant
        // that explains failures.
        if (!QFileInfo(target).isDir()) return;
    }
    // Paths are compared exactly: on a case-sensitive file system two folders may
    // differ only in letter case.
    if (target == m_folder) return;
    Load(target);
}

void FilePane::Refresh() {
    Load(m_folder);
}

void FilePane::SetMask(const QString& mask) {
    m_mask = mask;
    Refresh();
}

void FilePane::GoUp() {
    if (IsDrives(m_folder)) return;
    QDir dir(WithSeparator(m_folder));
    // At the root, or when cdUp fails, the volume list is shown. "/home/a/" goes to "/home", and
    // SetFolder adds the '/'.
    if (dir.isRoot() || !dir.cdUp()) {
        SetFolder(kDrives);
        return;
    }
    SetFolder(dir.absolutePath());
}

void FilePane::Load(const QString& folder) {
    m_folder = folder;
    // m_files holds pointers to items the list owns, so it is emptied together with the list.
    // Otherwise ShowThumbnail could reach deleted items.
    m_files.clear();
    m_list->clear();
    QStyle* look = style();
    if (folder == kDrives) {
        // The drive box is refilled as well, so volumes mounted since the last refill appear in
        // both.
        FillDriveBox();
        const QIcon icon = look->standardIcon(QStyle::SP_DriveHDIcon);
        for (const QStorageInfo& volume : Volumes()) {
            auto* item = new QListWidgetItem(icon, VolumeCaption(volume), m_list);
            item->setData(kPathRole, WithSeparator(volume.rootPath()));
            item->setData(kKindRole, int(ItemKind::Drive));
        }
    } else {
        // An empty mask gives no patterns, and QDir then lists every file.
        const QStringList patterns = m_mask.split(';', Qt::SkipEmptyParts);
        // AllDirs lists every folder whatever the mask; System adds that file kind to the
        // read-only, archive and normal ones. Hidden ones (dot-files here) only on request:
        // they are settings and caches, not pictures to show.
        QDir::Filters filters = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::System;
        if (m_showHidden) filters |= QDir::Hidden;
        const QFileInfoList entries = QDir(folder).entryInfoList(
            patterns, filters, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
        const QIcon folderIcon = look->standardIcon(QStyle::SP_DirIcon);
        const QIcon fileIcon = look->standardIcon(QStyle::SP_FileIcon);
        for (const QFileInfo& entry : entries) {
            const bool isFolder = entry.isDir();
            auto* item =
                new QListWidgetItem(isFolder ? folderIcon : fileIcon, entry.fileName(), m_list);
            item->setData(kPathRole, isFolder ? WithSeparator(entry.absoluteFilePath())
                                              : entry.absoluteFilePath());
            item->setData(kKindRole, int(isFolder ? ItemKind::Folder : ItemKind::File));
            // Only files are indexed for thumbnails. Folders never get one.
            if (!isFolder) m_files.insert(PathOf(item), item);
        }
        // The drive box follows the volume of the folder shown.
        const int index = m_driveBox->findData(WithSeparator(QStorageInfo(folder).rootPath()));
        if (index >= 0) m_driveBox->setCurrentIndex(index);
    }
    ShowFolderInPathBar();
    ShowMessage({});
    RequestThumbnails();
    emit FolderChanged(m_folder);
}

void FilePane::ShowFolderInPathBar() {
    // Native separators are shown for real folders. The drives name is shown as it is.
    m_pathBar->setText(m_folder == kDrives ? m_folder : QDir::toNativeSeparators(m_folder));
}

void FilePane::ShowMessage(const QString& message) {
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QString FilePane::Message() const {
    return m_message->text();
}

void FilePane::GoHome() {
    GoTo(QDir::homePath());
}

void FilePane::GoToPictures() {
    const QString pictures = PicturesFolder();
    if (pictures.isEmpty()) {
        ShowMessage(tr("There is no Pictures folder."));
        return;
    }
    GoTo(pictures);
}

bool FilePane::GoTo(const QString& typed) {
    QString text = typed.trimmed();
    // Blank input throws away the typing and restores the shown folder.
    if (text.isEmpty()) {
        ShowFolderInPathBar();
        ShowMessage({});
        return false;
    }
    if (IsDrives(text)) {
        SetFolder(kDrives);
        return true;
    }
    // Pasted from a file manager or a browser.
    if (text.startsWith("file:", Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (url.isLocalFile()) text = url.toLocalFile();
    }
    // "~/Pictures" becomes the home path followed by "/Pictures".
    if (text == "~" || text.startsWith("~/")) text = QDir::homePath() + text.mid(1);
    text = QDir::fromNativeSeparators(text);
    // With m_folder "/home/a/", "sub" becomes "/home/a/sub". On the volume list a relative path is
    // not joined to any folder.
    if (QDir::isRelativePath(text) && m_folder != kDrives) text = m_folder + text;
    const QFileInfo target(QDir::cleanPath(text));

    QString selected;
    QString folder = target.absoluteFilePath();
    // A file path opens its folder and selects the file: "/tmp/a.jpg" opens "/tmp" with a.jpg
    // current.
    if (target.isFile()) {
        selected = target.absoluteFilePath();
        folder = target.absolutePath();
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) {
        // Each error quotes what was typed, not the resolved path, and leaves that text in the
        // bar. The focus-out rule in eventFilter keeps it there while the message shows.
        ShowMessage(tr("There is no folder \"%1\".").arg(typed.trimmed()));
        return false;
    }
    if (!folderInfo.isDir()) {
        ShowMessage(tr("\"%1\" is not a folder.").arg(typed.trimmed()));
        return false;
    }
    if (!folderInfo.isReadable() || !folderInfo.isExecutable()) {
        ShowMessage(
            tr("The folder \"%1\" cannot be opened: permission denied.").arg(typed.trimmed()));
        return false;
    }
    SetFolder(folder);
    ShowFolderInPathBar();  // also when it was the folder shown, typed another way
    ShowMessage({});
    if (!selected.isEmpty()) {
        // The file is found only if the mask lets it into the listing.
        if (QListWidgetItem* item = FindItem(selected)) {
            m_list->clearSelection();
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
        }
    }
    return true;
}

void FilePane::SetShowHidden(bool shown) {
    // When the call does not come from the action, setChecked fires toggled, which re-enters here.
    // The inner call stores, saves and refreshes, and the outer call then returns at the next
    // check, so the work happens once.
    if (m_showHiddenAct->isChecked() != shown) m_showHiddenAct->setChecked(shown);
    if (m_showHidden == shown) return;
    m_showHidden = shown;
    QSettings().setValue(kShowHiddenKey, shown);
    // The volume list does not depend on hidden files.
    if (m_folder != kDrives) Refresh();
}

void FilePane::FillDriveBox() {
    // The current volume is kept by root path across the refill when it is still mounted.
    const QString current = m_driveBox->currentData().toString();
    m_driveBox->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QStorageInfo& volume : Volumes())
        m_driveBox->addItem(icon, VolumeCaption(volume), WithSeparator(volume.rootPath()));
    const int index = m_driveBox->findData(current);
    if (index >= 0) m_driveBox->setCurrentIndex(index);
}

// Returns paths in list order, not in the order they were selected. Folders and drives are
// skipped.
QStringList FilePane::SelectedFiles() const {
    QStringList files;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        if (item->isSelected() && KindOf(item) == ItemKind::File) files.append(PathOf(item));
    }
    return files;
}

QStringList FilePane::AllFiles() const {
    QStringList files;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        if (KindOf(item) == ItemKind::File) files.append(PathOf(item));
    }
    return files;
}

int FilePane::ItemCount() const {
    return m_list->count();
}

int FilePane::SelectedCount() const {
    const int selected = int(m_list->selectedItems().size());
    // With nothing selected the whole listing counts: 0 selected of 12 items returns 12.
    return selected > 0 ? selected : ItemCount();
}

// A linear search that needs an exact match, including the trailing '/' on folder paths.
QListWidgetItem* FilePane::FindItem(const QString& path) const {
    for (int row = 0; row < m_list->count(); ++row)
        if (PathOf(m_list->item(row)) == path) return m_list->item(row);
    return nullptr;
}

void FilePane::SetCut(const QString& path, bool cut) {
    if (QListWidgetItem* item = FindItem(path)) item->setData(kCutRole, cut);
}

void FilePane::SetCutPaths(const QSet<QString>& paths) {
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool cut =
            KindOf(item) == ItemKind::File && paths.contains(QDir::cleanPath(PathOf(item)));
        if (item->data(kCutRole).toBool() != cut) item->setData(kCutRole, cut);
    }
}

bool FilePane::IsCut(const QString& path) const {
    const QListWidgetItem* item = FindItem(path);
    return item && item->data(kCutRole).toBool();
}

bool FilePane::eventFilter(QObject* watched, QEvent* event) {
    // Escape, or leaving the path bar with nothing wrong said, shows the folder again.
    if (watched == m_pathBar) {
        // Enter and Escape belong to the path bar while it has the focus, not to the
        // window's shortcuts ("Add" takes Enter).
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Accepting the override turns these keys into normal key presses for the line edit,
            // so Enter triggers returnPressed.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            ShowFolderInPathBar();
            ShowMessage({});
            return true;
        }
        // An error message keeps the typed text on focus loss so the user can correct it.
        if (event->type() == QEvent::FocusOut && m_message->isHidden()) ShowFolderInPathBar();
        return QWidget::eventFilter(watched, event);
    }
    // Rows that come into view by resizing get their thumbnails first too.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        PrioritizeVisibleThumbnails();
    // A click anywhere in the pane, after the list has updated its selection.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const bool handled = QWidget::eventFilter(watched, event);
        OnClick();
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

void FilePane::OnClick() {
    for (int row = 0; row < m_list->count(); ++row) {
        // The first selected row in list order becomes the current path. With nothing selected,
        // the previous path is sent again.
        if (m_list->item(row)->isSelected()) {
            m_currentFilePath = PathOf(m_list->item(row));
            break;
        }
    }
    emit FileClicked(m_currentFilePath);
}

void FilePane::OnDoubleClick(QListWidgetItem* item) {
    if (!item) return;
    // Read before the signal: its receivers may reload the pane.
    const QString path = PathOf(item);
    const ItemKind kind = KindOf(item);
    emit ItemDoubleClicked(path);
    // Folders and drives open in the pane. Files only produce the signal.
    if (kind != ItemKind::File) SetFolder(path);
}

void FilePane::ShowContextMenu(const QPoint& at) {
    QListWidgetItem* clicked = m_list->itemAt(at);
    if (!clicked) {
        // On the empty part of the list: what is listed, not what is selected.
        QMenu menu(this);
        menu.addAction(m_showHiddenAct);
        menu.exec(m_list->viewport()->mapToGlobal(at));
        return;
    }
    // Right-clicking an unselected item makes it the only selection, as file managers do.
    if (!clicked->isSelected()) {
        m_list->clearSelection();
        clicked->setSelected(true);
    }
    QStringList paths;
    // With several selected, every selected item in list order is used, folders included.
    if (m_list->selectedItems().size() > 1) {
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->item(row)->isSelected()) paths.append(PathOf(m_list->item(row)));
    } else {
        paths.append(PathOf(clicked));
    }

    QMenu menu(this);
    menu.addAction(tr("Open"), this, [paths] {
        for (const QString& path : paths) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    QAction* showInFolder = menu.addAction(tr("Show in Folder"), this, [paths] {
        QStringList folders;
        for (const QString& path : paths) {
            // cleanPath removes a folder's trailing '/', so a folder item opens its parent. Two
            // files in "/tmp" open "/tmp" once.
            const QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
            if (!folders.contains(folder)) folders.append(folder);
        }
        for (const QString& folder : folders)
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    // Disabled on the volume list, whose items are roots with no folder above them.
    showInFolder->setEnabled(m_folder != kDrives);
    menu.addAction(tr("Copy Path"), this,
                   [paths] { QApplication::clipboard()->setText(paths.join('\n')); });
    menu.addSeparator();
    menu.addAction(m_showHiddenAct);
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

}  // namespace app
