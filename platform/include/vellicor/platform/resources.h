// Where the programs find what ships beside them: the installed share folder next to the binary,
// else (a program run from the build tree) the source tree's resources folder.
#pragma once

#include <QString>

namespace vellicor {

// Needs a QCoreApplication (it looks next to the running binary).
QString resourcesFolder();

}  // namespace vellicor
