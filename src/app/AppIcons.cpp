#include "app/AppIcons.h"

// The resources live in a static library, so they are registered by hand, outside any
// namespace, before the first icon is made.
static void RegisterIconResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(AppIcons);
        return true;
    }();
    (void)registered;
}

namespace app {

QIcon ProgramIcon() {
    RegisterIconResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/program/pictavo-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon CommandIcon(const QString& themeName, const QString& fallback) {
    RegisterIconResources();
    QIcon own;
    for (int size : {16, 24, 48})
        own.addFile(QString(":/icons/png/%1-%2.png").arg(fallback).arg(size), QSize(size, size));
    return QIcon::fromTheme(themeName, own);
}

}  // namespace app
