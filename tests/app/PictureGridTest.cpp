// The picture list's thumbnail view: the toggle, its memory, the thumbnails from the pane's
// thumbnailer and the list's own selection and drops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "app/EditorTestBase.h"
#include "app/EditorWindow.h"
#include "app/FilePane.h"
#include "app/ThumbnailDelegate.h"
#include "core/StringList.h"

namespace {

using app::AddKind;
using app::EditorWindow;

// Fixture for the thumbnail view tests; every editor here is built through Start, so each one goes
// through the same setup order.
class PictureGridTest : public EditorTestBase {
protected:
    // Builds an editor on the base's environment, runs its first-show setup, then points the pane
    // at the pictures folder; the view state is read only after all three steps.
    std::unique_ptr<EditorWindow> Start() {
        auto editor = std::make_unique<EditorWindow>(Environment());
        editor->OnFirstShow();
        editor->SetPaneFolder(Pics());
        return editor;
    }

    // Writes a 40 x 30 picture of one colour into the pictures folder and returns its path. A name
    // ending in .jpg is saved as JPEG and any other name as BMP; a failed save fails the test but
    // the path is still returned.
    QString Picture(const QString& name, QColor colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(Pics() + name, name.endsWith(".jpg") ? "JPEG" : "BMP"));
        return Pics() + name;
    }
};

TEST_F(PictureGridTest, ToggleSwitchesTheViewAndIsRememberedApartFromTheSettingsFiles) {
    // A two-line SOPT.lst is written first, so the test can later check that toggling the view
    // leaves that file's contents as they were.
    core::SaveStringList((Program() + "SOPT.lst").toStdString(), {"Pre", "No"});
    {
        // This editor lives only in this block, so it is destroyed before QSettings is read below,
        // and the next editor starts from what it left behind.
        auto editor = Start();
        EXPECT_FALSE(editor->ThumbnailViewShown());
        auto* toggle = editor->findChild<QToolButton*>("ThumbnailToggle");
        ASSERT_NE(toggle, nullptr);
        toggle->click();
        EXPECT_TRUE(editor->ThumbnailViewShown());
        EXPECT_TRUE(editor->PictureGrid()->isVisibleTo(editor.get()));
        EXPECT_FALSE(editor->PictureList()->isVisibleTo(editor.get()));
    }
    // The view choice is kept under PictureList/Thumbnails in the application's default QSettings,
    // not in the program's list files.
    EXPECT_TRUE(QSettings().value("PictureList/Thumbnails").toBool());
    EXPECT_EQ(core::LoadStringList((Program() + "SOPT.lst").toStdString()),
              core::StringList({"Pre", "No"}));
    {
        // A second editor starts in thumbnail mode from the stored setting, with the toggle
        // checked to match; turning it off here is what the third editor must pick up.
        auto editor = Start();
        EXPECT_TRUE(editor->ThumbnailViewShown());
        EXPECT_TRUE(editor->findChild<QToolButton*>("ThumbnailToggle")->isChecked());
        editor->SetThumbnailView(false);
    }
    // The temporary editor is destroyed at the end of this statement, after showing that the off
    // state was stored too.
    EXPECT_FALSE(Start()->ThumbnailViewShown());
}

TEST_F(PictureGridTest, GridShowsThumbnailsAndSharesTheListsSelectionAndDrops) {
    const QString red = Picture("red.jpg", Qt::red), blue = Picture("blue.bmp", Qt::blue);
    const QString green = Picture("green.bmp", Qt::green);
    auto editor = Start();
    // With AddKind::All and two paths, red goes to row 0 and blue to row 1.
    editor->AddPictures({red, blue}, AddKind::All);
    editor->SetThumbnailView(true);
    // Sizing, showing and processing events gives the grid a layout, so visualRect returns real
    // cell rectangles.
    editor->resize(900, 700);
    editor->show();
    QApplication::processEvents();
    QListView* grid = editor->PictureGrid();
    // The cast relies on the editor installing a ThumbnailDelegate as the grid's item delegate.
    auto* thumbnails = static_cast<app::ThumbnailDelegate*>(grid->itemDelegate());

    // Drawing the grid asks for the thumbnails; they arrive from the pane's worker.
    grid->viewport()->grab();
    // Waits for the pane's worker, then processes events so the finished thumbnails reach the
    // delegate before they are checked.
    editor->Pane()->WaitForThumbnails();
    QApplication::processEvents();
    EXPECT_TRUE(thumbnails->HasThumbnail(red));
    EXPECT_TRUE(thumbnails->HasThumbnail(blue));
    const QImage shown = grid->viewport()->grab().toImage();
    const QRect first = grid->visualRect(grid->model()->index(0, 0));
    // Samples the first cell on its centre line, 40 pixels below its top, which must fall on the
    // red thumbnail; a red channel over 200 lets the JPEG's compression shift the colour a little.
    EXPECT_EQ(QColor(shown.pixel(first.center().x(), first.top() + 40)).red() > 200, true);

    // One selection for both views.
    grid->selectionModel()->select(grid->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    // The row was selected through the grid's selection model and shows as selected in the list
    // widget, so both views share one selection.
    EXPECT_TRUE(editor->PictureList()->item(1)->isSelected());
    EXPECT_FALSE(editor->PictureList()->item(0)->isSelected());

    // A drop on the left half of the second cell goes before it.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(green)});
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    // A quarter of the width left of the centre lies in the cell's left half; for example, a
    // 100-pixel cell centred at x 150 gives x 125.
    const QPoint at = second.center() - QPoint(second.width() / 4, 0);
    // The entry event is sent first because the viewport only takes a drop after it has accepted
    // the drag's entry.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    // green goes in at row 1 and pushes blue to row 2, and the new row 1 is left selected.
    EXPECT_EQ(editor->Pictures(), QStringList({red, green, blue}));
    EXPECT_TRUE(editor->PictureList()->item(1)->isSelected());
    editor->SetThumbnailView(false);  // the next editor of this run starts as usual
}

}  // namespace
