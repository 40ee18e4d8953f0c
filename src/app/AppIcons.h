#pragma once

#include <QIcon>
#include <QString>

namespace app {

// The program's own icon in every size it ships (window, about box, desktop entry).
QIcon ProgramIcon();

// A command's icon: `themeName` from the desktop's icon theme (freedesktop naming), or our
// own drawing `fallback` from the resources when the theme has none.
QIcon CommandIcon(const QString& themeName, const QString& fallback);

}  // namespace app
