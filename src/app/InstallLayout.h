#pragma once

#include <QString>

namespace app {

// Where the program finds what is installed with it. A program run from its build folder
// keeps everything beside itself; an installed one (`cmake --install`) lives in PREFIX/bin
// with its data in PREFIX/share/pictavo.

// True when the program folder (ending with a separator) belongs to an installation: its
// data folder exists beside bin. Such a program keeps its settings in the user's
// configuration folder even when bin can be written, as ~/.local/bin can.
bool IsInstalledProgram(const QString& programFolder);

// The manual's folder, with a trailing separator: "manual" beside the program (the build
// puts a copy there), or the installation's data folder. Empty when neither holds it.
QString FindManualFolder(const QString& programFolder);

}  // namespace app
