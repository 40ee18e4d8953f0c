#include "app/InstallLayout.h"

#include <QFileInfo>

namespace app {

namespace {

// Relative to the program folder; both install folders are relative to the same prefix.
QString DataFolder(const QString& programFolder) {
    return programFolder + "../" + PICTAVO_DATA_DIR + "/";
}

}  // namespace

bool IsInstalledProgram(const QString& programFolder) {
    return QFileInfo(DataFolder(programFolder)).isDir();
}

QString FindManualFolder(const QString& programFolder) {
    for (const QString& folder : {programFolder + "manual/", DataFolder(programFolder) + "manual/"})
        if (QFileInfo(folder + "index.html").isFile())
            return QFileInfo(folder).canonicalFilePath() + "/";
    return {};
}

}  // namespace app
