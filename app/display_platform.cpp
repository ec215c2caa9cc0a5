/*
 * Works out which platform list QT_QPA_PLATFORM should hold from the session's environment
 * variables and writes it into the process's environment. The decision reads its variables through
 * a function it is given, so it can run on made-up values; main() triggers the real thing before
 * it starts the application.
 */
#include "display_platform.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vellicor {

namespace {

// A substring test in lower case, so that "ubuntu:GNOME" counts too; an unset variable counts as
// no GNOME.
bool containsGnome(const char* value) {
    if (value == nullptr)
        return false;
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("gnome") != std::string::npos;
}

}  // namespace

std::optional<std::string> displayPlatforms(const EnvironmentReader& environment) {
    const char* chosen = environment("QT_QPA_PLATFORM");
    // Set but empty is treated like unset, so the default order is still written.
    if (chosen != nullptr && *chosen != '\0')
        return std::nullopt;
    // Qt itself prefers Wayland only when the session says it is one, and not under GNOME.
    const char* session = environment("XDG_SESSION_TYPE");
    const bool waylandFirst = session != nullptr && std::string(session) == "wayland" &&
                              !containsGnome(environment("XDG_CURRENT_DESKTOP")) &&
                              !containsGnome(environment("XDG_SESSION_DESKTOP"));
    return waylandFirst ? "wayland;xcb" : "xcb;wayland";
}

void chooseDisplayPlatforms() {
    if (const auto platforms =
            displayPlatforms([](const char* name) { return std::getenv(name); })) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platforms));
    }
}

}  // namespace vellicor
