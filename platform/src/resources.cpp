/*
 * Gives Qt callers the folder from resourcesPath() as a QString.
 */
#include "vellicor/platform/resources.h"

#include <QFile>

#include "vellicor/platform/resources_folder.h"

namespace vellicor {

QString resourcesFolder() {
    // decodeName reverses QFile::encodeName, so the path converts back for file calls.
    return QFile::decodeName(resourcesPath().c_str());
}

}  // namespace vellicor
