// The application tests need one QApplication for the whole run; without a display they run
// offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer: its locks (the futex-based QMutex, the posted-event
// queue, the thread pool) are invisible to it, so every hand-over through Qt looks like a race.
// Races in our own code, such as on the dictionary under its std::mutex, are still reported.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libQt6Core.so\n"
           "race:libQt6Gui.so\n"
           "race:libQt6Widgets.so\n"
           "race:libQt6Concurrent.so\n";
}
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Without TZ, glibc frees and copies its time-zone name on every local-time conversion (the
    // album's workers and the main thread both make them, through QDateTime), behind a lock of its
    // own that ThreadSanitizer cannot see; with TZ set the name is only read. Modification times
    // are compared as instants, so the zone changes no result.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "UTC");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application remembers games in its data folder: a private one, never the user's.
    QTemporaryDir data;
    if (!data.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // And its preferences, in the configuration folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(data.path() + QStringLiteral("/config")));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
