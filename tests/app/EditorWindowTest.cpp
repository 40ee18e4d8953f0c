/*
 * Drives the editor window end to end through a fixture that builds each window from a test
 * environment, writes the line-list settings files (dires.lst, dir.lst, SOPT.lst) before start and
 * reads them back afterwards. Dialogs are scripted through m_dialogs: answers and file names are
 * queued before a command runs, and `std::nullopt` stands for a cancelled file dialog. The tests
 * follow one path: settings files are read at first show, and folder changes, adds, moves and undo
 * update the model and the title. Save, open, new and close then write project and settings files.
 * The last test plays the list in the player window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <ostream>

#include "app/EditorTestBase.h"
#include "app/EditorWindow.h"
#include "app/FilePane.h"
#include "core/StringList.h"
#include "platform/FileTypeRegistration.h"
#include "support/ScriptedDialogs.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using app::AddKind;
using app::EditorWindow;
using platform::Button;
using Up = app::MoveDirection;

// Fixture helpers; every editor here is made through Start or StartWithPictures, so each test sees
// it only after its first-show step has run.
class EditorWindowTest : public EditorTestBase {
protected:
    // The name is appended to the folder as is, so a folder passed in must already end with a
    // separator, as Root() + "config/" does; an empty folder means the program folder.
    void Write(const QString& name, const core::StringList& lines, QString folder = {}) {
        core::SaveStringList(((folder.isEmpty() ? Program() : folder) + name).toStdString(), lines);
    }
    core::StringList Read(const QString& path) { return core::LoadStringList(path.toStdString()); }

    // Calls OnFirstShow at once, because the start folder, recent-folder menu and start project
    // asserted below are all in place only after it.
    std::unique_ptr<EditorWindow> Start(QStringList arguments = {}) {
        auto editor = std::make_unique<EditorWindow>(Environment(std::move(arguments)));
        editor->OnFirstShow();
        return editor;
    }

    // A small real picture, so the preview has something to show.
    QString Picture(const QString& name) {
        // Every picture is 8 by 6 pixels in one colour, small enough to write quickly yet a real
        // image the preview can load.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // Only names ending in .jpg or .jpeg (any case) get JPEG data; every other name, even
        // "d.gif" or "noext", holds BMP bytes, so acceptance by the editor below depends on the
        // name alone.
        const bool jpeg = name.endsWith(".jpg", Qt::CaseInsensitive) ||
                          name.endsWith(".jpeg", Qt::CaseInsensitive);
        EXPECT_TRUE(image.save(Pics() + name, jpeg ? "JPEG" : "BMP"));
        return Pics() + name;
    }

    // An editor whose pane shows the picture folder and whose list holds `count` pictures.
    std::unique_ptr<EditorWindow> StartWithPictures(int count) {
        auto editor = Start();
        editor->SetPaneFolder(Pics());
        QStringList paths;
        // Names run p1.bmp to p<count>.bmp, so list row i holds p<i+1>.bmp, which the move and
        // remove tests rely on.
        for (int i = 1; i <= count; ++i) paths << Picture(QString("p%1.bmp").arg(i));
        editor->AddPictures(paths, AddKind::All);
        return editor;
    }
};

// The title as the window shows it: Qt's "[*]" placeholder becomes "*" while modified.
QString Title(const EditorWindow& editor) {
    QString title = editor.windowTitle();
    // A title ending in "[*]" reads with a trailing "*" while the window is modified and with
    // nothing in its place otherwise, matching the expectations written as "... 1.45*".
    return title.replace("[*]", editor.isWindowModified() ? "*" : "");
}

QStringList MenuCaptions(QMenu* menu) {
    QStringList captions;
    // Captions come back in menu order, which the recent-folder tests compare as oldest first.
    for (QAction* action : menu->actions()) captions << action->text();
    return captions;
}

// ---------------------------------------------------------------------------------------
// Start-up and settings files

TEST_F(EditorWindowTest, SevenRecentFoldersShowTheLastFiveOldestFirst) {
    // Seven folders /f1/ to /f7/ are written; only the last five, /f3/ to /f7/, are expected in
    // the menu and the model.
    core::StringList folders;
    for (int i = 1; i <= 7; ++i) folders.push_back(QString("/f%1/").arg(i).toStdString());
    Write("dires.lst", folders);
    auto editor = Start();
    EXPECT_EQ(MenuCaptions(editor->RecentFoldersMenu()),
              QStringList({"/f3/", "/f4/", "/f5/", "/f6/", "/f7/"}));
    EXPECT_EQ(editor->Model().RecentFolders(),
              core::StringList(folders.begin() + 2, folders.end()));
    // Start-up only trims what it keeps in memory; the file still holds all seven lines.
    EXPECT_EQ(Read(Program() + "dires.lst").size(), 7u);  // untouched until a folder is recorded

    // A recorded folder is appended to the five kept.
    editor->SetPaneFolder(Pics());
    // Adding a picture records the pane folder: the five kept plus this one make six lines, the
    // oldest /f3/ first and Pics() last.
    editor->AddPictures({Picture("a.bmp")}, AddKind::Selected);
    core::StringList written = Read(Program() + "dires.lst");
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written.front(), "/f3/");
    EXPECT_EQ(written.back(), Pics().toStdString());
}

TEST_F(EditorWindowTest, FreshInstallationStartsInDocumentsAndRecordsTheFirstFolder) {
    // A dires.lst holding only "Empty" marks a fresh installation, so the folder named in dir.lst
    // is not used and the pane opens in the documents folder.
    Write("dires.lst", {"Empty"});
    Write("dir.lst", {(Root() + "work/").toStdString()});
    auto editor = Start();
    EXPECT_EQ(MenuCaptions(editor->RecentFoldersMenu()), QStringList({"Empty"}));
    // The lone "Empty" caption is a placeholder entry; triggering it leaves the pane where it was.
    editor->RecentFoldersMenu()->actions().front()->trigger();  // does nothing
    EXPECT_EQ(editor->PaneFolder(), Root() + "docs/");

    // Later activations change nothing.
    editor->SetPaneFolder(Pics());
    // A second call finds the editor already started and leaves the folder the user chose.
    editor->OnFirstShow();
    EXPECT_EQ(editor->PaneFolder(), Pics());

    editor->AddPictures({Picture("a.bmp"), Picture("b.bmp")}, AddKind::Selected);
    // The first recorded folder replaces the "Empty" marker instead of following it.
    EXPECT_EQ(Read(Program() + "dires.lst"), core::StringList({Pics().toStdString()}));
}

TEST_F(EditorWindowTest, RecentFolderEntryOpensItsFolderAndClearHidesEntries) {
    Write("dires.lst", {Pics().toStdString(), (Root() + "work/").toStdString()});
    Write("dir.lst", {(Root() + "docs/").toStdString()});
    auto editor = Start();
    EXPECT_EQ(editor->PaneFolder(), Root() + "docs/");
    // Entry 1 is the second line of dires.lst, work/, which the pane opens.
    editor->RecentFoldersMenu()->actions().at(1)->trigger();
    EXPECT_EQ(editor->PaneFolder(), Root() + "work/");

    // A file whose first line is "Clear" shows only the "Empty" placeholder, even with a folder
    // after it.
    Write("dires.lst", {"Clear", "/a/"});
    EXPECT_EQ(MenuCaptions(Start()->RecentFoldersMenu()), QStringList({"Empty"}));
}

TEST_F(EditorWindowTest, StartFolderFallsBackToPicturesDocumentsThenHome) {
    // The home folder must exist for the last row, where neither Pictures nor Documents is usable.
    QDir().mkpath(Root() + "home");
    const QString pictures = Pics(), documents = Root() + "docs/", home = Root() + "home/";
    struct Row {
        const char* what;
        core::StringList recent;  // dires.lst
        core::StringList last;    // dir.lst
        QString picturesFolder, documentsFolder;
        QString expected;
    };
    const std::string work = Work().toStdString();
    // Rows trace the order of the start folder: dir.lst's folder while dires.lst is not "Empty"
    // and that folder exists ("Drives" passes through as is), then Pictures, then Documents, then
    // home.
    const Row rows[] = {
        {"the last folder", {work}, {work}, pictures, documents, Work()},
        {"the drives", {work}, {"Drives"}, pictures, documents, "Drives"},
        {"fresh installation", {"Empty"}, {work}, pictures, documents, pictures},
        {"last folder removed",
         {work},
         {(Root() + "gone/").toStdString()},
         pictures,
         documents,
         pictures},
        {"no dir.lst", {work}, {}, pictures, documents, pictures},
        {"no Pictures folder", {"Empty"}, {}, Root() + "no-pictures/", documents, documents},
        {"neither", {"Empty"}, {}, "", Root() + "no-documents/", home},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Write("dires.lst", row.recent);
        // A row without lines stands for a missing dir.lst, so the file is removed instead of
        // being written empty.
        if (row.last.empty())
            QFile::remove(Program() + "dir.lst");
        else
            Write("dir.lst", row.last);
        // Each row overrides the three fallback folders, so the rows do not depend on the
        // machine's real folders.
        auto environment = Environment();
        environment.picturesFolder = row.picturesFolder;
        environment.documentsFolder = row.documentsFolder;
        environment.homeFolder = home;
        EditorWindow editor(environment);
        editor.OnFirstShow();
        EXPECT_EQ(editor.PaneFolder(), row.expected);
        // The path bar must show the same text as the pane folder, including the "Drives" entry.
        EXPECT_EQ(editor.Pane()->PathBar()->text(), row.expected);
    }
}

TEST_F(EditorWindowTest, FoldersGoneToAreRecentAtOnceAndWrittenAtEveryExit) {
    Write("dires.lst", {"Empty"});
    Write("dir.lst", {(Root() + "docs/").toStdString(), "kept line"});
    // The trip folder must exist for GoTo to enter it.
    QDir().mkpath(Work() + "trip");
    auto editor = Start();
    // The start folder is where the program put the user, not a folder the user chose.
    EXPECT_EQ(MenuCaptions(editor->RecentFoldersMenu()), QStringList({"Empty"}));

    editor->SetPaneFolder(Pics());
    // Typed without a trailing separator; the recorded entry is Work() + "trip/", with the
    // separator added.
    editor->Pane()->GoTo(Work() + "trip");  // typed in the path bar
    editor->Pane()->GoUp();
    // The first GoUp lands in Work(), which is revisited last below and so moves to the end.
    editor->Pane()->GoUp();           // the root folder of the test: recorded too
    editor->SetPaneFolder(Pics());    // gone to again: the most recent now
    editor->SetPaneFolder("Drives");  // not a folder to return to
    editor->SetPaneFolder(Work());
    // A folder gone to again is moved to the end rather than listed twice: Pics(), first visited
    // before trip, now sits after Root(). "Drives" is left out, leaving four entries.
    const QStringList visited = {Work() + "trip/", Root(), Pics(), Work()};
    EXPECT_EQ(editor->Model().RecentFolders().size(), 4u);
    // dires.lst is rewritten on each folder change, not only at exit.
    EXPECT_EQ(Read(Program() + "dires.lst").size(), 4u);
    // The last folder is on disk at once too: an editor ended by a signal starts there.
    EXPECT_EQ(Read(Program() + "dir.lst"), core::StringList({Work().toStdString(), "kept line"}));
    // The menu lists them at once, and its entries work.
    EXPECT_EQ(MenuCaptions(editor->RecentFoldersMenu()), visited);
    // Opening an entry is itself a visit, so trip/ moves from first to last in the menu.
    editor->RecentFoldersMenu()->actions().at(0)->trigger();
    EXPECT_EQ(editor->PaneFolder(), Work() + "trip/");
    EXPECT_EQ(MenuCaptions(editor->RecentFoldersMenu()),
              QStringList({Root(), Pics(), Work(), Work() + "trip/"}));

    // Closing an empty project asks nothing, and still keeps the folders.
    QFile::remove(Program() + "dires.lst");
    editor->show();
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());
    EXPECT_EQ(Read(Program() + "dir.lst"),
              core::StringList({(Work() + "trip/").toStdString(), "kept line"}));
    EXPECT_EQ(Read(Program() + "dires.lst").size(), 4u);
    // With an empty list nothing asks for a save, and SOPT.lst is not created.
    EXPECT_FALSE(QFileInfo::exists(Program() + "SOPT.lst"));

    // The next start offers the last five and opens where the user left.
    auto next = Start();
    EXPECT_EQ(next->PaneFolder(), Work() + "trip/");
    EXPECT_EQ(MenuCaptions(next->RecentFoldersMenu()),
              QStringList({Root(), Pics(), Work(), Work() + "trip/"}));
}

TEST_F(EditorWindowTest, PreviewSettingIsExactlyPre) {
    struct Row {
        core::StringList sopt;
        bool shown;
    };
    // Only a first line of exactly "Pre" shows the preview; a different case, another word or a
    // trailing space all hide it. None of these rows names a start project, so the title stays
    // plain.
    for (const Row& row : {Row{{"Pre", "No"}, true}, Row{{"pre", "No"}, false},
                           Row{{"Not", "No"}, false}, Row{{"Pre "}, false}}) {
        Write("SOPT.lst", row.sopt);
        auto editor = Start();
        // Streaming the first line names the failing row in the message.
        EXPECT_EQ(editor->PreviewShown(), row.shown) << row.sopt[0];
        EXPECT_EQ(Title(*editor), "Pictavo Pro 1.45");
    }
}

TEST_F(EditorWindowTest, MissingShortOrOddSettingsFilesMeanDefaults) {
    auto plain = Start();  // no settings files at all
    EXPECT_TRUE(plain->PreviewShown());
    EXPECT_EQ(Title(*plain), "Pictavo Pro 1.45");
    EXPECT_EQ(plain->Model().Settings().Slots(), settings::StartDefaults());

    // The explicit length of 10 keeps the leading NUL byte, which the C-string constructor alone
    // would stop at, so the reader gets binary junk, an empty line and a foreign path.
    const core::StringList junk = {std::string("\0\xff\x01garbage", 10), "", "C:\\nowhere\\"};
    for (const char* name : {"SOPT.lst", "dires.lst", "dir.lst"}) Write(name, junk);
    // The odd lines are taken as a start project path that does not exist, so the editor starts
    // with an empty list and its plain title.
    auto odd = Start();  // a start project that does not exist only shows a message
    EXPECT_EQ(Title(*odd), "Pictavo Pro 1.45");
    EXPECT_TRUE(odd->Pictures().isEmpty());
    // Empty settings files behave like a fresh installation: only the "Empty" placeholder is
    // offered.
    for (const char* name : {"SOPT.lst", "dires.lst", "dir.lst"}) Write(name, {});
    EXPECT_EQ(MenuCaptions(Start()->RecentFoldersMenu()), QStringList({"Empty"}));
}

TEST_F(EditorWindowTest, ReadOnlyProgramFolderKeepsSettingsInTheConfigurationFolder) {
    auto environment = Environment();
    // A program folder that does not exist cannot take settings, so all three files are expected
    // under Root() + "config/".
    environment.programFolder = Root() + "not-there/";
    Write("dires.lst", {"Empty"}, Root() + "config/");
    {
        EditorWindow editor(environment);
        editor.OnFirstShow();
        editor.SetPaneFolder(Pics());
        editor.AddPictures({Picture("a.bmp")}, AddKind::Selected);
        // Declining the save still lets the window close and write its settings; with no project
        // saved, SOPT.lst keeps "No" as its second line.
        m_dialogs.QueueAnswer(Button::No);
        EXPECT_TRUE(editor.ConfirmClose());
    }
    EXPECT_EQ(Read(Root() + "config/dires.lst"), core::StringList({Pics().toStdString()}));
    EXPECT_EQ(Read(Root() + "config/SOPT.lst"), core::StringList({"Pre", "No"}));
    EXPECT_EQ(Read(Root() + "config/dir.lst"), core::StringList({Pics().toStdString()}));
}

TEST_F(EditorWindowTest, FirstStartRegistersTheProjectFileTypeOnce) {
    // Removing the ORVFIRST marker makes the next start register the project file type and then
    // write the marker again.
    QFile::remove(Program() + "ORVFIRST");
    Start();
    const QString desktop = Root() + "data/applications/pictavo.desktop";
    ASSERT_TRUE(QFileInfo::exists(desktop));
    EXPECT_TRUE(QFileInfo::exists(Root() + "data/mime/packages/pictavo-orv.xml"));
    EXPECT_TRUE(QFileInfo::exists(Program() + "ORVFIRST"));
    QFile file(desktop);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The install's own entry, naming this program.
    const QByteArray entry = file.readAll();
    // Exec quotes the program path and passes the opened file through the desktop entry field code
    // %f.
    EXPECT_TRUE(entry.contains(("\nExec=\"" + Program() + "pictavo\" %f\n").toUtf8()))
        << entry.data();
    EXPECT_TRUE(entry.contains(("\nTryExec=" + Program() + "pictavo\n").toUtf8()));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-pictavo-project;\n"));
    EXPECT_TRUE(entry.contains("\nCategories=Graphics;"));

    QFile::remove(desktop);
    // With the marker present a second start does not register again, so the removed desktop entry
    // stays gone.
    Start();
    EXPECT_FALSE(QFileInfo::exists(desktop));

    // Characters that desktop entries treat specially are escaped.
    ASSERT_TRUE(
        platform::RegisterProjectFileType(R"(/opt/a "b" 100%\c$/pictavo)", Root() + "data"));
    // The file is reopened so the read sees the entry just rewritten rather than the old read
    // position.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(R"(Exec="/opt/a \\"b\\" 100%%\\\\c\\$/pictavo" %f)"));
}

// ---------------------------------------------------------------------------------------
// Picture list

TEST_F(EditorWindowTest, AddTakesOnlyTheExactExtensions) {
    auto editor = Start();
    editor->SetPaneFolder(Pics());
    // Before anything is added, the status line shows a hint instead of a counter.
    EXPECT_EQ(editor->StatusText(), "Use double click in order to add pictures");
    // A folder whose name ends in .jpg must be refused like any other non-picture.
    QDir().mkpath(Pics() + "sub.jpg");
    const QStringList offered = {Picture("a.jpg"),  Picture("b.Jpg"), Pics() + "sub.jpg/",
                                 Picture("c.JPEG"), Picture("d.gif"), Picture("e.bmp.txt"),
                                 Picture("f.BMP"),  Picture("noext"), Picture("a.jpg")};
    editor->AddPictures(offered, AddKind::Selected);
    // Accepted here are .jpg, .JPEG, .gif and .BMP, while the mixed-case .Jpg, the folder,
    // e.bmp.txt and the name without extension are refused. A path offered twice is listed twice.
    EXPECT_EQ(editor->Pictures(),
              QStringList({Pics() + "a.jpg", Pics() + "c.JPEG", Pics() + "d.gif", Pics() + "f.BMP",
                           Pics() + "a.jpg"}));
    EXPECT_EQ(editor->StatusText(), "Counter: 5");
    EXPECT_TRUE(editor->Model().Modified());
    // The preview shows the first picture added.
    EXPECT_EQ(editor->PreviewPath(), Pics() + "a.jpg");
    EXPECT_EQ(Read(Program() + "dires.lst"), core::StringList({Pics().toStdString()}));
}

TEST_F(EditorWindowTest, BrowserPaneFeedsAddAndThePreview) {
    const QString a = Picture("a.bmp"), b = Picture("b.jpg"), c = Picture("c.gif");
    auto editor = Start();
    editor->SetPaneFolder(Pics());
    QListWidget* pane = editor->Pane()->List();
    // Everything in the pane except b.jpg is selected, so AddSelected adds a and c in pane order.
    for (int i = 0; i < pane->count(); ++i)
        pane->item(i)->setSelected(pane->item(i)->text() != "b.jpg");
    editor->AddSelected();
    EXPECT_EQ(editor->Pictures(), QStringList({a, c}));
    // Added files are marked in the pane; b, never added, is not.
    EXPECT_TRUE(editor->Pane()->IsCut(a));
    EXPECT_FALSE(editor->Pane()->IsCut(b));
    editor->AddAll();
    // AddAll appends the whole pane, a, b, c, after the two already in the list, giving five.
    EXPECT_EQ(editor->Pictures(), QStringList({a, c, a, b, c}));
    EXPECT_EQ(editor->StatusText(), "Counter: 5");

    editor->PictureList()->setCurrentRow(2);
    // Previewing a file from the browser clears the list selection, so the preview and the list
    // cannot point at different pictures.
    editor->PreviewBrowsedFile(b);
    EXPECT_TRUE(editor->PictureList()->selectedItems().isEmpty());
    EXPECT_EQ(editor->PreviewPath(), b);
}

TEST_F(EditorWindowTest, RemoveClearAndTheModifiedFlag) {
    auto editor = StartWithPictures(6);
    editor->PictureList()->clearSelection();
    // Rows 1, 2 and 4 hold p2, p3 and p5, leaving p1, p4 and p6.
    for (int row : {1, 2, 4}) editor->PictureList()->item(row)->setSelected(true);
    editor->RemoveSelected();
    EXPECT_EQ(editor->Pictures(),
              QStringList({Pics() + "p1.bmp", Pics() + "p4.bmp", Pics() + "p6.bmp"}));
    EXPECT_EQ(editor->StatusText(), "Counter: 3");

    // A command that changes nothing is no step of the history, so nothing is unsaved.
    m_dialogs.QueueFile(Root() + "work/x");
    ASSERT_TRUE(editor->SaveProject());
    EXPECT_FALSE(editor->Model().Modified());
    editor->PictureList()->clearSelection();
    editor->RemoveSelected();
    EXPECT_FALSE(editor->Model().Modified());
    // The empty removal added no history step, so Undo still names the earlier removal of three
    // pictures.
    EXPECT_EQ(editor->UndoAction()->text(), "Undo Remove 3 Pictures");

    editor->ClearPictures();
    EXPECT_TRUE(editor->Pictures().isEmpty());
    EXPECT_EQ(editor->StatusText(), "Counter: 0");
    // With nothing left, the preview is emptied too.
    EXPECT_TRUE(editor->PreviewPath().isEmpty());
}

TEST_F(EditorWindowTest, MovesStopAtTheEndsAndModifyUntilUndone) {
    auto editor = StartWithPictures(3);
    m_dialogs.QueueFile(Root() + "work/moved");
    ASSERT_TRUE(editor->SaveProject());
    QListWidget* list = editor->PictureList();
    const QString p1 = Pics() + "p1.bmp", p2 = Pics() + "p2.bmp", p3 = Pics() + "p3.bmp";

    list->setCurrentRow(0);
    // Row 0 up is a no-op and leaves no history step, which the two undos below depend on.
    editor->MovePicture(Up::Up);  // the first entry cannot move up
    EXPECT_EQ(editor->Pictures(), QStringList({p1, p2, p3}));
    editor->MovePicture(Up::Down);
    EXPECT_EQ(editor->Pictures(), QStringList({p2, p1, p3}));
    // The moved entry stays current and selected, so repeated presses keep moving the same
    // picture.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
    editor->MovePicture(Up::Down);
    editor->MovePicture(Up::Down);  // already last
    EXPECT_EQ(editor->Pictures(), QStringList({p2, p3, p1}));
    // A new order is a change to save; undone back to the saved order it is none.
    EXPECT_TRUE(editor->Model().Modified());
    EXPECT_EQ(editor->UndoAction()->text(), "Undo Move Picture Down");
    // Only two moves changed the order (p1 down twice), so two undos return to the saved order and
    // clear the modified flag.
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(editor->Pictures(), QStringList({p1, p2, p3}));
    EXPECT_FALSE(editor->Model().Modified());
    EXPECT_TRUE(editor->ConfirmClose());  // asks nothing
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());
    // Redo brings back p2, p3, p1 for the range check below.
    editor->Redo();
    editor->Redo();

    // At the top of the control's range another up press changes no position, so it
    // moves nothing until a down press has been made.
    for (int i = 0; i < 2002; ++i) editor->MovePicture(Up::Up);
    list->setCurrentRow(2);
    editor->MovePicture(Up::Up);
    EXPECT_EQ(list->currentRow(), 2);
    // The down press cannot move the last entry, but it makes up presses work again, and the next
    // one moves row 2 to row 1.
    editor->MovePicture(Up::Down);
    editor->MovePicture(Up::Up);
    EXPECT_EQ(list->currentRow(), 1);
}

// ---------------------------------------------------------------------------------------
// Project commands

TEST_F(EditorWindowTest, SaveAsTripThenOpenTrip) {
    auto editor = StartWithPictures(2);
    // An unsaved list shows the version title with the modified star.
    EXPECT_EQ(Title(*editor), "Pictavo Pro 1.45*");
    m_dialogs.QueueFile(Root() + "work/trip");
    editor->SaveProjectAs();
    // The .orv extension is added to a name typed without it.
    EXPECT_TRUE(QFileInfo::exists(Root() + "work/trip.orv"));
    // The window title puts the project name after the program name, while the application title
    // puts it first.
    EXPECT_EQ(Title(*editor), "Pictavo Pro - trip");
    EXPECT_EQ(editor->Model().ApplicationTitle(), "trip - Pictavo Pro");
    EXPECT_FALSE(editor->Model().Modified());

    // A typed extension is not doubled.
    m_dialogs.QueueFile(Root() + "work/trip.orv");
    editor->SaveProjectAs();
    EXPECT_FALSE(QFileInfo::exists(Root() + "work/trip.orv.orv"));
    EXPECT_EQ(Title(*editor), "Pictavo Pro - trip");

    auto other = Start();
    m_dialogs.QueueFile(Root() + "work/trip.orv");
    other->OpenProject();
    EXPECT_EQ(Title(*other), "Pictavo Pro - trip");
    EXPECT_EQ(other->Model().ApplicationTitle(), "trip - Pictavo Pro");
    EXPECT_EQ(other->Model().OpenName(), Root() + "work/trip.orv");
    // Opening sets the open name but not the save name.
    EXPECT_TRUE(other->Model().SaveName().isEmpty());
    EXPECT_EQ(other->Pictures(), editor->Pictures());
    EXPECT_EQ(other->StatusText(), "Counter: 2");
    EXPECT_EQ(other->PreviewPath(), Pics() + "p1.bmp");

    // Save now writes to the opened file without asking.
    other->ClearPictures();
    other->SetPaneFolder(Pics());
    other->AddPictures({Pics() + "p2.bmp"}, AddKind::Selected);
    EXPECT_TRUE(other->SaveProject());
    // Three file dialogs so far, two save-as and one open; the Save above added none because it
    // wrote to the opened file.
    EXPECT_EQ(m_dialogs.FileDialogsShown(), 3);
    // A project path passed as an argument is loaded at start.
    EXPECT_EQ(Start({Root() + "work/trip.orv"})->Pictures(), QStringList({Pics() + "p2.bmp"}));
}

TEST_F(EditorWindowTest, CancelledSaveDialogsWriteNothingAndKeepTheFlag) {
    auto editor = StartWithPictures(2);
    // A queued nullopt cancels the file dialog; both Save and Save As must then keep the modified
    // flag.
    m_dialogs.QueueFile(std::nullopt);
    EXPECT_FALSE(editor->SaveProject());
    EXPECT_TRUE(editor->Model().Modified());
    m_dialogs.QueueFile(std::nullopt);
    editor->SaveProjectAs();
    EXPECT_TRUE(editor->Model().Modified());
    EXPECT_EQ(Title(*editor), "Pictavo Pro 1.45*");
    // The cancelled dialogs created no file in work/.
    EXPECT_TRUE(QDir(Root() + "work").isEmpty());
}

TEST_F(EditorWindowTest, OpeningSomethingElseKeepsTheProject) {
    auto editor = StartWithPictures(2);
    Write("bad.orv", {"not", "a", "project"}, Root() + "work/");
    m_dialogs.QueueFile(Root() + "work/bad.orv");
    editor->OpenProject();
    // Opening a file that is not a project shows exactly one message, and the list, the modified
    // flag and the open name all stay as they were.
    EXPECT_EQ(m_dialogs.Shown().size(), 1);
    EXPECT_EQ(editor->Pictures().size(), 2);
    EXPECT_TRUE(editor->Model().Modified());
    EXPECT_TRUE(editor->Model().OpenName().isEmpty());
}

TEST_F(EditorWindowTest, OpenAsksBeforeItsDialogAndCancelKeepsTheProject) {
    auto editor = StartWithPictures(2);
    m_dialogs.QueueAnswer(Button::Cancel);
    editor->OpenProject();
    EXPECT_EQ(m_dialogs.Shown(),
              QStringList({"Save the changes to \"Untitled project\" before opening another "
                           "project?"}));
    // After Cancel, the open dialog never appears.
    EXPECT_EQ(m_dialogs.FileDialogsShown(), 0);
    EXPECT_EQ(editor->Pictures().size(), 2);
    EXPECT_TRUE(editor->Model().Modified());

    // No: the open dialog follows and the opened project replaces the list.
    Write("one.orv",
          {"2", "80", "Random", "No music", "$00D5E7EA_clWhite", "Loop", "Color", "Tile", "No",
           "Shadow", (Pics() + "p2.bmp").toStdString(), "[TRANS]", "1", "[MUSIC]"},
          Root() + "work/");
    m_dialogs.QueueAnswer(Button::No);
    m_dialogs.QueueFile(Root() + "work/one.orv");
    editor->OpenProject();
    EXPECT_EQ(editor->Pictures(), QStringList({Pics() + "p2.bmp"}));
    EXPECT_EQ(Title(*editor), "Pictavo Pro - one");
    // Both the No answer and the file name were consumed, so the prompt and the dialog each ran
    // once.
    EXPECT_TRUE(m_dialogs.AllAnswersUsed());
}

TEST_F(EditorWindowTest, NewAnswers) {
    {  // unmodified: reset without asking
        auto editor = StartWithPictures(2);
        m_dialogs.QueueFile(Root() + "work/kept");
        ASSERT_TRUE(editor->SaveProject());
        editor->NewProject();
        EXPECT_TRUE(m_dialogs.Shown().isEmpty());
        EXPECT_TRUE(editor->Pictures().isEmpty());
        EXPECT_EQ(Title(*editor), "Pictavo Pro - Untitled project");
        // New clears the name from the application title, leaving only the program name.
        EXPECT_EQ(editor->Model().ApplicationTitle(), "Pictavo Pro");
        EXPECT_EQ(editor->StatusText(), "Counter: 0");
        EXPECT_TRUE(editor->Model().SaveName().isEmpty());
    }
    {  // Cancel changes nothing, names included: the next Save asks for no name
        auto editor = StartWithPictures(2);
        m_dialogs.QueueFile(Root() + "work/named");
        ASSERT_TRUE(editor->SaveProject());
        // p1 is added again, so the list holds three entries and the named project is modified.
        editor->AddPictures({Pics() + "p1.bmp"}, AddKind::Selected);
        EXPECT_EQ(Title(*editor), "Pictavo Pro - named*");
        m_dialogs.QueueAnswer(Button::Cancel);
        editor->NewProject();
        EXPECT_EQ(m_dialogs.Shown().back(),
                  "Save the changes to \"named\" before starting a new project?");
        EXPECT_EQ(editor->Pictures().size(), 3);
        EXPECT_EQ(editor->Model().SaveName(), Root() + "work/named");
        EXPECT_EQ(Title(*editor), "Pictavo Pro - named*");
        const int fileDialogs = m_dialogs.FileDialogsShown();
        EXPECT_TRUE(editor->SaveProject());
        // The kept save name lets Save write without a file dialog, so the dialog count is
        // unchanged.
        EXPECT_EQ(m_dialogs.FileDialogsShown(), fileDialogs);
        EXPECT_EQ(Title(*editor), "Pictavo Pro - named");
    }
    {  // Yes, then the save dialog cancelled: nothing is lost or written
        auto editor = StartWithPictures(2);
        m_dialogs.QueueAnswer(Button::Yes);
        // Yes starts a save whose dialog is cancelled; the new project must then not start.
        m_dialogs.QueueFile(std::nullopt);
        editor->NewProject();
        EXPECT_EQ(editor->Pictures().size(), 2);
        EXPECT_TRUE(editor->Model().Modified());
    }
    {  // No resets
        auto editor = StartWithPictures(2);
        m_dialogs.QueueAnswer(Button::No);
        editor->NewProject();
        EXPECT_TRUE(editor->Pictures().isEmpty());
    }
    // Every queued answer across the four blocks must have been consumed.
    EXPECT_TRUE(m_dialogs.AllAnswersUsed());
}

TEST_F(EditorWindowTest, CloseQueryPaths) {
    Write("SOPT.lst", {"Pre", "No"});
    Write("dir.lst", {"/start/", "kept line"});
    // A snapshot to prove that cancelled closes leave SOPT.lst alone.
    const core::StringList untouched = Read(Program() + "SOPT.lst");

    EXPECT_TRUE(Start()->ConfirmClose());  // empty list: asks nothing, writes nothing
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());

    auto editor = StartWithPictures(1);
    m_dialogs.QueueAnswer(Button::Cancel);
    EXPECT_FALSE(editor->ConfirmClose());
    m_dialogs.QueueAnswer(Button::Yes);
    m_dialogs.QueueFile(std::nullopt);
    // Yes followed by a cancelled save dialog keeps the window open, like Cancel does.
    EXPECT_FALSE(editor->ConfirmClose());  // a cancelled save keeps the window open
    EXPECT_EQ(Read(Program() + "SOPT.lst"), untouched);

    m_dialogs.QueueAnswer(Button::Yes);
    m_dialogs.QueueFile(Root() + "work/closing");
    EXPECT_TRUE(editor->ConfirmClose());
    EXPECT_TRUE(QFileInfo::exists(Root() + "work/closing.orv"));
    // Closing after a save records the saved project as the start project on SOPT.lst's second
    // line.
    EXPECT_EQ(Read(Program() + "SOPT.lst"),
              core::StringList({"Pre", (Root() + "work/closing.orv").toStdString()}));
    // dir.lst's first line becomes the pane folder while later lines are kept.
    EXPECT_EQ(Read(Program() + "dir.lst"), core::StringList({Pics().toStdString(), "kept line"}));

    Write("SOPT.lst", {"Pre", "No"});
    auto other = StartWithPictures(1);
    // The hidden preview is written as "Not"; with No answered, no project is saved, so the second
    // line is "No".
    other->SetPreviewVisible(false);
    m_dialogs.QueueAnswer(Button::No);
    EXPECT_TRUE(other->ConfirmClose());
    EXPECT_EQ(Read(Program() + "SOPT.lst"), core::StringList({"Not", "No"}));
    EXPECT_TRUE(m_dialogs.AllAnswersUsed());
}

TEST_F(EditorWindowTest, StartProjectFromJoinedArgumentsOrSettings) {
    QDir().mkpath(Root() + "my trips");
    {
        auto editor = StartWithPictures(2);
        m_dialogs.QueueFile(Root() + "my trips/summer 2024");
        ASSERT_TRUE(editor->SaveProject());
    }
    const QString path = Root() + "my trips/summer 2024.orv";
    // A path with spaces split over three arguments is joined again with single spaces.
    auto opened = Start({Root() + "my", "trips/summer", "2024.orv"});
    EXPECT_EQ(opened->Model().OpenName(), path);
    EXPECT_EQ(Title(*opened), "Pictavo Pro - summer 2024");
    EXPECT_EQ(opened->StatusText(), "Counter: 2");

    // A project path on SOPT.lst's second line is opened at start; "No" there opens none.
    Write("SOPT.lst", {"Pre", path.toStdString()});
    EXPECT_EQ(Title(*Start()), "Pictavo Pro - summer 2024");
    Write("SOPT.lst", {"Pre", "No"});
    EXPECT_EQ(Title(*Start()), "Pictavo Pro 1.45");
}

TEST_F(EditorWindowTest, ProjectMadeSavedClosedAndReopenedComesBackTheSame) {
    QStringList pictures;
    {
        auto editor = StartWithPictures(4);
        editor->PictureList()->setCurrentRow(3);
        // Row 3 (p4) moves up, giving p1, p2, p4, p3, an order that only the saved file can
        // reproduce.
        editor->MovePicture(Up::Up);
        pictures = editor->Pictures();
        m_dialogs.QueueAnswer(Button::Yes);
        m_dialogs.QueueFile(Root() + "work/round");
        // Yes and a file name save on close, which also records the start project in SOPT.lst.
        ASSERT_TRUE(editor->ConfirmClose());
    }
    auto reopened = Start();  // the start project comes from SOPT.lst
    EXPECT_EQ(reopened->Model().OpenName(), Root() + "work/round.orv");
    EXPECT_EQ(reopened->Pictures(), pictures);
    EXPECT_EQ(reopened->Model().Settings().Slots(), settings::StartDefaults());
    // A freshly loaded project counts as unmodified.
    EXPECT_FALSE(reopened->Model().Modified());
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------
// Play Now

TEST_F(EditorWindowTest, PlayNowPlaysTheListModallyAndEmptyListOnlyHidesTheShadow) {
    auto editor = StartWithPictures(2);
    player::PlayerWindow* show = editor->Player();
    QStringList captions;
    // Each finished step records the caption, so the test sees exactly which pictures were shown.
    show->OnStepEnd = [&] { captions << show->CaptionBar()->text(); };
    // Once the player shows a picture, step on and then leave with Escape.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!show->Running() || captions.isEmpty()) return;
        // After the first caption, Right steps to the next picture; after the second, Escape ends
        // the show.
        show->HandleKey(captions.size() == 1 ? Qt::Key_Right : Qt::Key_Escape);
    });
    poll.start();
    editor->PlayNow();
    // Captions number the pictures from 1 and show only the file name.
    EXPECT_EQ(captions, (QStringList{"1. p1.bmp", "2. p2.bmp"}));
    EXPECT_FALSE(show->isVisible());

    editor->ClearPictures();  // Clear
    // The shadow is shown by hand so that the empty-list case can prove PlayNow hides it.
    show->Shadow()->show();
    editor->PlayNow();
    // With an empty list PlayNow only hides the shadow: the player does not run and no message
    // appears.
    EXPECT_FALSE(show->Shadow()->isVisibleTo(show));
    EXPECT_FALSE(show->Running());
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());
}

}  // namespace
