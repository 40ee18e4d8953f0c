#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/ThumbnailCache.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace app {

class Thumbnailer;

// The browser: a toolbar with the "Up", "Home" and "Pictures" buttons and the drive box, an
// editable path bar showing the current folder, and below them the list of the folders and
// the picture files (those matching the mask) of one folder. Besides real folders the pane
// knows the pseudo-folder "Drives", which lists the mounted volumes. Folder paths always
// end with a separator. Dot-files and dot-folders are listed only when the user asks for
// them (remembered in QSettings).
class FilePane : public QWidget {
    Q_OBJECT
public:
    static inline const QString kDrives = QStringLiteral("Drives");
    // "*.BMP;*.JPG;*.JPEG;*.GIF": every extension the picture loader reads.
    static QString DefaultMask();

    explicit FilePane(QWidget* parent);
    ~FilePane() override;

    // Shows the folder (or "Drives", in any letter case). A folder that does not
    // exist leaves the pane unchanged; the folder already shown is not reloaded.
    void SetFolder(const QString& folder);
    QString Folder() const { return m_folder; }
    // Reloads the items of the current folder.
    void Refresh();

    // Patterns separated by ";", matched without regard to case. Reloads the
    // items.
    void SetMask(const QString& mask);
    QString Mask() const { return m_mask; }

    // Full paths of the selected picture files, in view order.
    QStringList SelectedFiles() const;
    // Every listed picture file, in view order.
    QStringList AllFiles() const;
    // The full path of the first selected item at the last click ("" before any).
    QString CurrentFilePath() const { return m_currentFilePath; }
    int ItemCount() const;
    // The number of selected items, or the item count when none is selected.
    int SelectedCount() const;

    // The cut state draws an item dimmed (pictures already in the show).
    void SetCut(const QString& path, bool cut);
    bool IsCut(const QString& path) const;
    // Puts exactly the files whose cleaned paths are in `paths` in the cut state.
    void SetCutPaths(const QSet<QString>& paths);

    // "Up": the parent folder; above a volume root the "Drives" pseudo-folder; in
    // "Drives" nothing.
    void GoUp();
    void GoHome();
    // The user's Pictures folder; says so in the pane when there is none.
    void GoToPictures();

    // What the user typed or pasted into the path bar: a folder (absolute, relative to the
    // folder shown, "~/...", a file:// URL, or "Drives") is shown; a picture file's folder is
    // shown with the file selected. Anything else leaves the pane where it is, says why
    // below the path bar and returns false.
    bool GoTo(const QString& typed);
    // The message below the path bar ("" when none is shown).
    QString Message() const;

    // Whether dot-files and dot-folders are listed. Remembered for the next start.
    void SetShowHidden(bool shown);
    bool ShowsHidden() const { return m_showHidden; }

    // The user's usual folders, each with a trailing separator ("" when it does not exist).
    static QString PicturesFolder();
    static QString DocumentsFolder();
    static QString HomeFolder();

    // Waits until the thumbnails asked for so far have arrived (for tests).
    void WaitForThumbnails();
    // The background thumbnailer, shared with other views of pictures.
    Thumbnailer* Thumbnails() const { return m_thumbnailer; }

    QListWidget* List() const { return m_list; }
    QComboBox* DriveBox() const { return m_driveBox; }
    QToolButton* UpButton() const { return m_up; }
    QToolButton* HomeButton() const { return m_home; }
    QToolButton* PicturesButton() const { return m_pictures; }
    QLineEdit* PathBar() const { return m_pathBar; }
    QAction* ShowHiddenAction() const { return m_showHiddenAct; }

signals:
    // Every click in the pane, with the current file path recorded at that click.
    void FileClicked(const QString& path);
    // A double-click on an item, before the pane opens a folder or drive item.
    void ItemDoubleClicked(const QString& path);
    void FolderChanged(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load(const QString& folder);
    void FillDriveBox();
    void OnClick();
    void OnDoubleClick(QListWidgetItem* item);
    void ShowContextMenu(const QPoint& at);
    QListWidgetItem* FindItem(const QString& path) const;
    void RequestThumbnails();
    // Moves the thumbnails of the rows on screen before the others.
    void PrioritizeVisibleThumbnails();
    void ShowThumbnail(const QString& path, ThumbnailSize size, const QImage& thumbnail);
    void ShowMessage(const QString& message);
    void ShowFolderInPathBar();

    QToolButton* m_up = nullptr;
    QToolButton* m_home = nullptr;
    QToolButton* m_pictures = nullptr;
    QComboBox* m_driveBox = nullptr;
    QLineEdit* m_pathBar = nullptr;
    QLabel* m_message = nullptr;
    QListWidget* m_list = nullptr;
    QAction* m_showHiddenAct = nullptr;
    QString m_folder;
    QString m_mask = DefaultMask();
    QString m_currentFilePath;
    bool m_showHidden = false;
    // The listed picture files by path, for thumbnails arriving in any order.
    QHash<QString, QListWidgetItem*> m_files;
    Thumbnailer* m_thumbnailer = nullptr;
};

}  // namespace app
