// vellicor-window-shot: pictures of the helper's window for the documentation. It launches the
// application offscreen on an album (the bundled sample by default), waits for the words and the
// board, sizes the window, looks at one row (its tiles outlined on the board) and saves the
// window's picture, in the light or the dark desktop look.
#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

#include "app_settings.h"
#include "application.h"
#include "game_controller.h"
#include "main_window.h"
#include "results_model.h"
#include "vellicor/platform/resources.h"

namespace {

// Fusion's colours on a dark desktop, as a dark desktop theme gives them.
QPalette darkPalette() {
    // Setting a role without naming a colour group sets it for the active, inactive and disabled
    // groups alike; roles not named here keep what a default palette holds.
    QPalette palette;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 32);
    const QColor text(230, 230, 230);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Midlight, QColor(70, 70, 74));
    palette.setColor(QPalette::Highlight, QColor(61, 142, 201));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    return palette;
}

// Runs the event loop until done() holds (or a minute has passed).
template <typename Done>
bool waitFor(Done done) {
    // The condition is polled every 20 ms from a nested event loop, so timers, signals and
    // painting go on during the wait. Even a condition that already holds waits for the first
    // tick.
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    tick.start(20);
    // The loop is the timer's context object: when the wait ends early and the loop is destroyed,
    // this timeout goes with it.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more because the loop also ends on the timeout; the answer, not the way the loop
    // ended, decides. The condition must therefore stay true once it has become true.
    return done();
}

}  // namespace

// Exit codes: 2 for unusable arguments, 1 when the wait for words and album fails or the picture
// cannot be saved, 0 once it is written.
int main(int argc, char* argv[]) {
    // The platform is chosen when QApplication is constructed, so this has to come first; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellicor-window-shot"));
    qSetMessagePattern(QStringLiteral("%{message}"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves a picture of the helper's window."));
    parser.addHelpOption();
    const QString resources = vellicor::resourcesFolder();
    const QCommandLineOption albumOption(
        QStringLiteral("album"), QStringLiteral("The album to read (default: the sample album)."),
        QStringLiteral("DIR"), QDir(resources).filePath(QStringLiteral("sample-album")));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("The window's size (default 320x568)."),
                                        QStringLiteral("WxH"), QStringLiteral("320x568"));
    const QCommandLineOption rowOption(QStringLiteral("row"),
                                       QStringLiteral("The row looked at (default 0)."),
                                       QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption darkOption(QStringLiteral("dark"),
                                        QStringLiteral("The dark desktop look."));
    const QCommandLineOption afterOption(
        QStringLiteral("board-after-move"),
        QStringLiteral("The board after the move looked at (View > Show Board After Move)."));
    parser.addOptions({albumOption, sizeOption, rowOption, darkOption, afterOption});
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PNG to write."));
    parser.process(app);
    // "320x568" splits into two parts; "320" gives one and "1x2x3" three, and both are refused
    // below.
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    if (parser.positionalArguments().size() != 1 || size.size() != 2) {
        std::fputs("vellicor-window-shot: give --size WxH and the one PNG file to write.\n",
                   stderr);
        return 2;
    }
    // The style comes before the palette, because the light look takes its colours from the style
    // then in force.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(parser.isSet(darkOption) ? darkPalette()
                                                      : QApplication::style()->standardPalette());

    vellicor::AppSettings settings;
    settings.resourcesFolder = resources;
    settings.wordsFolder = resources;
    settings.albumFolder = parser.value(albumOption);
    vellicor::Application application(settings);
    application.launch();
    vellicor::MainWindow& window = *application.window();
    // Counts only the fetches that end after the connection below is made.
    int fetches = 0;
    QObject::connect(&window, &vellicor::MainWindow::photoFetchEnded, [&] { ++fetches; });
    // Words and picture may be ready in either order, so both are asked for at each tick.
    if (!waitFor([&] { return window.controller().dictionaryLoaded() && fetches > 0; })) {
        std::fputs("vellicor-window-shot: no board within a minute.\n", stderr);
        return 1;
    }
    window.resize(size[0].toInt(), size[1].toInt());
    // The replies searched aside reorder the rows when they come: look at a row once they have.
    QElapsedTimer settling;
    settling.start();
    // A plain delay of about two seconds that keeps events running; sleeping instead would hold
    // back the very replies it waits for.
    waitFor([&] { return settling.elapsed() > 2000; });
    // Set either way, so the picture does not depend on the state the action started in.
    window.boardAfterMoveAction()->setChecked(parser.isSet(afterOption));
    const int row = parser.value(rowOption).toInt();
    // A row outside the table leaves the selection as it is: with 12 rows, 11 is the last that can
    // be selected and 12 is passed over.
    if (row >= 0 && row < window.resultsModel()->rowCount())
        window.tableView()->selectRow(row);
    settling.restart();
    waitFor([&] { return settling.elapsed() > 200; });
    // Delivers events still queued, such as layout requests, before the window is rendered.
    QCoreApplication::sendPostedEvents();
    if (!window.grab().save(parser.positionalArguments().front(), "PNG")) {
        std::fputs("vellicor-window-shot: the picture cannot be written.\n", stderr);
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
