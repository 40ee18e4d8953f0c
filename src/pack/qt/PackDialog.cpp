/*
 * Builds the "Create Pictavo" window and runs one build at a time. Make checks the name, creates a
 * ShowBuilder and runs it on a worker thread. The worker's progress and outcome come back as calls
 * queued to this dialog and end in BuildDone. The name box, the mode radios and the default folder
 * all set the target name through ShowName, which also sets the tool tip, and each edit of the
 * name turns Test off until a build succeeds again. Building() is true from the worker's start
 * until BuildDone joins it; while it is true, Close becomes a cancel, and the dialog closes in
 * BuildDone.
 */
#include "pack/qt/PackDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "pack/ShowBuilder.h"
#include "platform/Dialogs.h"

namespace pack {

namespace {

// The proposed base name: Activate puts it after the default folder with the mode's extension, so
// "/home/u/" in application mode gives "/home/u/Pictavo1.exe".
const QString kDefaultBaseName = "Pictavo1";
const QString kReady = "Ready";

// Where the file name's extension starts, or -1: the last '.' after the last separator.
qsizetype ExtensionStart(const QString& name) {
    const qsizetype dot = name.lastIndexOf('.');
    // A '.' in a folder name does not count: for "a.b/show" the dot at 1 is before the '/' at 3,
    // so the result is -1; with neither character both sides are -1, which also gives -1.
    return dot > name.lastIndexOf('/') ? dot : -1;
}

QString Extension(const QString& name) {
    const qsizetype start = ExtensionStart(name);
    // Keeps the dot, so "x/show.scr" gives ".scr", the form compared against below.
    return start < 0 ? QString() : name.mid(start);
}

}  // namespace

QString ModeExtension(PackMode mode) {
    return mode == PackMode::Application ? ".exe" : ".scr";
}

QString WithModeExtension(const QString& name, PackMode mode) {
    const qsizetype start = ExtensionStart(name);
    // Replaces rather than appends: in screen-saver mode "show.txt" becomes "show.scr", and "show"
    // becomes "show.scr".
    return (start < 0 ? name : name.left(start)) + ModeExtension(mode);
}

bool HasShowExtension(const QString& name) {
    const QString extension = Extension(name);
    return extension == ".exe" || extension == ".scr";
}

bool StartDetached(const QString& program, const QStringList& arguments, QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The QProcess object is local; a detached start leaves the started program running after it
    // goes out of scope.
    if (process.startDetached()) return true;
    *error = process.errorString();
    return false;
}

PackDialog::PackDialog(platform::Dialogs& dialogs, QString folder, QWidget* parent)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_defaultFolder(std::move(folder)),
      m_launch(&StartDetached) {
    setWindowTitle("Create Pictavo");
    setModal(true);

    auto* options = new QGroupBox("Options", this);
    auto* optionsLayout = new QGridLayout(options);
    optionsLayout->addWidget(new QLabel("Name and path", options), 0, 0, 1, 2);
    m_name = new QLineEdit(options);
    m_name->setObjectName("NameBox");
    m_name->setMinimumWidth(360);
    optionsLayout->addWidget(m_name, 1, 0);
    m_browse = new QToolButton(options);
    m_browse->setText("...");
    optionsLayout->addWidget(m_browse, 1, 1);
    optionsLayout->addWidget(new QLabel("Modes", options), 2, 0, 1, 2);
    m_application = new QRadioButton("Make application (*.EXE)", options);
    m_screenSaver = new QRadioButton("Make screen saver (*.SCR)", options);
    // Application is the initial mode; because the dialog is kept between uses, a later choice
    // survives the next Activate.
    m_application->setChecked(true);
    optionsLayout->addWidget(m_application, 3, 0, 1, 2);
    optionsLayout->addWidget(m_screenSaver, 4, 0, 1, 2);

    auto* information = new QGroupBox("Information", this);
    auto* informationLayout = new QVBoxLayout(information);
    m_state = new QLabel(kReady, information);
    informationLayout->addWidget(m_state);
    m_progress = new QProgressBar(information);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    informationLayout->addWidget(m_progress);

    m_make = new QPushButton("Make", this);
    m_test = new QPushButton("Test", this);
    m_close = new QPushButton("Close", this);
    m_make->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_make);
    buttons->addWidget(m_test);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(information);
    layout->addLayout(buttons);

    // Any edit of the name, including those made by ShowName and Make, means the file Test would
    // start may no longer be the one just built.
    connect(m_name, &QLineEdit::textChanged, this, [this] { m_test->setEnabled(false); });
    connect(m_browse, &QToolButton::clicked, this, &PackDialog::Browse);
    // Switching radios emits toggled on both buttons, true on one and false on the other; reacting
    // only to true runs ModeChanged once per switch.
    connect(m_application, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ModeChanged();
    });
    connect(m_screenSaver, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ModeChanged();
    });
    connect(m_make, &QPushButton::clicked, this, &PackDialog::Make);
    connect(m_test, &QPushButton::clicked, this, &PackDialog::Test);
    connect(m_close, &QPushButton::clicked, this, &PackDialog::reject);
    // Stays off until a build writes its file.
    m_test->setEnabled(false);
}

PackDialog::~PackDialog() {
    // Cancel comes first, so the join below waits only until the builder notices it, not for a
    // whole build.
    if (m_builder) m_builder->Cancel();
    if (m_worker.joinable()) m_worker.join();
}

void PackDialog::SetShow(std::string showPlayerPath, core::StringList settingsBlock) {
    m_showPlayerPath = std::move(showPlayerPath);
    m_settingsBlock = std::move(settingsBlock);
}

void PackDialog::SetMode(PackMode mode) {
    QRadioButton* radio = mode == PackMode::Application ? m_application : m_screenSaver;
    if (radio->isChecked())
        ModeChanged();  // no toggle follows, but selecting still sets the extension
    else
        radio->setChecked(true);
}

PackMode PackDialog::Mode() const {
    return m_screenSaver->isChecked() ? PackMode::ScreenSaver : PackMode::Application;
}

QString PackDialog::Name() const {
    return m_name->text();
}

void PackDialog::SetName(const QString& name) {
    m_name->setText(name);
}

QString PackDialog::NameToolTip() const {
    return m_name->toolTip();
}

bool PackDialog::TestEnabled() const {
    return m_test->isEnabled();
}

QString PackDialog::StateText() const {
    return m_state->text();
}

void PackDialog::ShowName(const QString& name) {
    m_name->setText(name);
    m_name->setToolTip(name);
}

void PackDialog::showEvent(QShowEvent* event) {
    // Only a show asked for by the program resets the dialog; one from the window system, such as
    // restoring a minimised window, keeps the name and progress as they are.
    if (!event->spontaneous()) Activate();
    QDialog::showEvent(event);
}

void PackDialog::Activate() {
    m_test->setEnabled(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_state->setText(kReady);
    // The proposal replaces whatever name the last use left.
    ShowName(m_defaultFolder + kDefaultBaseName + ModeExtension(Mode()));
}

void PackDialog::ModeChanged() {
    // Swaps only the extension, keeping the folder and base name the user chose.
    ShowName(WithModeExtension(Name(), Mode()));
}

void PackDialog::Browse() {
    const QString filter =
        Mode() == PackMode::Application ? "Application (*.exe)" : "Screensaver (*.scr)";
    std::optional<QString> chosen = m_dialogs.SaveFile(this, filter, Name());
    // No result means the save dialog was cancelled, and the name stays.
    if (!chosen) return;
    ShowName(*chosen);
}

void PackDialog::Make() {
    // Ignores a second Make during a build; this also keeps m_worker from being assigned while
    // still joinable, which would call std::terminate.
    if (Building()) return;
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    QString name = Name();
    if (name.isEmpty()) {
        m_dialogs.Inform(this, "Enter the name and path of the show to make.");
        return;
    }
    if (!HasShowExtension(name)) {
        // Appends rather than replaces: in application mode "show.txt" becomes "show.txt.exe",
        // while "show.exe" is kept even in screen-saver mode.
        name += ModeExtension(Mode());
        ShowName(name);
    }
    // Kept for the label in SetBuilding and for removing the file when the dialog is closed
    // mid-build.
    m_target = name;
    // A fresh builder for each build, made from what SetShow last gave.
    m_builder = std::make_shared<ShowBuilder>(m_showPlayerPath, m_settingsBlock);
    // The worker never touches a widget: it queues its reports to this dialog's thread.
    m_builder->SetProgress([this](size_t done, size_t total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                // A total of 0 is skipped, since a 0..0 range would turn the bar into a busy
                // indicator.
                if (total == 0) return;
                m_progress->setRange(0, static_cast<int>(total));
                m_progress->setValue(static_cast<int>(done));
            },
            Qt::QueuedConnection);
    });
    // SetBuilding reads m_target for its label, so it must come after the assignment above.
    SetBuilding(true);
    // The thread holds its own share of the builder and its own copy of the target, so it reads no
    // dialog member while the GUI thread works on.
    m_worker = std::thread([this, builder = m_builder, target = name.toStdString()] {
        bool written = false;
        bool cancelled = false;
        QString error;
        quint64 fileBytes = 0;
        try {
            fileBytes = builder->Build(target).FileBytes;
            written = true;
        } catch (const BuildCancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        } catch (...) {
            error = "The show could not be made.";
        }
        // This report is the worker's last step, so the join in BuildDone returns almost at once.
        QMetaObject::invokeMethod(
            this, [=, this] { BuildDone(written, cancelled, error, fileBytes); },
            Qt::QueuedConnection);
    });
}

void PackDialog::SetBuilding(bool building) {
    m_state->setText(building ? "Making " + QFileInfo(m_target).fileName() + " ..." : kReady);
    m_make->setEnabled(!building);
    m_name->setEnabled(!building);
    m_browse->setEnabled(!building);
    m_application->setEnabled(!building);
    m_screenSaver->setEnabled(!building);
    // Close stays usable during a build because reject turns it into a cancel; reject itself
    // disables it, and this line re-enables it when the build ends.
    m_close->setEnabled(true);
    // Test is not turned back on here; only a written build in BuildDone does that.
    if (building) m_test->setEnabled(false);
}

void PackDialog::BuildDone(bool written, bool cancelled, const QString& error, quint64 fileBytes) {
    if (m_worker.joinable()) m_worker.join();
    // After the join Building() is false, so Make and Close behave normally again.
    m_builder.reset();
    SetBuilding(false);
    if (m_closeAsked) {
        // Closed during the build: a build that finished before it saw the request is
        // undone too, so closing always leaves no file.
        m_closeAsked = false;
        if (written) QFile::remove(m_target);
        emit BuildFinished(false);
        QDialog::reject();
        return;
    }
    if (written) {
        m_test->setEnabled(true);
        m_dialogs.Inform(this, QString::fromStdString(SizeMessage(fileBytes)));
    } else if (!cancelled) {
        m_dialogs.Inform(this, error);
    }
    // Emitted for every build not ended by a close, whose case emitted false above.
    emit BuildFinished(written);
}

void PackDialog::reject() {
    if (!Building()) {
        QDialog::reject();
        return;
    }
    // The actual closing happens in BuildDone once the worker has stopped, so the dialog never
    // hides with a thread still using the builder.
    m_closeAsked = true;
    m_builder->Cancel();
    m_state->setText("Cancelling ...");
    // Blocks further cancel clicks until BuildDone re-enables the button.
    m_close->setEnabled(false);
}

void PackDialog::Test() {
    const QString name = Name();
    // The name is one argument, so a name with spaces starts that very file.
    const QStringList arguments = Extension(name) == ".exe" ? QStringList() : QStringList({"/s"});
    QString error;
    // Made absolute against the current working directory, so a relative name points at one
    // definite file.
    if (!m_launch(QFileInfo(name).absoluteFilePath(), arguments, &error))
        m_dialogs.Inform(this, "Cannot start \"" + name + "\". " + error);
}

}  // namespace pack
