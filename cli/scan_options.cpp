/*
 * Turns the argument list of a run into one CommandLine, whose action tells the caller whether to
 * scan, print a text or report wrong usage. All options go onto a single Qt parser, and their
 * values are then read back and checked in a fixed order. Help and version are answered before any
 * value is examined; after them the first problem found ends the parse with its message. Nothing
 * is printed and no picture is opened here.
 */
#include "scan_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>

#include "vellicor/session/session.h"

namespace vellicor {

namespace {

// Names without their dashes, as Qt's parser wants them. Declaration and lookup share these
// constants, so an option cannot be added under one spelling and asked for under another.
constexpr QLatin1String kAll("all");
constexpr QLatin1String kJson("json");
constexpr QLatin1String kBoard("board");
constexpr QLatin1String kValues("values");
constexpr QLatin1String kOwners("owners");
constexpr QLatin1String kMoves("moves");
constexpr QLatin1String kPlayed("played");
constexpr QLatin1String kRemember("remember");

QString description() {
    // The pixel sizes in the text are the frame times scale 2: 320 x 568 gives 640 x 1136, and 320
    // x 480 gives 640 x 960.
    return QStringLiteral(
        "Reads screenshots of a running Vellicor game, or a board typed in, and prints each board\n"
        "with the words that its tiles can spell, best first.\n"
        "\n"
        "A FILE is a screenshot of the game from any phone or tablet, in any of its colour\n"
        "themes; the board is found wherever it is. With --reader default, a FILE must be a\n"
        "whole-screen screenshot of the device in the default colours: by default 640 x 1136\n"
        "pixels (a 320 x 568 frame at scale 2); --frame 320x480 reads 640 x 960 screenshots.\n"
        "Each tile is printed as its letter and value class: 2 an opponent's tile, 1 an\n"
        "unclaimed one, 0 any other; below, who holds each tile (g unclaimed, b/B yours, r/R\n"
        "the opponent's, upper case protected) and the theme. A word scores the value classes\n"
        "of the tiles it takes, the most valuable first. In a terminal the tiles are shown in\n"
        "their colours. A FILE that is not read (no board in it, a word being composed, the\n"
        "board cut off) is named on standard error with the reason (with --json, in its line),\n"
        "and the next FILE is read.");
}

// Kept apart from the description because it has to follow the option list, which the parser
// writes itself. The --values and --owners examples describe the same board and must change
// together: the first row's owners rbbrR line up with the values 20020, the protected R counting
// 0. The %1 is filled by arg, so a percent sign followed by a digit anywhere else in the text
// would be taken for a place marker too.
QString epilogue() {
    return QStringLiteral(
               "\n"
               "JSON (--json): one object per board, one per line:\n"
               "  {\"file\": \"shot.png\", \"status\": \"scanned\", \"background\": [r, g, b, a],\n"
               "   \"tiles\": [{\"letter\": \"A\", \"color\": [r, g, b, a], \"value\": 1}, ...],\n"
               "   \"words\": [{\"word\": \"cat\", \"score\": 3}, ...]}\n"
               "  Every word found, best first (no cut to the best %1).\n"
               "  With --moves each line also has \"moves\", every move best first (null when the\n"
               "  owners are not known): [{\"word\", \"tiles\": [0-24 in word order], \"player\",\n"
               "   \"opponent\", \"playerProtected\", \"opponentProtected\", \"wins\", \"reply\":\n"
               "   {\"word\", \"tiles\", \"player\", \"opponent\"} or null}, ...], the tiles each "
               "side\n"
               "  holds after the move (and after the reply).\n"
               "  Tiles in board order (rows from the top, each from the left); colour components\n"
               "  0 to 1 with 9 significant digits; \"background\" null when the pixel has no "
               "colour.\n"
               "  A file not scanned gives only \"file\", \"status\" (\"not-a-screenshot\" or\n"
               "  \"unreadable\") and \"error\". A typed board gives \"file\": null.\n"
               "  A later board of the same game (same letters) adds the moves read since the one\n"
               "  before: \"inferred\": {\"by\": \"player\" | \"opponent\", \"words\": [...]} for "
               "the\n"
               "  last move, or null; \"since\": [{\"by\", \"words\", \"known\": \"played\" |\n"
               "  \"inferred\"}, ...] for every move, oldest first, or null when nothing explains\n"
               "  the change.\n"
               "\n"
               "Examples:\n"
               "  vellicor-scan IMG_0042.PNG\n"
               "  vellicor-scan --frame 320x480 --all old-phone.png\n"
               "  vellicor-scan --json ~/Pictures/Screenshots/*.png\n"
               "  vellicor-scan --board BNETSSKPCNSMTPHSNJTVFVPAA --values "
               "2002000202001120112121100\n"
               "  vellicor-scan --moves --board BNETSSKPCNSMTPHSNJTVFVPAA --owners "
               "rbbrRbbrbrBbggrbggrgrggbb\n"
               "  vellicor-scan --json --board CATSZDOGEZQQQQQQQQQQQQQQQ \\\n"
               "      --owners ggggggggggggggggggggggggg,rrrgggggggggggggggggggggg\n"
               "\n"
               "Exit status:\n"
               "  0  every board was scanned\n"
               "  1  a FILE was not scanned (not a screenshot of the device, or not readable)\n"
               "  2  wrong usage: an unknown option, a bad value, no FILE and no --board\n"
               "  3  the output could not be written (a full disk, for one)\n")
        .arg(kDefaultWordCount);
}

// An option given a value name (LETTERS, DIGITS, CODES, WORDS) takes a value; one without it is a
// plain switch, for which only isSet has a meaning.
void addScanOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(description());
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Screenshot to read (PNG, JPEG, ...)."),
                                 QStringLiteral("FILE..."));
    parser.addOption(
        {kAll, QStringLiteral("Print every word found, not only the best %1 (--json always carries "
                              "every word).")
                   .arg(kDefaultWordCount)});
    // The number of replies is taken from default-constructed session settings, so the help
    // follows when that default changes.
    parser.addOption(
        {kMoves, QStringLiteral("List moves in place of words: the tiles each word takes (A1 "
                                "top-left to E5 bottom-right), the tiles each side holds "
                                "after it, W for a move that wins, and the opponent's best "
                                "reply for the best %1 moves.")
                     .arg(Session::Settings{}.repliesSearched)});
    parser.addOption({kJson, QStringLiteral("Print one JSON object per board, one per line.")});
    parser.addOption(
        {kBoard,
         QStringLiteral("Read a typed board: 25 letters A-Z, row by row from the top "
                        "(needs --values or --owners). It is printed before any FILE."),
         QStringLiteral("LETTERS")});
    parser.addOption({kValues,
                      QStringLiteral("The typed board's value classes, one digit per tile in the "
                                     "same order: 2 opponent, 1 unclaimed, 0 other."),
                      QStringLiteral("DIGITS")});
    // The commas between several states mean nothing to the parser: the whole list arrives as one
    // value and is handed on unsplit to parseTypedBoards.
    parser.addOption({kOwners,
                      QStringLiteral("The typed board's owners in place of --values, one code per "
                                     "tile in the same order: g unclaimed, b yours, r the "
                                     "opponent's (either case; protection is worked out). "
                                     "Several states of the game, oldest first, separated by "
                                     "commas, read the move between each two."),
                      QStringLiteral("CODES")});
    parser.addOption({kPlayed,
                      QStringLiteral("Words already played in the game, separated by commas: they "
                                     "and their prefixes are not listed. Before a game's first "
                                     "board, they are your moves of its first turn."),
                      QStringLiteral("WORDS")});
    parser.addOption(
        {kRemember, QStringLiteral("Read and update the helper's game files (the words played "
                                   "in each game). Without it nothing is written.")});
    // The description speaks of --reader and --frame, which are not declared above. The device
    // options join the same parser here, because readDeviceOptions later reads them from it.
    addDeviceOptions(parser);
}

// The text carries neither the program's name nor a final newline, since runScanCommand adds both.
// The options of the returned line stay at their defaults.
CommandLine usageError(QString text) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.text = std::move(text);
    return line;
}

}  // namespace

namespace {

// The positional arguments with the bytes they had on the command line. Qt decodes every argument,
// and a byte that is not UTF-8 does not survive; each positional argument is matched, in order,
// with the next raw argument that decodes to it.
std::vector<std::string> rawFiles(const QStringList& files, const std::vector<std::string>& raw) {
    std::vector<std::string> bytes;
    // Index 0 is the program itself. With no raw arguments the search below finds nothing, and
    // every file falls back to UTF-8.
    std::size_t next = raw.empty() ? 0 : 1;
    for (const QString& file : files) {
        // Starting after the last match gives a name listed twice its own raw argument each time.
        // For the raw arguments vellicor-scan, --json, a.png, b.png, the file a.png matches at 2,
        // next becomes 3, and b.png matches there.
        std::size_t i = next;
        while (i < raw.size() &&
               QString::fromLocal8Bit(raw[i].data(), static_cast<qsizetype>(raw[i].size())) != file)
            ++i;
        if (i < raw.size()) {
            bytes.push_back(raw[i]);
            next = i + 1;
        } else {
            // No raw argument decodes to this name. next stays where it was, so the files after it
            // can still find theirs.
            bytes.push_back(file.toStdString());
        }
    }
    return bytes;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments,
                             const std::vector<std::string>& rawArguments) {
    QCommandLineParser parser;
    // Not addHelpOption: it brings --help-all, which lists Qt's own options, none of them ours.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    parser.addOption(help);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    parser.addOption(version);
    addScanOptions(parser);
    // parse, unlike process, neither prints nor exits, which leaves the output and the exit status
    // to the caller. It fails on an unknown option even when --help is also given, so that command
    // line is wrong usage.
    if (!parser.parse(arguments))
        return usageError(parseErrorText(parser));

    CommandLine line;
    // Comes before the checks below, so that --help works without a FILE. When both are given,
    // help wins over version.
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::ShowHelp;
        line.text = parser.helpText() + epilogue();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::ShowVersion;
        line.text = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion());
        return line;
    }

    // A reference into the result: what is read below lands directly in the line returned. An
    // error return drops the half-filled line, because usageError builds a new one.
    ScanOptions& options = line.options;
    QString error;
    if (!readDeviceOptions(parser, &options.device, &error))
        return usageError(error);
    options.json = parser.isSet(kJson);
    options.all = parser.isSet(kAll);
    options.files = rawFiles(parser.positionalArguments(), rawArguments);
    options.remember = parser.isSet(kRemember);
    if (parser.isSet(kPlayed)) {
        // split keeps empty parts, so "cat,,dog" gives three words, and the empty one in the
        // middle is refused below.
        for (const QString& word : parser.value(kPlayed).split(QLatin1Char(','))) {
            const QString text = word.trimmed().toLower();
            // The test for emptiness is needed because all_of is true for an empty range. Only the
            // plain letters a to z pass, so an accented letter or an inner space is refused; " Cat
            // " has already become "cat".
            const bool letters =
                !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
                    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
                });
            if (!letters) {
                // Quotes the word as it was typed, before trimming and lowering, so that the user
                // can find it on the command line.
                return usageError(
                    QStringLiteral("--played: '%1' is not a word of letters a-z.").arg(word));
            }
            options.played.push_back(text.toStdString());
        }
    }
    const bool board = parser.isSet(kBoard);
    options.moves = parser.isSet(kMoves);
    const bool values = parser.isSet(kValues);
    const bool owners = parser.isSet(kOwners);
    // Once these four checks have passed, a typed board comes with exactly one of --values and
    // --owners, and neither of them appears without a board.
    if (values && !board)
        return usageError(QStringLiteral("--values needs --board."));
    if (owners && !board)
        return usageError(QStringLiteral("--owners needs --board."));
    if (values && owners)
        return usageError(
            QStringLiteral("--values and --owners are two ways to give the same "
                           "value classes: give one."));
    if (board && !values && !owners)
        return usageError(QStringLiteral("--board needs --values or --owners."));
    if (board) {
        // Keeps an option that was not given (nullopt) apart from one given with an empty value,
        // which value alone would both return as an empty string.
        const auto given = [&](QLatin1String name) {
            return parser.isSet(name) ? std::optional<QString>(parser.value(name)) : std::nullopt;
        };
        auto boards =
            parseTypedBoards(parser.value(kBoard), given(kValues), given(kOwners), &error);
        // A missing result means the boards could not be read, and error then holds the text for
        // the user.
        if (!boards)
            return usageError(error);
        options.typedBoards = *std::move(boards);
    }
    // Typed boards and files may be given together; only a command line with neither has nothing
    // to do.
    if (!board && options.files.empty()) {
        return usageError(QStringLiteral("no FILE given, and no --board."));
    }
    // Set last: the action starts as UsageError, so a line says Scan only after every check has
    // passed.
    line.action = CommandLine::Action::Scan;
    return line;
}

}  // namespace vellicor
