#pragma once

#include <QString>

#include "core/StringList.h"

namespace app {

// The small settings files kept in the program folder (SOPT.lst, dires.lst, dir.lst and the
// first-run marker). An installed program, and one whose folder cannot be written, keeps
// them in the user's configuration folder instead, in the same layout; a file not yet there
// is still read from the program folder, where defaults may lie.
class SettingsFiles {
public:
    // `programFolder` ends with a separator; `fallbackFolder` is used when the program is
    // installed or its folder is read-only.
    SettingsFiles(QString programFolder, QString fallbackFolder);

    // True for a program installed with its data folder (see InstallLayout.h).
    bool Installed() const { return m_installed; }

    const QString& ProgramFolder() const { return m_programFolder; }
    const QString& WriteFolder() const { return m_writeFolder; }

    // The file's lines; a missing or unreadable file gives an empty list.
    core::StringList Load(const QString& name) const;
    // Writes atomically; false when the file could not be written.
    bool Save(const QString& name, const core::StringList& lines) const;
    bool Exists(const QString& name) const;

private:
    QString ReadPath(const QString& name) const;

    QString m_programFolder;
    QString m_writeFolder;
    bool m_installed = false;
};

}  // namespace app
