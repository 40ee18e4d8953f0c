/*
 * Tests app::FilePane by building a temporary folder and driving the pane through its setters,
 * buttons, path bar and synthetic mouse and key events. Each test then checks captions, full
 * paths, counts, emitted signal texts, screen pixels or stored settings. The helpers at the top
 * create empty files, read captions in row order, send mouse input to the list's viewport, record
 * signal payloads and find a row's centre. The hidden-files choice is stored in QSettings and
 * outlives a pane, so the fixture turns it off again in TearDown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <string>

#include "app/FilePane.h"
#include "codecs/JpegPicture.h"
#include "raster/Bitmap.h"

namespace {

// Creates or empties the file. A failed ASSERT here only returns from this helper, so the calling
// test carries on.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Captions are collected in row order, so comparing them also checks the pane's sorting.
QStringList Captions(const app::FilePane& pane) {
    QStringList captions;
    for (int row = 0; row < pane.List()->count(); ++row)
        captions.append(pane.List()->item(row)->text());
    return captions;
}

// Mouse input as the list's viewport gets it from the window system.
void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers) {
    // Press and double-click report the left button held, while release reports no buttons held.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is mapped from the same point, so a handler reading either coordinate
    // sees the same spot.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

void Click(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    Send(target, QEvent::MouseButtonPress, at, modifiers);
    Send(target, QEvent::MouseButtonRelease, at, modifiers);
}

// The order press, release, double-click, release lets the first click select the item before the
// double-click arrives.
void DoubleClick(QWidget* target, QPoint at) {
    Click(target, at);
    Send(target, QEvent::MouseButtonDblClick, at, {});
    Send(target, QEvent::MouseButtonRelease, at, {});
}

// The texts a signal carried.
template <typename Signal>
std::shared_ptr<QStringList> Record(app::FilePane& pane, Signal signal) {
    // The shared_ptr lets the lambda's copy keep the list alive after Record returns. The pane is
    // the connection's context, so the connection ends with the pane.
    auto texts = std::make_shared<QStringList>();
    QObject::connect(&pane, signal, &pane, [texts](const QString& text) { texts->append(text); });
    return texts;
}

// This gives viewport coordinates, which is what Send expects when its target is the list's
// viewport.
QPoint CentreOf(const app::FilePane& pane, int row) {
    return pane.List()->visualItemRect(pane.List()->item(row)).center();
}

// A folder with two subfolders, pictures in mixed letter case, other files, a
// hidden picture and a read-only one, with hidden files shown.
class FilePaneTest : public ::testing::Test {
protected:
    // Hidden files are turned on before SetFolder, so the first listing already includes
    // .hidden.gif.
    void SetUp() override {
        m_pane.SetShowHidden(true);
        ASSERT_TRUE(m_temp.isValid());
        m_root = m_temp.path() + "/";
        QDir(m_root).mkdir("sub");
        // A folder whose name matches the picture mask and a file named just "jpg" check that
        // matching applies only to files and uses the extension.
        QDir(m_root).mkdir("Another.jpg.d");
        for (const char* name : {"b.jpg", "A.BMP", "c.Gif", "d.jpeg", "notes.txt", "e.png", "jpg",
                                 ".hidden.gif", "ro.bmp"})
            Touch(m_root + name);
        // Only the owner may read the file, so it cannot be written.
        QFile(m_root + "ro.bmp").setPermissions(QFile::ReadOwner);
        m_pane.resize(300, 400);
        m_pane.SetFolder(m_root);
    }
    // The choice is remembered: the next test starts as a new user would.
    void TearDown() override { m_pane.SetShowHidden(false); }

    // Members are destroyed in reverse order, so the pane goes before the temporary folder is
    // removed.
    QTemporaryDir m_temp;
    QString m_root;
    app::FilePane m_pane{nullptr};
};

TEST_F(FilePaneTest, ListsFoldersFirstThenFilesMatchingTheMask) {
    EXPECT_EQ(m_pane.Folder(), m_root);
    // Folders come first, then files in case-insensitive order; the leading dot puts .hidden.gif
    // before A.BMP. The entries "jpg", notes.txt and e.png do not match the mask.
    EXPECT_EQ(Captions(m_pane), (QStringList{"Another.jpg.d", "sub", ".hidden.gif", "A.BMP",
                                             "b.jpg", "c.Gif", "d.jpeg", "ro.bmp"}));
    EXPECT_EQ(m_pane.AllFiles(),
              (QStringList{m_root + ".hidden.gif", m_root + "A.BMP", m_root + "b.jpg",
                           m_root + "c.Gif", m_root + "d.jpeg", m_root + "ro.bmp"}));
    // Two folders plus six pictures give 8.
    EXPECT_EQ(m_pane.ItemCount(), 8);

    // Another mask: folders stay whatever it says.
    m_pane.SetMask("*.txt;*.png");
    // Under this mask both folders stay, and e.png sorts before notes.txt.
    EXPECT_EQ(Captions(m_pane), (QStringList{"Another.jpg.d", "sub", "e.png", "notes.txt"}));
    EXPECT_EQ(app::FilePane::DefaultMask(), "*.BMP;*.JPG;*.JPEG;*.GIF");
    m_pane.SetMask(app::FilePane::DefaultMask());
    EXPECT_EQ(m_pane.ItemCount(), 8);
}

TEST_F(FilePaneTest, SetFolderIgnoresMissingFoldersAndTheFolderShown) {
    auto changed = Record(m_pane, &app::FilePane::FolderChanged);
    // A missing path, a file, the folder already shown and that folder without its trailing slash
    // must emit no FolderChanged.
    m_pane.SetFolder(m_root + "missing");
    m_pane.SetFolder(m_root + "b.jpg");
    m_pane.SetFolder(m_root);
    m_pane.SetFolder(m_temp.path());  // the same folder without its separator
    EXPECT_TRUE(changed->isEmpty());
    EXPECT_EQ(m_pane.Folder(), m_root);

    m_pane.SetFolder(m_root + "sub");
    // The folder is reported with a trailing slash.
    EXPECT_EQ(m_pane.Folder(), m_root + "sub/");
    EXPECT_EQ(*changed, QStringList{m_root + "sub/"});
    EXPECT_EQ(m_pane.ItemCount(), 0);
    EXPECT_EQ(m_pane.SelectedCount(), 0);
}

// The rows are 0 Another.jpg.d, 1 sub, 2 .hidden.gif, 3 A.BMP, 4 b.jpg, 5 c.Gif, 6 d.jpeg and 7
// ro.bmp.
TEST_F(FilePaneTest, SelectionInViewOrderAndTheCurrentFilePath) {
    QListWidget* list = m_pane.List();
    m_pane.show();
    auto clicked = Record(m_pane, &app::FilePane::FileClicked);
    // Selected from the bottom up, a folder among them: files only, in view
    // order.
    Click(list->viewport(), CentreOf(m_pane, 6));
    Click(list->viewport(), CentreOf(m_pane, 3), Qt::ControlModifier);
    Click(list->viewport(), CentreOf(m_pane, 1), Qt::ControlModifier);
    // SelectedFiles leaves out the folder sub, but SelectedCount includes it, giving 3.
    EXPECT_EQ(m_pane.SelectedFiles(), (QStringList{m_root + "A.BMP", m_root + "d.jpeg"}));
    EXPECT_EQ(m_pane.SelectedCount(), 3);
    // The first selected item in view order, not the one clicked last.
    EXPECT_EQ(m_pane.CurrentFilePath(), m_root + "sub/");
    // FileClicked reports each click in click order, and gives folders with a trailing slash.
    EXPECT_EQ(*clicked, (QStringList{m_root + "d.jpeg", m_root + "A.BMP", m_root + "sub/"}));

    // A click that leaves nothing selected keeps the path recorded before.
    list->clearSelection();
    Click(list->viewport(), QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(m_pane.CurrentFilePath(), m_root + "sub/");
    EXPECT_EQ(m_pane.SelectedCount(), m_pane.ItemCount());
}

TEST_F(FilePaneTest, DoubleClickOpensFoldersAfterReportingTheItem) {
    m_pane.show();
    auto doubleClicked = Record(m_pane, &app::FilePane::ItemDoubleClicked);
    QListWidget* list = m_pane.List();
    // A file: reported, the folder stays.
    DoubleClick(list->viewport(), CentreOf(m_pane, 4));
    EXPECT_EQ(m_pane.Folder(), m_root);
    // A folder: reported, then opened.
    DoubleClick(list->viewport(), CentreOf(m_pane, 1));
    EXPECT_EQ(m_pane.Folder(), m_root + "sub/");
    EXPECT_EQ(*doubleClicked, (QStringList{m_root + "b.jpg", m_root + "sub/"}));
}

// The darkest grey level drawn in an item's row: its text and icon.
int DarkestIn(const app::FilePane& pane, int row) {
    // Grabbing renders the viewport as it is drawn, so the pane must be shown. The loop takes the
    // lowest grey level inside the row's rectangle.
    const QImage shot = pane.List()->viewport()->grab().toImage();
    const QRect rect = pane.List()->visualItemRect(pane.List()->item(row));
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

TEST_F(FilePaneTest, CutStateDimsOnlyThatItem) {
    m_pane.show();
    const int plain = DarkestIn(m_pane, 4);
    m_pane.SetCut(m_root + "b.jpg", true);
    m_pane.SetCut(m_root + "not listed.jpg", true);
    EXPECT_TRUE(m_pane.IsCut(m_root + "b.jpg"));
    EXPECT_FALSE(m_pane.IsCut(m_root + "c.Gif"));
    // A cut item must draw at least 40 grey levels lighter than before.
    EXPECT_GT(DarkestIn(m_pane, 4), plain + 40) << "not dimmed";
    // Row 5, c.Gif, must be unchanged. Marking the unlisted path above must not have affected any
    // listed row.
    EXPECT_EQ(DarkestIn(m_pane, 5), plain);
    m_pane.SetCut(m_root + "b.jpg", false);
    EXPECT_FALSE(m_pane.IsCut(m_root + "b.jpg"));
    EXPECT_EQ(DarkestIn(m_pane, 4), plain);
    // Reloading drops the marks.
    m_pane.SetCut(m_root + "b.jpg", true);
    m_pane.Refresh();
    EXPECT_FALSE(m_pane.IsCut(m_root + "b.jpg"));
}

TEST_F(FilePaneTest, UpWalksToTheRootThenTheDrivesWhichStayPut) {
    m_pane.SetFolder(m_root + "sub");
    // From sub/, GoUp returns to the test's folder.
    m_pane.GoUp();
    EXPECT_EQ(m_pane.Folder(), m_root);
    m_pane.SetFolder("/");
    m_pane.GoUp();
    // Above the root is the "Drives" list, and going up from there stays on it.
    EXPECT_EQ(m_pane.Folder(), "Drives");
    m_pane.GoUp();
    EXPECT_EQ(m_pane.Folder(), "Drives");

    // The drives are the mounted volumes, each opening its root.
    QStringList roots;
    // The expected volumes use the same filter as the pane: valid and ready.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) roots.append(volume.rootPath());
    ASSERT_EQ(m_pane.ItemCount(), roots.size());
    EXPECT_TRUE(m_pane.AllFiles().isEmpty());
    EXPECT_EQ(m_pane.DriveBox()->count(), roots.size());
    // This is the row of the "/" volume in mount order. It equals roots.size() when none is found.
    const int row =
        int(std::find_if(roots.cbegin(), roots.cend(), [](const QString& r) { return r == "/"; }) -
            roots.cbegin());
    ASSERT_LT(row, roots.size()) << "no root volume";
    m_pane.show();
    m_pane.SetFolder("dRiVeS");  // already shown, in any letter case
    EXPECT_EQ(m_pane.Folder(), "Drives");
    for (int i = 0; i < m_pane.ItemCount(); ++i) {
        // Each drive item keeps its root path under Qt::UserRole, so the "/" entry is found
        // regardless of its caption.
        if (m_pane.List()->item(i)->data(Qt::UserRole).toString() != "/") continue;
        m_pane.List()->scrollToItem(m_pane.List()->item(i));
        DoubleClick(m_pane.List()->viewport(), CentreOf(m_pane, i));
    }
    EXPECT_EQ(m_pane.Folder(), "/");
}

TEST_F(FilePaneTest, DriveBoxOpensTheRootOfTheChosenVolume) {
    // The drive box's items carry each volume's root path as item data.
    const int index = m_pane.DriveBox()->findData("/");
    ASSERT_GE(index, 0);
    // The current entry is the volume that holds the test folder. Its root path is matched with a
    // trailing slash, which "/" already has.
    EXPECT_EQ(m_pane.DriveBox()->currentIndex(),
              m_pane.DriveBox()->findData(QStorageInfo(m_root).rootPath().endsWith('/')
                                              ? QStorageInfo(m_root).rootPath()
                                              : QStorageInfo(m_root).rootPath() + "/"));
    // Emitting activated directly stands in for the user picking the entry.
    emit m_pane.DriveBox()->activated(index);
    EXPECT_EQ(m_pane.Folder(), "/");
}

TEST_F(FilePaneTest, ContextMenuCopiesThePathsOfTheSelection) {
    m_pane.show();
    QListWidget* list = m_pane.List();
    // Picks "Copy Path" in the menu the right-click opens.
    QStringList captions;
    // This runs from a zero-delay timer while the context menu's own event loop is open. It
    // records every caption, triggers "Copy Path", and closes the menu so that the loop returns.
    auto pickCopyPath = [&captions] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) captions.append(action->text());
        for (QAction* action : menu->actions())
            if (action->text() == "Copy Path") action->trigger();
        menu->close();
    };
    auto rightClick = [&](int row) {
        QTimer::singleShot(0, pickCopyPath);
        const QPoint at = CentreOf(m_pane, row);
        // This calls the pane's context-menu handler just as a right-click on the viewport would.
        emit list->customContextMenuRequested(at);
    };

    // Several selected: all of them, in view order.
    list->item(6)->setSelected(true);
    list->item(3)->setSelected(true);
    rightClick(3);
    EXPECT_EQ(captions,
              (QStringList{"Open", "Show in Folder", "Copy Path", "", "Show Hidden Files"}));
    // The paths are joined with newlines in view order: row 3 (A.BMP) before row 6 (d.jpeg).
    EXPECT_EQ(QApplication::clipboard()->text(), m_root + "A.BMP\n" + m_root + "d.jpeg");
    // An item outside the selection: it alone becomes the selection.
    rightClick(1);
    EXPECT_EQ(QApplication::clipboard()->text(), m_root + "sub/");
    // Right-clicking the unselected folder sub replaces the previous two-item selection.
    EXPECT_EQ(list->selectedItems().size(), 1);
}

// What a user does in the path bar: type, then press a key.
void TypeInPathBar(app::FilePane& pane, const QString& text, Qt::Key key = Qt::Key_Return) {
    // setText only sets the text; the pane acts when the key press arrives.
    pane.PathBar()->setText(text);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(pane.PathBar(), &press);
}

TEST_F(FilePaneTest, PathBarGoesWhereTypedAndStaysPutOnAWrongPath) {
    EXPECT_EQ(m_pane.PathBar()->text(), m_root);
    struct Row {
        const char* what;
        QString typed;
        QString folder;    // the folder shown afterwards
        QString selected;  // the current item's caption, if any
    };
    // Each row starts from sub/, so "../Another.jpg.d" resolves against it. A picture path or file
    // URL opens its folder and makes the picture the current item.
    const Row rows[] = {
        {"absolute", m_root + "sub", m_root + "sub/", ""},
        {"with a trailing separator and spaces", "  " + m_root + "sub/ ", m_root + "sub/", ""},
        {"relative to the folder shown", "../Another.jpg.d", m_root + "Another.jpg.d/", ""},
        {"a file URL of a picture", "file://" + m_root + "c.Gif", m_root, "c.Gif"},
        {"a picture file", m_root + "b.jpg", m_root, "b.jpg"},
        {"home", "~", QDir::homePath() + (QDir::homePath().endsWith('/') ? "" : "/"), ""},
        {"the drives", "drives", "Drives", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_pane.SetFolder(m_root + "sub");
        TypeInPathBar(m_pane, row.typed);
        EXPECT_EQ(m_pane.Folder(), row.folder);
        EXPECT_EQ(m_pane.PathBar()->text(), row.folder);
        EXPECT_EQ(m_pane.Message(), "");
        const QListWidgetItem* current = m_pane.List()->currentItem();
        EXPECT_EQ(current ? current->text() : QString(), row.selected);
    }

    // Wrong paths: the pane stays, says why, and keeps the text to be corrected.
    m_pane.SetFolder(m_root);
    for (const QString& wrong : {m_root + "missing/folder", QString("no such thing")}) {
        SCOPED_TRACE(wrong.toStdString());
        // A fresh list each round; earlier lists stay connected but are no longer checked.
        auto changed = Record(m_pane, &app::FilePane::FolderChanged);
        TypeInPathBar(m_pane, wrong);
        EXPECT_EQ(m_pane.Folder(), m_root);
        EXPECT_TRUE(changed->isEmpty());
        // The listing of the test folder stays at 8 entries.
        EXPECT_EQ(m_pane.ItemCount(), 8);
        EXPECT_EQ(m_pane.Message(), "There is no folder \"" + wrong + "\".");
        EXPECT_FALSE(m_pane.findChild<QLabel*>("PathMessage")->isHidden());
        EXPECT_EQ(m_pane.PathBar()->text(), wrong);
    }
    // Enter and Escape go to the path bar, not to the window's shortcuts ("Add" is Enter).
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // The event starts ignored, so being accepted shows that the path bar claimed the key
        // before the window's shortcuts.
        QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
        override.ignore();
        QApplication::sendEvent(m_pane.PathBar(), &override);
        EXPECT_TRUE(override.isAccepted()) << key;
    }
    // Escape shows the folder again and clears the message.
    TypeInPathBar(m_pane, m_root + "typo", Qt::Key_Escape);
    EXPECT_EQ(m_pane.PathBar()->text(), m_root);
    EXPECT_EQ(m_pane.Message(), "");
    EXPECT_TRUE(m_pane.findChild<QLabel*>("PathMessage")->isHidden());
}

TEST_F(FilePaneTest, HomeAndPicturesButtons) {
    m_pane.HomeButton()->click();
    EXPECT_EQ(m_pane.PathBar()->text(), app::FilePane::HomeFolder());
    EXPECT_EQ(m_pane.Folder(), app::FilePane::HomeFolder());

    // The Pictures folder is the one the desktop's user folders name.
    const QString userDirs =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/user-dirs.dirs";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userDirs).path()));
    auto namePictures = [&userDirs](const QString& folder) {
        QFile file(userDirs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("XDG_PICTURES_DIR=\"" + folder + "\"\n").toUtf8());
    };
    namePictures(m_root + "sub");
    m_pane.PicturesButton()->click();
    EXPECT_EQ(m_pane.Folder(), m_root + "sub/");

    // Names a folder that does not exist, so the pane stays where it is and shows a message.
    namePictures(m_root + "gone");
    m_pane.SetFolder(m_root);
    m_pane.PicturesButton()->click();
    EXPECT_EQ(m_pane.Folder(), m_root);
    EXPECT_EQ(m_pane.Message(), "There is no Pictures folder.");
    // The file is removed so that later tests see the desktop's normal settings.
    QFile::remove(userDirs);
}

// This test has no fixture, so each pane starts from whatever hidden-files choice was stored last.
TEST(FilePaneHiddenFiles, DotEntriesOnlyWhenTurnedOnAndRemembered) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = temp.path() + "/";
    QDir(root).mkdir(".config");
    QDir(root).mkdir("trips");
    Touch(root + ".thumb.jpg");
    Touch(root + "beach.jpg");
    {
        app::FilePane pane(nullptr);
        pane.SetFolder(root);
        EXPECT_FALSE(pane.ShowsHidden());
        EXPECT_EQ(Captions(pane), (QStringList{"trips", "beach.jpg"}));
        EXPECT_EQ(pane.AllFiles(), QStringList{root + "beach.jpg"});

        // Triggering the checkable action toggles hidden files and stores the choice.
        pane.ShowHiddenAction()->trigger();  // the context menu's entry
        EXPECT_TRUE(pane.ShowsHidden());
        EXPECT_EQ(Captions(pane), (QStringList{".config", "trips", ".thumb.jpg", "beach.jpg"}));
    }
    {
        // A new pane reads the stored choice.
        app::FilePane pane(nullptr);  // the next start remembers
        pane.SetFolder(root);
        EXPECT_TRUE(pane.ShowHiddenAction()->isChecked());
        EXPECT_EQ(pane.ItemCount(), 4);
        pane.SetShowHidden(false);
        EXPECT_EQ(Captions(pane), (QStringList{"trips", "beach.jpg"}));
    }
    // SetShowHidden(false) is stored under this key.
    EXPECT_FALSE(QSettings().value("FilePane/ShowHidden").toBool());
}

TEST(FilePaneThumbnails, PicturesGetTheirThumbnailsAndDamagedOnesKeepThePlainIcon) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A 64×32 picture filled with one colour; the truncated copy below keeps only its first 40
    // bytes.
    raster::Bitmap bitmap(64, 32, raster::PixelFormat::Bits24);
    bitmap.Fill(0x2060E0);
    const std::string jpeg = codecs::EncodeJpeg(bitmap, 90);
    QFile good(temp.path() + "/blue.jpg");
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(jpeg.data(), qint64(jpeg.size()));
    good.close();
    QFile damaged(temp.path() + "/cut.jpg");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(jpeg.data(), 40);
    damaged.close();

    app::FilePane pane(nullptr);
    pane.SetFolder(temp.path());
    // This waits until thumbnails are ready before the icons are read.
    pane.WaitForThumbnails();
    ASSERT_EQ(pane.ItemCount(), 2);
    // blue.jpg sorts before cut.jpg, so row 0 holds the thumbnail and row 1 the damaged file.
    const QImage thumbnail = pane.List()->item(0)->icon().pixmap(32, 32).toImage();
    const QImage icon = pane.List()->item(1)->icon().pixmap(32, 32).toImage();
    // The 2:1 picture sits in the middle of the square, fully opaque there.
    const QRgb centre = thumbnail.pixel(16, 16);
    EXPECT_EQ(qAlpha(centre), 255);
    EXPECT_LT(std::abs(qRed(centre) - 0x20), 8);
    EXPECT_LT(std::abs(qGreen(centre) - 0x60), 8);
    EXPECT_LT(std::abs(qBlue(centre) - 0xE0), 8);
    EXPECT_EQ(qAlpha(thumbnail.pixel(16, 2)), 0);
    EXPECT_NE(icon.pixel(16, 16), centre);
}

}  // namespace
