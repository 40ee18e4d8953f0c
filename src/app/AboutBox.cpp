/*
 * Builds the program's modal about dialog. The static Text() assembles rich text from the build's
 * version string, the licence line, Qt's runtime version and the JPEG library's version. The
 * constructor sets that text beside the program icon, with a single OK button below. Text() needs
 * no dialog, so it can be called on its own.
 */
#include "app/AboutBox.h"

#include <jpeglib.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>
#include <cstdio>  // jpeglib needs FILE

#include "app/AppIcons.h"
#include "core/Version.h"

// Two levels are needed so the argument macro is expanded before # turns it into a string; one
// level would give the macro's own name.
#define PICTAVO_STRINGIFY_VALUE(x) #x
#define PICTAVO_STRINGIFY(x) PICTAVO_STRINGIFY_VALUE(x)

namespace app {

namespace {

// No licence has been granted for the program itself, so the box says exactly that.
// FIXME: name the licence here once one is chosen; this line is the one place that names it.
constexpr char kLicence[] = "Copyright 2026 the Pictavo Pro developers. All rights reserved.";

QString JpegVersion() {
#ifdef LIBJPEG_TURBO_VERSION
    return PICTAVO_STRINGIFY(LIBJPEG_TURBO_VERSION);
#else
    // Without libjpeg-turbo, only the API level number is available, so that is shown instead.
    return QString("API %1").arg(JPEG_LIB_VERSION);
#endif
}

}  // namespace

QString AboutBox::Text() {
    // Data and size go in together, so the version text need not end in a null.
    const QString version =
        QString::fromUtf8(core::kVersion.data(), qsizetype(core::kVersion.size()));
    // The single multi-argument arg() fills %1 to %4 at once, so a % inside a value is never read
    // as another placeholder.
    return QString(
               "<h2>Pictavo Pro %1</h2>"
               "<p>A slide-show maker: pictures in order, transitions, background, music and "
               "captions, played full screen or packed into a standalone show.</p>"
               "<p>%2</p>"
               "<p><b>Built with</b></p>"
               "<ul>"
               "<li>Qt %3 (LGPL 3): windows, dialogs and the music player</li>"
               "<li>libjpeg-turbo %4 (IJG and BSD licences): JPEG pictures</li>"
               "<li>GStreamer (LGPL 2.1): music, through Qt Multimedia, and the video "
               "export</li>"
               "<li>x264 (GPL 2), through GStreamer: the video export's H.264 pictures</li>"
               "<li>FFmpeg's AAC encoder (LGPL 2.1), through GStreamer: the video export's "
               "sound</li>"
               "</ul>")
        .arg(version, kLicence, qVersion(), JpegVersion());
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Pictavo Pro");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    // The object name lets the label be found with findChild.
    auto* text = new QLabel(Text(), this);
    text->setObjectName("AboutText");
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stretch 1 gives the text all spare width, while the icon keeps its 64-pixel size.
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(440);
}

}  // namespace app
