// Undo and redo of the picture list's commands, the modified flag that follows the history,
// and the file pane's dimming of the pictures in the show.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QListWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "app/EditorTestBase.h"
#include "app/EditorWindow.h"
#include "app/FilePane.h"
#include "support/ScriptedDialogs.h"

// Kept at global scope, outside the anonymous namespace, so gtest finds it for QString and prints
// values in quotes when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using app::AddKind;
using app::EditorWindow;
using app::MoveDirection;
using platform::Button;

// What the user sees of the list: its entries, the selected rows and the focused row.
struct ListView {
    QStringList pictures;
    QList<int> selected;
    int current;

    // The defaulted equality compares all three members, so one EXPECT_EQ checks entries,
    // selection and focus together.
    bool operator==(const ListView&) const = default;
};

// Prints the paths, the selected rows and the current row, so a failed ListView comparison shows
// all three.
void PrintTo(const ListView& view, std::ostream* out) {
    *out << view.pictures.join(", ").toStdString() << " | selected";
    for (int row : view.selected) *out << ' ' << row;
    *out << " | current " << view.current;
}

class PictureListUndoTest : public EditorTestBase {
protected:
    // The arguments go into the environment; a project path passed here is already loaded by the
    // time Start returns, which the dimming test relies on.
    std::unique_ptr<EditorWindow> Start(QStringList arguments = {}) {
        auto editor = std::make_unique<EditorWindow>(Environment(std::move(arguments)));
        editor->OnFirstShow();
        editor->SetPaneFolder(Pics());
        return editor;
    }

    // Writes an 8 x 6 dark-blue BMP into the pictures folder and returns its path.
    QString Picture(const QString& name) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        EXPECT_TRUE(image.save(Pics() + name, "BMP"));
        return Pics() + name;
    }

    // p1.bmp .. p5.bmp in the list, rows 1 and 3 selected, row 3 focused; a.bmp and
    // b.bmp also in the folder.
    std::unique_ptr<EditorWindow> StartWithFive() {
        QStringList paths;
        for (int i = 1; i <= 5; ++i) paths << Picture(QString("p%1.bmp").arg(i));
        Picture("a.bmp");
        Picture("b.bmp");
        auto editor = Start();
        editor->AddPictures(paths, AddKind::All);
        Select(*editor, {1, 3}, 3);
        return editor;
    }

    // NoUpdate moves the focus without touching the selection; clearSelection then empties the
    // selection and only the listed rows are selected, so focus and selection can differ, e.g.
    // current 3 with rows 1 and 3 selected.
    static void Select(EditorWindow& editor, const QList<int>& rows, int current) {
        QListWidget* list = editor.PictureList();
        list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
        list->clearSelection();
        for (int row : rows) list->item(row)->setSelected(true);
    }

    // Reads the list back as a ListView: the paths, the selected rows in ascending order, and the
    // current row.
    static ListView Shown(const EditorWindow& editor) {
        ListView view{editor.Pictures(), {}, editor.PictureList()->currentRow()};
        for (int row = 0; row < editor.PictureList()->count(); ++row)
            if (editor.PictureList()->item(row)->isSelected()) view.selected << row;
        return view;
    }

    QString P(int i) const { return Pics() + QString("p%1.bmp").arg(i); }
};

TEST_F(PictureListUndoTest, EachListCommandIsOneStepThatUndoAndRedoShowAsItWas) {
    struct Row {
        const char* undoText;
        std::function<void(EditorWindow&, const QString& pics)> command;
        QStringList after;  // as names p1..p5, a, b
    };
    // The selection is rows 1 and 3 (p2, p4) with p4 focused. Remove takes p2 and p4. Move Up and
    // Move Down shift only the focused p4, swapping it with p3 or with p5. AddAll appends all
    // seven pictures of the folder.
    const Row rows[] = {
        {"Undo Add 2 Pictures",
         [](EditorWindow& e, const QString& pics) {
             e.AddPictures({pics + "a.bmp", pics + "b.bmp"}, AddKind::Selected);
         },
         {"p1", "p2", "p3", "p4", "p5", "a", "b"}},
        {"Undo Add 7 Pictures",
         [](EditorWindow& e, const QString&) { e.AddAll(); },
         {"p1", "p2", "p3", "p4", "p5", "a", "b", "p1", "p2", "p3", "p4", "p5"}},
        {"Undo Remove 2 Pictures",
         [](EditorWindow& e, const QString&) { e.RemoveSelected(); },
         {"p1", "p3", "p5"}},
        {"Undo Clear Pictures", [](EditorWindow& e, const QString&) { e.ClearPictures(); }, {}},
        {"Undo Move Picture Up",
         [](EditorWindow& e, const QString&) { e.MovePicture(MoveDirection::Up); },
         {"p1", "p2", "p4", "p3", "p5"}},
        {"Undo Move Picture Down",
         [](EditorWindow& e, const QString&) { e.MovePicture(MoveDirection::Down); },
         {"p1", "p2", "p3", "p5", "p4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.undoText);
        auto editor = StartWithFive();
        m_dialogs.QueueFile(Work() + "five");
        // Saving before each command gives a clean state for Undo to return to; the queued file
        // answers the save dialog with a path in the work folder.
        ASSERT_TRUE(editor->SaveProject());
        // The selection is set again after saving, so the recorded state is always rows 1 and 3
        // selected with row 3 current.
        Select(*editor, {1, 3}, 3);
        const ListView before = Shown(*editor);

        row.command(*editor, Pics());
        const ListView after = Shown(*editor);
        QStringList expected;
        for (const QString& name : row.after) expected << Pics() + name + ".bmp";
        EXPECT_EQ(after.pictures, expected);
        EXPECT_EQ(editor->UndoAction()->text(), row.undoText);
        EXPECT_TRUE(editor->Model().Modified());
        EXPECT_TRUE(editor->isWindowModified());

        // The user looks elsewhere before taking the step back.
        if (editor->PictureList()->count() > 0) Select(*editor, {0}, 0);
        editor->Undo();
        EXPECT_EQ(Shown(*editor), before);
        // The counter follows the restored list of five.
        EXPECT_EQ(editor->StatusText(), "Counter: 5");
        EXPECT_FALSE(editor->Model().Modified());  // back at the saved state
        EXPECT_FALSE(editor->isWindowModified());
        // The redo action's text is the undo text with Undo replaced by Redo.
        EXPECT_EQ(editor->RedoAction()->text(), QString(row.undoText).replace("Undo", "Redo"));

        // Redo brings back the full state after the command, selection and focus included, and
        // marks the project modified again.
        editor->Redo();
        EXPECT_EQ(Shown(*editor), after);
        EXPECT_TRUE(editor->Model().Modified());
    }
}

TEST_F(PictureListUndoTest, ModifiedFlagFollowsTheHistoryToTheSavedState) {
    auto editor = StartWithFive();
    // Adding the five pictures at start already marks the unsaved project as modified.
    EXPECT_TRUE(editor->Model().Modified());
    m_dialogs.QueueFile(Work() + "saved");
    ASSERT_TRUE(editor->SaveProject());
    EXPECT_FALSE(editor->isWindowModified());

    // Two steps after the save: undoing one still differs from the file, and undoing both reaches
    // the saved state.
    editor->RemoveSelected();
    editor->ClearPictures();
    EXPECT_TRUE(editor->isWindowModified());
    editor->Undo();
    EXPECT_TRUE(editor->isWindowModified());
    editor->Undo();
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_TRUE(editor->ConfirmClose());  // nothing unsaved: no question
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());

    // Undone past the save, the project differs from the file again.
    editor->Undo();
    EXPECT_EQ(editor->Pictures(), QStringList());
    EXPECT_TRUE(editor->Model().Modified());
    editor->Redo();
    EXPECT_FALSE(editor->Model().Modified());

    // A new step after an undo drops the steps undone; the saved state is gone for good
    // when it was among them.
    editor->Redo();
    editor->Undo();
    editor->AddAll();
    EXPECT_FALSE(editor->RedoAction()->isEnabled());
    // The saved state is the one before AddAll and was not among the dropped steps, so undoing
    // AddAll reaches it again and the flag clears.
    editor->Undo();
    EXPECT_FALSE(editor->Model().Modified());
}

TEST_F(PictureListUndoTest, NewAndOpenClearTheHistory) {
    auto editor = StartWithFive();
    m_dialogs.QueueFile(Work() + "first");
    ASSERT_TRUE(editor->SaveProject());
    editor->RemoveSelected();
    ASSERT_TRUE(editor->UndoAction()->isEnabled());

    // Answering No to the save question discards the unsaved removal; the file dialog then picks
    // first.orv, the file the earlier save wrote under the name first.
    m_dialogs.QueueAnswer(Button::No);
    m_dialogs.QueueFile(Work() + "first.orv");
    editor->OpenProject();
    EXPECT_EQ(editor->Pictures().size(), 5);
    // Open empties the history, so Undo is disabled with its plain text and the project is
    // unmodified.
    EXPECT_FALSE(editor->UndoAction()->isEnabled());
    EXPECT_EQ(editor->UndoAction()->text(), "Undo");
    EXPECT_FALSE(editor->Model().Modified());

    editor->RemoveSelected();
    // New also asks about the unsaved removal; after No, both the list and the history are empty.
    m_dialogs.QueueAnswer(Button::No);
    editor->NewProject();
    EXPECT_TRUE(editor->Pictures().isEmpty());
    EXPECT_FALSE(editor->UndoAction()->isEnabled());
    EXPECT_FALSE(editor->RedoAction()->isEnabled());
}

TEST_F(PictureListUndoTest, PaneDimsExactlyThePicturesInTheShow) {
    const QString a = Picture("a.bmp"), b = Picture("b.bmp"), c = Picture("c.bmp");
    // A project with a and b, opened at start: both dimmed in their folder.
    core::StringList project = {"2",    "80",    "Random", "No music", "clWhite_clWhite",
                                "Loop", "Color", "Tile",   "No",       "Shadow"};
    project.push_back(a.toStdString());
    project.push_back(b.toStdString());
    for (const char* line : {"[TRANS]", "1", "[MUSIC]"}) project.push_back(line);
    core::SaveStringList((Work() + "ab.orv").toStdString(), project);
    core::SaveStringList((Work() + "c.orv").toStdString(),
                         {"2", "80", "Random", "No music", "clWhite_clWhite", "Loop", "Color",
                          "Tile", "No", "Shadow", c.toStdString(), "[TRANS]", "1", "[MUSIC]"});
    // Starting with ab.orv as an argument loads that project before the first check.
    auto editor = Start({Work() + "ab.orv"});
    app::FilePane* pane = editor->Pane();
    // Dimming of a, b and c in that order, as reported by the pane's IsCut.
    auto dimmed = [&] { return std::vector<bool>{pane->IsCut(a), pane->IsCut(b), pane->IsCut(c)}; };
    EXPECT_EQ(dimmed(), (std::vector<bool>{true, true, false}));

    // Another folder and back: the dimming is still there.
    editor->SetPaneFolder(Work());
    editor->SetPaneFolder(Pics());
    EXPECT_EQ(dimmed(), (std::vector<bool>{true, true, false}));

    // Removing a picture, and undoing that, follow the list.
    app::EditorWindow& e = *editor;
    e.PictureList()->clearSelection();
    // Only row 0, which holds a, is selected, so the removal undims a alone.
    e.PictureList()->item(0)->setSelected(true);
    e.RemoveSelected();
    EXPECT_EQ(dimmed(), (std::vector<bool>{false, true, false}));
    e.Undo();
    EXPECT_EQ(dimmed(), (std::vector<bool>{true, true, false}));

    // Open puts the other project's pictures in their place.
    m_dialogs.QueueAnswer(Button::No);
    m_dialogs.QueueFile(Work() + "c.orv");
    // Opening c.orv replaces the list: a and b lose their dimming and c gains it.
    e.OpenProject();
    EXPECT_EQ(dimmed(), (std::vector<bool>{false, false, true}));

    // Add, then New: nothing stays dimmed.
    e.AddPictures({a}, AddKind::Selected);
    // Adding a puts it back in the list, and it is dimmed again alongside c.
    EXPECT_EQ(dimmed(), (std::vector<bool>{true, false, true}));
    m_dialogs.QueueAnswer(Button::No);
    // New empties the list, so no picture stays dimmed.
    e.NewProject();
    EXPECT_EQ(dimmed(), (std::vector<bool>{false, false, false}));
}

}  // namespace
