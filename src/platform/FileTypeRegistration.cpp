#include "platform/FileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

// The files live in a static library's resources, registered by hand outside any namespace.
static void RegisterDesktopFiles() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(DesktopFiles);
        return true;
    }();
    (void)registered;
}

namespace platform {

namespace {

bool WriteText(const QString& path, const QByteArray& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text);
    return file.commit();
}

// Desktop entries quote arguments with double quotes and escape ", `, $ and \ inside them
// with a backslash; the file's string unescaping runs first, so each of those backslashes
// is written twice. A literal % is written twice, since a single one starts a field code.
QByteArray QuotedExec(const QString& executable) {
    QByteArray quoted = "\"";
    for (QChar c : executable) {
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '\\') quoted += "\\\\\\";
        if (c == '%') quoted += '%';
        quoted += QString(c).toUtf8();
    }
    quoted += '"';
    return quoted;
}

QByteArray ReadResource(const QString& name) {
    RegisterDesktopFiles();
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A desktop entry's plain string value: a backslash starts an escape, so it is doubled.
QByteArray EscapedValue(const QString& text) {
    return text.toUtf8().replace("\\", "\\\\");
}

// An installed copy's entry names its program in TryExec. While that program exists, it
// keeps the file type: a copy run from a build folder must not take the entry over.
bool BelongsToAnotherInstalledCopy(const QString& entryPath, const QString& executable) {
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kMaxEntryBytes = 64 * 1024;
    for (const QByteArray& line : entry.read(kMaxEntryBytes).split('\n')) {
        if (!line.startsWith("TryExec=")) continue;
        const QFileInfo program(QString::fromUtf8(line.mid(8).trimmed().replace("\\\\", "\\")));
        return program.isFile() && program.isExecutable() &&
               program.canonicalFilePath() != QFileInfo(executable).canonicalFilePath();
    }
    return false;
}

void RunIfPresent(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) return;
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(10000);
}

}  // namespace

QString UserDataHome() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!home.isEmpty()) return home;
    return QDir::homePath() + "/.local/share";
}

bool RegisterProjectFileType(const QString& executable, const QString& dataHome) {
    const QString mimeFolder = dataHome + "/mime";
    const QString applications = dataHome + "/applications";
    // The same entry and package the install writes, naming this program.
    const QByteArray mime = ReadResource(":/desktop/pictavo-orv.xml");
    QByteArray desktop = ReadResource(":/desktop/pictavo.desktop.in");
    // TryExec first: its line ends in the other's text.
    desktop.replace("TryExec=@PICTAVO_EXEC@", "TryExec=" + EscapedValue(executable));
    desktop.replace("Exec=@PICTAVO_EXEC@", "Exec=" + QuotedExec(executable));
    if (BelongsToAnotherInstalledCopy(applications + "/pictavo.desktop", executable)) return true;
    bool ok = WriteText(mimeFolder + "/packages/pictavo-orv.xml", mime);
    ok = WriteText(applications + "/pictavo.desktop", desktop) && ok;
    RunIfPresent("update-mime-database", {mimeFolder});
    RunIfPresent("update-desktop-database", {applications});
    return ok;
}

}  // namespace platform
