#include "vellicor/platform/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vellicor {

QString resourcesFolder() {
    // An installed binary sits in <prefix>/bin with its data in <prefix>/share/vellicor-helper.
    const QDir binDir(QCoreApplication::applicationDirPath());
    const QString installed = binDir.filePath(
        QStringLiteral("../%1").arg(QStringLiteral(VELLICOR_INSTALL_RESOURCES_DIR)));
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    return QStringLiteral(VELLICOR_SOURCE_RESOURCES_DIR);
}

}  // namespace vellicor
