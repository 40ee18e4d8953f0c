/*
 * Tests the editor's Help and Web menu entries, the folder layout of an installed program against
 * a build folder, desktop-entry registration and the about box text. HelpCommandsTest makes
 * editors through Start, which replaces the environment's openUrl with a lambda that records each
 * URL in m_opened and answers with m_browserWorks. Entry finds a menu action by the visible texts
 * of its menu and entry. WriteManual lays out a manual folder of three placeholder pages. Message
 * boxes are read back through m_dialogs, which keeps every text shown across all editors of one
 * test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <memory>
#include <vector>

#include "app/AboutBox.h"
#include "app/EditorTestBase.h"
#include "app/EditorWindow.h"
#include "app/InstallLayout.h"
#include "app/SettingsFiles.h"
#include "core/Version.h"
#include "platform/FileTypeRegistration.h"

namespace {

// The Help and Web menus through the editor's own menu entries, with the browser replaced by
// a recorder that answers as the test says.
class HelpCommandsTest : public EditorTestBase {
protected:
    // `folder` must end with a slash, since each page name is appended to it directly. An ASSERT
    // failure here returns from this helper only, not from the calling test.
    void WriteManual(const QString& folder) {
        QDir().mkpath(folder);
        for (const char* page : {"index.html", "support.html", "options.html"}) {
            QFile file(folder + page);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
        }
    }

    // The lambda reads m_browserWorks each time it is called, not when Start runs, so the answer
    // follows the member's value at trigger time.
    std::unique_ptr<app::EditorWindow> Start() {
        auto environment = Environment();
        environment.openUrl = [this](const QUrl& url) {
            m_opened.push_back(url);
            return m_browserWorks;
        };
        return std::make_unique<app::EditorWindow>(environment);
    }

    // Compares the exact texts of the top-level entry and the menu item, skipping top-level
    // actions that have no menu. When nothing matches it records a non-fatal failure and returns
    // null.
    static QAction* Entry(app::EditorWindow& editor, const QString& menu, const QString& entry) {
        for (QAction* top : editor.menuBar()->actions()) {
            if (top->text() != menu || !top->menu()) continue;
            for (QAction* action : top->menu()->actions())
                if (action->text() == entry) return action;
        }
        ADD_FAILURE() << "no entry " << entry.toStdString() << " in " << menu.toStdString();
        return nullptr;
    }

    std::vector<QUrl> m_opened;
    bool m_browserWorks = true;
};

TEST_F(HelpCommandsTest, EntriesOpenTheManualsMatchingPageBesideTheProgram) {
    WriteManual(Program() + "manual/");
    auto editor = Start();
    const struct {
        const char* menu;
        const char* entry;
        const char* page;
        const char* anchor;
    } cases[] = {
        {"Help", "Help", "index.html", ""},
        {"Help", "Technical Support", "support.html", ""},
        {"Web", "Download New Textures", "options.html", "textures"},
        {"Web", "Pictavo Pro on the Web", "index.html", ""},
    };
    // m_opened is cleared for each case, so the size check counts only the URL opened by this one
    // trigger. An empty anchor means the URL carries no fragment.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        m_opened.clear();
        QAction* action = Entry(*editor, c.menu, c.entry);
        ASSERT_TRUE(action);
        EXPECT_FALSE(action->icon().isNull());
        action->trigger();
        ASSERT_EQ(m_opened.size(), 1u);
        EXPECT_TRUE(m_opened[0].isLocalFile());
        // canonicalPath gives the absolute path with symbolic links resolved, the form the opened
        // file is compared in.
        EXPECT_EQ(m_opened[0].toLocalFile(),
                  QDir(Program() + "manual").canonicalPath() + "/" + c.page);
        EXPECT_EQ(m_opened[0].fragment(), c.anchor);
    }
    EXPECT_EQ(Entry(*editor, "Help", "Help")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());
}

// Every menu under the menu bar is visited, including submenus, since findChildren searches
// recursively. The recent folders menu lists folders rather than commands, and separators have no
// icon, so both are skipped.
TEST_F(HelpCommandsTest, EveryMenuCommandHasAnIcon) {
    auto editor = Start();
    for (const QMenu* menu : editor->menuBar()->findChildren<QMenu*>()) {
        if (menu == editor->RecentFoldersMenu()) continue;  // folders, not commands
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
}

TEST_F(HelpCommandsTest, AManualThatCannotBeShownSaysSoInAMessageBox) {
    // No manual anywhere: nothing is opened, the box says where it belongs.
    {
        // This editor lives only inside this block; m_dialogs outlives it, so its message stays at
        // index 0 and the second part's message lands at index 1.
        auto editor = Start();
        Entry(*editor, "Help", "Help")->trigger();
        EXPECT_TRUE(m_opened.empty());
        ASSERT_EQ(m_dialogs.Shown().size(), 1);
        EXPECT_TRUE(m_dialogs.Shown()[0].contains("manual was not found"));
    }
    // A manual but no browser: the box names the file to open by hand.
    WriteManual(Program() + "manual/");
    m_browserWorks = false;
    auto editor = Start();
    Entry(*editor, "Help", "Technical Support")->trigger();
    // The open is still attempted once even though the browser reports failure; the second box
    // then names the page to open by hand.
    ASSERT_EQ(m_opened.size(), 1u);
    ASSERT_EQ(m_dialogs.Shown().size(), 2);
    EXPECT_TRUE(m_dialogs.Shown()[1].contains("support.html"));
    EXPECT_TRUE(m_dialogs.Shown()[1].contains("browser"));
}

TEST_F(HelpCommandsTest, AnInstalledProgramUsesItsDataFolderAndTheUsersConfiguration) {
    // PREFIX/bin beside PREFIX/share/pictavo, both writable, as in ~/.local.
    const QString bin = Root() + "prefix/bin/";
    // A bin folder next to share/pictavo/manual counts as installed, while the test's plain
    // program folder does not.
    QDir().mkpath(bin);
    WriteManual(Root() + "prefix/share/pictavo/manual/");
    EXPECT_TRUE(app::IsInstalledProgram(bin));
    EXPECT_FALSE(app::IsInstalledProgram(Program()));
    EXPECT_EQ(app::FindManualFolder(bin),
              QDir(Root() + "prefix/share/pictavo/manual").canonicalPath() + "/");

    // An installed program writes its settings to the configuration folder it is given, never
    // beside the program.
    app::SettingsFiles installed(bin, Root() + "config/");
    EXPECT_TRUE(installed.Installed());
    EXPECT_EQ(installed.WriteFolder(), Root() + "config/");
    ASSERT_TRUE(installed.Save("dir.lst", {"/home/"}));
    EXPECT_TRUE(QFile::exists(Root() + "config/dir.lst"));
    EXPECT_FALSE(QFile::exists(bin + "dir.lst"));

    // The installation brought the desktop entry and MIME package: no registration of our own.
    auto environment = Environment();
    environment.programFolder = bin;
    // Built with programFolder set to the installed bin; the two checks below expect no desktop
    // entry or MIME package under Root() + "data" afterwards.
    app::EditorWindow editor(environment);
    EXPECT_FALSE(QFile::exists(Root() + "data/applications/pictavo.desktop"));
    EXPECT_FALSE(QFile::exists(Root() + "data/mime/packages/pictavo-orv.xml"));

    // A program run from its build folder keeps its settings beside itself.
    app::SettingsFiles built(Program(), Root() + "config/");
    EXPECT_FALSE(built.Installed());
    EXPECT_EQ(built.WriteFolder(), Program());
}

TEST_F(HelpCommandsTest, ABuildFolderCopyLeavesAnInstalledCopysEntryAlone) {
    const QString entry = Root() + "data/applications/pictavo.desktop";
    // Writes a minimal entry whose Exec and TryExec both name `tryExec`, truncating any earlier
    // entry.
    auto writeEntry = [&](const QString& tryExec) {
        QDir().mkpath(Root() + "data/applications");
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            ("[Desktop Entry]\nExec=" + tryExec + " %f\nTryExec=" + tryExec + "\n").toUtf8());
    };
    auto entryText = [&] {
        QFile file(entry);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // An empty file with the owner's execute permission, so it counts as an existing executable
    // program.
    auto makeProgram = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile program(path);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // An installed program that exists keeps the entry.
    const QString installed = Root() + "prefix/bin/pictavo";
    makeProgram(installed);
    makeProgram(Program() + "pictavo");
    writeEntry(installed);
    // TryExec points to an installed program that exists, so registration succeeds but leaves that
    // entry's TryExec untouched.
    EXPECT_TRUE(platform::RegisterProjectFileType(Program() + "pictavo", Root() + "data"));
    EXPECT_TRUE(entryText().contains("TryExec=" + installed));
    // Once it is gone, or when it is this very program, the entry is written anew.
    for (const QString& tryExec : {Root() + "prefix/bin/gone", Program() + "pictavo"}) {
        writeEntry(tryExec);
        EXPECT_TRUE(platform::RegisterProjectFileType(Program() + "pictavo", Root() + "data"));
        EXPECT_TRUE(entryText().contains("Exec=\"" + Program() + "pictavo\" %f"))
            << entryText().toStdString();
        EXPECT_TRUE(entryText().contains("Icon=pictavo"));
    }
}

// qVersion reports the Qt version in use at run time, so the expected text follows whatever Qt the
// test runs against.
TEST(AboutBox, NamesTheVersionLicenceAndLibraries) {
    const QString text = app::AboutBox::Text();
    for (const QString& part :
         {QString("Pictavo Pro ") + core::kVersion.data(), QString("Qt ") + qVersion(),
          QString("libjpeg-turbo"), QString("GStreamer"), QString("x264"),
          QString("All rights reserved")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
}

}  // namespace
