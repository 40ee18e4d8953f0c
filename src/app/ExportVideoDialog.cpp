/*
 * Builds the export form (a file name with Browse, frame size, frame rate, quality and seconds per
 * picture) and reads it back as a Choice. Ask fills in a suggested name, enables the seconds only
 * for a manual show, runs the dialog modally and returns Current() when Export was accepted. The
 * widgets live as long as the dialog, so each Ask starts from the previous choices. m_fileChosen
 * stops a new suggestion from replacing a name picked with Browse or used in an accepted export.
 */
#include "app/ExportVideoDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/Dialogs.h"

namespace app {

ExportVideoDialog::ExportVideoDialog(platform::Dialogs& dialogs, QSize screen, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setWindowTitle(QStringLiteral("Export Video"));
    auto* form = new QFormLayout(this);

    m_file = new QLineEdit(this);
    m_file->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("File name:"), fileRow);

    m_size = new QComboBox(this);
    for (QSize size : {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)})
        m_size->addItem(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()), size);
    // The screen's own size, even so yuv420p can halve it.
    const QSize own(screen.width() & ~1, screen.height() & ~1);
    // A null or tiny screen size adds no entry rather than a frame too small to encode.
    if (own.width() >= 16 && own.height() >= 16)
        m_size->addItem(QStringLiteral("The screen's (%1 x %2)").arg(own.width()).arg(own.height()),
                        own);
    // Index 1 is the 1920 x 1080 entry, the size chosen by default.
    m_size->setCurrentIndex(1);
    form->addRow(QStringLiteral("Size:"), m_size);

    m_rate = new QComboBox(this);
    for (int fps : {25, 30, 60})
        m_rate->addItem(QStringLiteral("%1 frames per second").arg(fps), fps);
    m_rate->setCurrentIndex(1);
    form->addRow(QStringLiteral("Frame rate:"), m_rate);

    m_quality = new QComboBox(this);
    m_quality->addItem(QStringLiteral("Draft (fast, larger file)"), int(video::Quality::Draft));
    m_quality->addItem(QStringLiteral("Normal"), int(video::Quality::Normal));
    m_quality->addItem(QStringLiteral("High (slow)"), int(video::Quality::High));
    m_quality->setCurrentIndex(1);
    form->addRow(QStringLiteral("Quality:"), m_quality);

    // A show stepped by hand has no seconds of its own; the video needs some.
    m_seconds = new QSpinBox(this);
    // Seconds stay between 1 and 3600, so a manual show never gives a zero-length picture.
    m_seconds->setRange(1, 3600);
    m_seconds->setValue(video::kDefaultManualSeconds);
    m_seconds->setSuffix(QStringLiteral(" s"));
    form->addRow(QStringLiteral("Seconds per picture:"), m_seconds);
    // Disabled until Ask reports a manual show.
    SetManualShow(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Export"));
    // An empty or all-blank file name keeps the dialog open. Current() appends ".mp4" to any other
    // name, so every other name is accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!Current().Target.isEmpty()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void ExportVideoDialog::Browse() {
    // When SaveFile gives no path, the field and m_fileChosen are left as they were.
    if (std::optional<QString> path =
            m_dialogs.SaveFile(this, QStringLiteral("MP4 videos (*.mp4)"), m_file->text())) {
        m_file->setText(*path);
        m_fileChosen = true;
    }
}

ExportVideoDialog::Choice ExportVideoDialog::Current() const {
    Choice choice;
    QString name = m_file->text().trimmed();
    // "holiday" becomes "holiday.mp4" and "Clip.MP4" stays as it is, but "a.mov" becomes
    // "a.mov.mp4".
    if (!name.isEmpty() && !name.endsWith(QStringLiteral(".mp4"), Qt::CaseInsensitive))
        name += QStringLiteral(".mp4");
    choice.Target = name;
    const QSize size = m_size->currentData().toSize();
    choice.Options.Width = size.width();
    choice.Options.Height = size.height();
    choice.Options.Fps = m_rate->currentData().toInt();
    // The combo stores the enum as an int, which is cast back here.
    choice.Options.Quality = video::Quality(m_quality->currentData().toInt());
    choice.Options.ManualSeconds = m_seconds->value();
    return choice;
}

void ExportVideoDialog::SetManualShow(bool manualShow) {
    m_seconds->setEnabled(manualShow);
    m_seconds->setToolTip(manualShow
                              ? QStringLiteral("How long each picture stays in the video")
                              : QStringLiteral("The show's own seconds per picture are used"));
}

std::optional<ExportVideoDialog::Choice> ExportVideoDialog::Ask(const QString& suggested,
                                                                bool manualShow) {
    // A name the user chose is kept unless the field has since been emptied.
    if (!m_fileChosen || m_file->text().isEmpty()) m_file->setText(suggested);
    SetManualShow(manualShow);
    if (exec() != QDialog::Accepted) return std::nullopt;
    // After an accepted export the name counts as chosen, so the next suggestion does not
    // overwrite it.
    m_fileChosen = true;
    return Current();
}

}  // namespace app
