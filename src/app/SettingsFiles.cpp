/*
 * Chooses one folder for writing at construction. Each file is read from that folder when it holds
 * the file, and from the program folder otherwise. Load and Save catch every std::exception and
 * turn a failure into an empty list or false.
 */
#include "app/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <exception>

#include "app/InstallLayout.h"

namespace app {

namespace {

QString WithSeparator(QString folder) {
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

// Asks the file system itself: permission bits do not tell about read-only mounts.
bool CanWriteIn(const QString& folder) {
    // The probe is removed again when it goes out of scope.
    QTemporaryFile probe(folder + "pictavo-probe-XXXXXX");
    return probe.open();
}

// Settings files are a few lines; anything larger is not ours.
constexpr size_t kMaxSettingsBytes = size_t(1) << 20;

}  // namespace

SettingsFiles::SettingsFiles(QString programFolder, QString fallbackFolder)
    : m_programFolder(WithSeparator(std::move(programFolder))),
      m_installed(IsInstalledProgram(m_programFolder)) {
    // An installed program writes to the fallback folder even when its own folder can be written.
    if (!m_installed && CanWriteIn(m_programFolder)) {
        m_writeFolder = m_programFolder;
    } else {
        m_writeFolder = WithSeparator(std::move(fallbackFolder));
        QDir().mkpath(m_writeFolder);
    }
}

QString SettingsFiles::ReadPath(const QString& name) const {
    // The write folder is preferred only when it differs from the program folder and already holds
    // the file; otherwise the program folder's copy, with its defaults, is read.
    if (m_writeFolder != m_programFolder && QFileInfo::exists(m_writeFolder + name))
        return m_writeFolder + name;
    return m_programFolder + name;
}

core::StringList SettingsFiles::Load(const QString& name) const {
    try {
        return core::LoadStringList(ReadPath(name).toStdString(), kMaxSettingsBytes);
    } catch (const std::exception&) {
        return {};
    }
}

bool SettingsFiles::Save(const QString& name, const core::StringList& lines) const {
    try {
        core::SaveStringList((m_writeFolder + name).toStdString(), lines);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SettingsFiles::Exists(const QString& name) const {
    // True when either folder holds the file, matching the places from which Load could read it.
    return QFileInfo::exists(m_writeFolder + name) || QFileInfo::exists(m_programFolder + name);
}

}  // namespace app
