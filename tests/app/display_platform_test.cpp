// The platforms the application tries: the session's own first, the other as its fallback, and
// the user's QT_QPA_PLATFORM left as it stands.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "display_platform.h"

namespace vellicor::test {
namespace {

// environment is everything the code under test can see. expected is the platform list in the
// order Qt is to try it, separated by semicolons; nullopt means that no list is proposed and the
// user's setting stays.
struct PlatformCase {
    const char* what;
    std::map<std::string, std::string> environment;
    std::optional<std::string> expected;
};
void PrintTo(const PlatformCase& c, std::ostream* out) {
    *out << c.what;
}

class DisplayPlatforms : public ::testing::TestWithParam<PlatformCase> {};

// The lookup is passed in as a function, so the cases never touch the real environment of the test
// process.
TEST_P(DisplayPlatforms, SessionsOwnPlatformFirstThenTheOther) {
    const PlatformCase& c = GetParam();
    // Answers as getenv does: null for a variable that is absent, an empty string for one set to
    // nothing. The pointer leads into the case's own map, which outlives the call.
    const auto read = [&](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(displayPlatforms(read), c.expected);
}

// No name function is given, so the tests are numbered and what may hold spaces and punctuation.
// XDG_CURRENT_DESKTOP can be a colon-separated list, so GNOME has to be found inside ubuntu:GNOME.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayPlatforms,
    ::testing::Values(
        PlatformCase{"nothing set", {}, "xcb;wayland"},
        PlatformCase{
            "X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, "xcb;wayland"},
        PlatformCase{"Wayland session (KDE)",
                     {{"XDG_SESSION_TYPE", "wayland"},
                      {"WAYLAND_DISPLAY", "wayland-0"},
                      {"XDG_CURRENT_DESKTOP", "KDE"}},
                     "wayland;xcb"},
        PlatformCase{"Wayland session under GNOME, which Qt runs on X11",
                     {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
                     "xcb;wayland"},
        PlatformCase{"Wayland session, GNOME named by the session desktop",
                     {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_SESSION_DESKTOP", "gnome"}},
                     "xcb;wayland"},
        PlatformCase{"a Wayland socket alone, no session type",
                     {{"WAYLAND_DISPLAY", "wayland-0"}},
                     "xcb;wayland"},
        PlatformCase{"empty QT_QPA_PLATFORM counts as unset",
                     {{"QT_QPA_PLATFORM", ""}, {"XDG_SESSION_TYPE", "wayland"}},
                     "wayland;xcb"},
        PlatformCase{"the user's choice stands",
                     {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_SESSION_TYPE", "wayland"}},
                     std::nullopt},
        PlatformCase{"offscreen stands too", {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt}));

}  // namespace
}  // namespace vellicor::test
