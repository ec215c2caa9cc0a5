// Chooses the windowing platforms the application tries, in order, before Qt starts. Qt aborts
// when the one platform it picks cannot start (a Wayland session without Qt's Wayland plugin, or
// X11 without a server), so the other one is named after it as a fallback. Plain logic; call on the
// main thread before the application object exists.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vellicor {

// Reads an environment variable: its value, or nullptr where it is unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The value QT_QPA_PLATFORM should take: Qt's own pick for this session first ("wayland" in a
// Wayland session outside GNOME, "xcb" otherwise), then the other. Nothing where the user has set
// QT_QPA_PLATFORM: their choice stands.
std::optional<std::string> displayPlatforms(const EnvironmentReader& environment);

// Sets QT_QPA_PLATFORM in this process's environment as displayPlatforms() says.
void chooseDisplayPlatforms();

}  // namespace vellicor
