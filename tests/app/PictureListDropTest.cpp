// Drops on the picture list: files from the pane or a file manager, and the list's own
// entries dragged to another place.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <memory>
#include <ostream>
#include <vector>

#include "app/EditorModel.h"
#include "app/EditorTestBase.h"
#include "app/EditorWindow.h"
#include "app/FilePane.h"
#include "app/PictureListViews.h"
#include "support/ScriptedDialogs.h"

// Defined outside the anonymous namespace so gtest's lookup of PrintTo for QString finds it, and
// failure messages show QString values as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using app::AddKind;
using app::EditorWindow;

class PictureListDropTest : public EditorTestBase {
protected:
    // Writes an 8 x 6 dark-red BMP under the given name whatever its extension, so notes.txt and
    // mixed.Jpg below are real bitmaps on disk.
    QString Picture(const QString& name) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        EXPECT_TRUE(image.save(Pics() + name, "BMP"));
        return Pics() + name;
    }

    // p1.bmp .. p5.bmp in the list of a shown editor.
    std::unique_ptr<EditorWindow> StartWithFive() {
        auto editor = std::make_unique<EditorWindow>(Environment());
        editor->OnFirstShow();
        editor->SetPaneFolder(Pics());
        QStringList paths;
        for (int i = 1; i <= 5; ++i) paths << Picture(QString("p%1.bmp").arg(i));
        editor->AddPictures(paths, AddKind::All);
        // Showing the window and processing events lays out the list, so visualItemRect gives
        // usable positions for Before.
        editor->show();
        QApplication::processEvents();
        return editor;
    }

    // Drags `mime` onto the list's viewport and drops it at `at`. Qt delivers a drop only
    // to the widget that accepted the drag's entry.
    static void Drop(EditorWindow& editor, const QMimeData& mime, QPoint at) {
        QWidget* viewport = editor.PictureList()->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        // Both accept checks fail the test if the list refuses the entry or the drop, instead of
        // letting a refused drop pass as an unchanged list.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // A file manager offering to move must be told to copy.
        if (mime.hasUrls()) {
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
    }

    // A point on the upper half of `row`, or below the last entry for the row count.
    static QPoint Before(const EditorWindow& editor, int row) {
        QListWidget* list = editor.PictureList();
        if (row < list->count())
            return list->visualItemRect(list->item(row)).topLeft() + QPoint(4, 1);
        // Any row at or past the count gives a point 20 pixels below the last entry, in empty
        // space, which places the drop at the end; for example, Before(editor, 5) with five
        // entries.
        return list->visualItemRect(list->item(list->count() - 1)).bottomLeft() + QPoint(4, 20);
    }

    // Collects the selected rows in ascending order, ready to compare with an expected list.
    static QList<int> SelectedRows(const EditorWindow& editor) {
        QList<int> rows;
        for (int row = 0; row < editor.PictureList()->count(); ++row)
            if (editor.PictureList()->item(row)->isSelected()) rows << row;
        return rows;
    }

    // Turns short names such as p1 into full paths in the pictures folder with .bmp added,
    // matching the names given by StartWithFive and Picture.
    QStringList Names(const QStringList& names) const {
        QStringList paths;
        for (const QString& name : names) paths << Pics() + name + ".bmp";
        return paths;
    }
};

TEST_F(PictureListDropTest, FilesDroppedGoInAtTheDropPositionAsOneStep) {
    auto editor = StartWithFive();
    const QString a = Picture("a.bmp"), b = Picture("b.bmp");
    // a.bmp and b.bmp were written after the editor started, so Refresh makes the pane list them
    // before IsCut is asked about a.
    editor->Pane()->Refresh();
    struct Row {
        int before;
        QStringList expected;
    };
    // Each row drops a and b before a given row: before 2 puts them between p2 and p3, before 0 at
    // the front, and before 5 (the row count) at the end.
    for (const Row& row : {Row{2, {"p1", "p2", "a", "b", "p3", "p4", "p5"}},
                           Row{0, {"a", "b", "p1", "p2", "p3", "p4", "p5"}},
                           Row{5, {"p1", "p2", "p3", "p4", "p5", "a", "b"}}}) {
        SCOPED_TRACE(row.before);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        Drop(*editor, mime, Before(*editor, row.before));
        EXPECT_EQ(editor->Pictures(), Names(row.expected));
        // Both dropped entries end up selected at the rows where a and b now stand; for example, a
        // drop before row 2 selects rows 2 and 3.
        EXPECT_EQ(SelectedRows(*editor),
                  (QList<int>{int(row.expected.indexOf("a")), int(row.expected.indexOf("b"))}));
        // The whole drop counts as one step: seven pictures, with one undo entry naming both.
        EXPECT_EQ(editor->StatusText(), "Counter: 7");
        EXPECT_EQ(editor->UndoAction()->text(), "Undo Add 2 Pictures");
        EXPECT_TRUE(editor->Pane()->IsCut(a));
        // Undo restores the five pictures and clears a's dimming in the pane, so each row starts
        // from the same list.
        editor->Undo();
        EXPECT_EQ(editor->Pictures(), Names({"p1", "p2", "p3", "p4", "p5"}));
        EXPECT_FALSE(editor->Pane()->IsCut(a));
    }
    // None of the three drops showed a message.
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());
    // Pictures dropped from the pane's folder record it, as Add does.
    EXPECT_EQ(editor->Model().RecentFolders(), core::StringList{Pics().toStdString()});
}

TEST_F(PictureListDropTest, FilesThatAreNotPicturesHereAreSkippedWithOneMessage) {
    auto editor = StartWithFive();
    const QString a = Picture("a.bmp");
    // Both files hold valid bitmaps, yet the test expects them to be skipped; mixed.Jpg differs
    // from an accepted name only in the case of its extension.
    Picture("notes.txt");
    Picture("mixed.Jpg");
    QMimeData mime;
    // The drop mixes a text file, a usable bitmap, a web URL, a picture with an uppercase
    // extension and the work folder itself; only a.bmp may go in.
    mime.setUrls({QUrl::fromLocalFile(Pics() + "notes.txt"), QUrl::fromLocalFile(a),
                  QUrl("https://example.org/b.jpg"), QUrl::fromLocalFile(Pics() + "mixed.Jpg"),
                  QUrl::fromLocalFile(Work())});
    Drop(*editor, mime, Before(*editor, 1));
    // a goes in before row 1, and the skipped items leave no gap.
    EXPECT_EQ(editor->Pictures(), Names({"p1", "a", "p2", "p3", "p4", "p5"}));
    // All four rejected items are named in a single message, and the accepted a.bmp is not.
    ASSERT_EQ(m_dialogs.Shown().size(), 1);
    const QString message = m_dialogs.Shown().front();
    for (const char* name : {"notes.txt", "https://example.org/b.jpg", "mixed.Jpg", "work"})
        EXPECT_TRUE(message.contains(name)) << name << " in " << message.toStdString();
    EXPECT_FALSE(message.contains("a.bmp"));

    // Nothing usable: nothing added, no step, one message again.
    QMimeData bad;
    bad.setUrls({QUrl::fromLocalFile(Pics() + "notes.txt")});
    Drop(*editor, bad, Before(*editor, 0));
    // With nothing usable the list stays at six, a second message appears, and the undo text still
    // names the previous single-picture add, so the failed drop left no step.
    EXPECT_EQ(editor->Pictures().size(), 6);
    EXPECT_EQ(m_dialogs.Shown().size(), 2);
    EXPECT_EQ(editor->UndoAction()->text(), "Undo Add Picture");
}

TEST_F(PictureListDropTest, SeveralSelectedEntriesDraggedMoveTogetherAsOneStep) {
    struct Row {
        QList<int> dragged;
        int before;
        QStringList expected;
        QList<int> selected;
    };
    // Each row drags two entries. Rows 0 and 2 (p1, p3) dropped at the end leave p2 p4 p5 p1 p3,
    // selected at rows 3 and 4. Rows 0 and 4 (p1, p5) dropped before row 2 (p3) land after p2, at
    // rows 1 and 2.
    const Row rows[] = {
        {{0, 2}, 5, {"p2", "p4", "p5", "p1", "p3"}, {3, 4}},
        {{3, 4}, 0, {"p4", "p5", "p1", "p2", "p3"}, {0, 1}},
        {{0, 4}, 2, {"p2", "p1", "p5", "p3", "p4"}, {1, 2}},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh editor, so no row depends on how the previous row's undo left the
        // list.
        auto editor = StartWithFive();
        QListWidget* list = editor->PictureList();
        list->clearSelection();
        for (int r : row.dragged) list->item(r)->setSelected(true);
        const QList<int> selectedBefore = SelectedRows(*editor);
        std::vector<int> dragged(row.dragged.begin(), row.dragged.end());
        // PictureRowsData builds the drag data for the given rows of the given model; the returned
        // object is held in a unique_ptr here and freed at the end of the iteration.
        std::unique_ptr<QMimeData> mime(app::PictureRowsData(dragged, list->model()));
        Drop(*editor, *mime, Before(*editor, row.before));
        EXPECT_EQ(editor->Pictures(), Names(row.expected));
        EXPECT_EQ(SelectedRows(*editor), row.selected);
        EXPECT_EQ(editor->UndoAction()->text(), "Undo Move 2 Pictures");
        editor->Undo();
        EXPECT_EQ(editor->Pictures(), Names({"p1", "p2", "p3", "p4", "p5"}));
        // Undo brings back the selection from before the drag as well as the order.
        EXPECT_EQ(SelectedRows(*editor), selectedBefore);
    }

    // Dropped where they stand, or coming from another list, nothing moves.
    auto editor = StartWithFive();
    QListWidget other;
    // Two drags that must move nothing: rows 1 and 2 dropped before row 2, where they already
    // stand, and row 0 of an unrelated list widget.
    for (auto [dragged, model] : {std::pair{std::vector<int>{1, 2}, editor->PictureList()->model()},
                                  std::pair{std::vector<int>{0}, other.model()}}) {
        std::unique_ptr<QMimeData> mime(app::PictureRowsData(dragged, model));
        // The events are sent directly rather than through Drop, because these drops are not
        // required to be accepted.
        QDragEnterEvent enter(Before(*editor, 2), Qt::MoveAction, mime.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(editor->PictureList()->viewport(), &enter);
        QDropEvent drop(Before(*editor, 2), Qt::MoveAction, mime.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(editor->PictureList()->viewport(), &drop);
    }
    EXPECT_EQ(editor->Pictures(), Names({"p1", "p2", "p3", "p4", "p5"}));
    // The undo text still names the five pictures added by StartWithFive, so neither drop left a
    // step.
    EXPECT_EQ(editor->UndoAction()->text(), "Undo Add 5 Pictures");
}

}  // namespace
