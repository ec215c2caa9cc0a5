// Where the programs that link Qt find what ships beside them (resources_folder.h's folder), as
// a QString. Any thread.
#pragma once

#include <QString>

namespace vellicor {

// resources_folder.h's folder as a QString.
QString resourcesFolder();

}  // namespace vellicor
