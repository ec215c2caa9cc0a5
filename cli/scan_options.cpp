/*
 * Turns the argument list into a single CommandLine: options to scan with, a text to show, or one
 * sentence about what is wrong. The option table is matched against the arguments first, then the
 * helpers turn the raw option texts into seconds, words and boards. A helper that can fail returns
 * an empty optional and leaves its sentence in error, and parseCommandLine turns that into a usage
 * error, so the first fault found ends the work. Help and version are answered before any option's
 * value is looked at, and the rules on how options combine with files come last.
 */
#include "scan_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "option_parser.h"
#include "vellicor/session/session.h"

namespace vellicor {

namespace {

// These long names are the keys of the option table and also of the isSet and value calls below,
// so a lookup cannot be spelled differently from its definition. They are UTF-16, like the decoded
// argument texts they stand beside.
constexpr std::u16string_view kHelp = u"help";
constexpr std::u16string_view kVersion = u"version";
constexpr std::u16string_view kAll = u"all";
constexpr std::u16string_view kJson = u"json";
constexpr std::u16string_view kBoard = u"board";
constexpr std::u16string_view kValues = u"values";
constexpr std::u16string_view kOwners = u"owners";
constexpr std::u16string_view kMoves = u"moves";
constexpr std::u16string_view kPlayed = u"played";
constexpr std::u16string_view kRemember = u"remember";
constexpr std::u16string_view kThink = u"think";
constexpr std::u16string_view kEngine = u"engine";
constexpr std::u16string_view kFrame = u"frame";
constexpr std::u16string_view kScale = u"scale";
constexpr std::u16string_view kWords = u"words";
constexpr std::u16string_view kReader = u"reader";

// A row holds the names, whether a value must follow, and the default text. The size is written
// out: a row too many does not compile, but a row too few leaves an empty definition at the end,
// so change the number with the rows. The defaults of frame and scale also stand as plain words in
// kHelpText, which is not filled in from here.
const std::array<OptionDefinition, 16> kOptions{{
    {{u"h", kHelp}, false, {}},
    {{u"v", kVersion}, false, {}},
    {{kAll}, false, {}},
    {{kMoves}, false, {}},
    {{kJson}, false, {}},
    {{kBoard}, true, {}},
    {{kValues}, true, {}},
    {{kOwners}, true, {}},
    {{kPlayed}, true, {}},
    {{kRemember}, false, {}},
    {{kThink}, true, {}},
    {{kEngine}, false, {}},
    {{kFrame}, true, u"320x568"},
    {{kScale}, true, u"2"},
    {{kWords}, true, {}},
    {{kReader}, true, u"auto"},
}};

// After the usage line. The options' lines are laid out as they always were: the names in 33
// columns, the descriptions wrapped before column 80.
constexpr std::string_view kHelpText =
    R"help(Reads screenshots of a running Vellicor game, or a board typed in, and prints each board
with the words that its tiles can spell, best first.

A FILE is a screenshot of the game from any phone or tablet, in any of its colour
themes; the board is found wherever it is. With --reader default, a FILE must be a
whole-screen screenshot of the device in the default colours: by default 640 x 1136
pixels (a 320 x 568 frame at scale 2); --frame 320x480 reads 640 x 960 screenshots.
Each tile is printed as its letter and value class: 2 an opponent's tile, 1 an
unclaimed one, 0 any other; below, who holds each tile (g unclaimed, b/B yours, r/R
the opponent's, upper case protected) and the theme. A word scores the value classes
of the tiles it takes, the most valuable first. In a terminal the tiles are shown in
their colours. A FILE that is not read (no board in it, a word being composed, the
board cut off) is named on standard error with the reason (with --json, in its line),
and the next FILE is read.

Options:
  -h, --help                       Print this help and exit.
  -v, --version                    Print the version and exit.
  --all                            Print every word found, not only the best {words}
                                   (--json always carries every word).
  --moves                          List moves in place of words: the tiles each
                                   word takes (A1 top-left to E5 bottom-right),
                                   the tiles each side holds after it, W for a
                                   move that wins, and the opponent's best reply
                                   for the best {replies} moves.
  --json                           Print one JSON object per board, one per
                                   line.
  --board <LETTERS>                Read a typed board: 25 letters A-Z, row by
                                   row from the top (needs --values or
                                   --owners). It is printed before any FILE.
  --values <DIGITS>                The typed board's value classes, one digit
                                   per tile in the same order: 2 opponent, 1
                                   unclaimed, 0 other.
  --owners <CODES>                 The typed board's owners in place of
                                   --values, one code per tile in the same
                                   order: g unclaimed, b yours, r the opponent's
                                   (either case; protection is worked out).
                                   Several states of the game, oldest first,
                                   separated by commas, read the move between
                                   each two.
  --played <WORDS>                 Words already played in the game, separated
                                   by commas: they and their prefixes are not
                                   listed. Before a game's first board, they are
                                   your moves of its first turn.
  --remember                       Read and update the helper's game files (the
                                   words played in each game). Without it
                                   nothing is written.
  --think <SECONDS>                Let the engine think SECONDS about each
                                   board whose owners are known, for the side
                                   to move, and print its move and verdict (a
                                   proven win or loss, or the tiles ahead with
                                   best play).
  --engine                         Speak the engine protocol on standard input
                                   and output in place of reading boards (see
                                   the README): position, go, stop, isready,
                                   quit.
  --frame <WxH>                    Device frame in points, WIDTHxHEIGHT
                                   (default 320x568; 320x480 for the older
                                   phones).
  --scale <S>                      Screenshot pixels per point (default 2).
  --words <DIR>                    Load the word lists (*.txt) of DIR instead
                                   of the bundled ones.
  --reader <default|general|auto>  Board reader: default (the device's
                                   screenshots in the default colours), general
                                   (any picture, any theme) or auto (the default
                                   reader where it is sure, else the general
                                   one).

Arguments:
  FILE                             Screenshot to read (PNG, JPEG, ...).

JSON (--json): one object per board, one per line:
  {"file": "shot.png", "status": "scanned", "background": [r, g, b, a],
   "tiles": [{"letter": "A", "color": [r, g, b, a], "value": 1}, ...],
   "words": [{"word": "cat", "score": 3}, ...]}
  Every word found, best first (no cut to the best {words}).
  With --moves each line also has "moves", every move best first (null when the
  owners are not known): [{"word", "tiles": [0-24 in word order], "player",
   "opponent", "playerProtected", "opponentProtected", "wins", "reply":
   {"word", "tiles", "player", "opponent"} or null}, ...], the tiles each side
  holds after the move (and after the reply).
  Tiles in board order (rows from the top, each from the left); colour components
  0 to 1 with 9 significant digits; "background" null when the pixel has no colour.
  A file not scanned gives only "file", "status" ("not-a-screenshot" or
  "unreadable") and "error". A typed board gives "file": null.
  A later board of the same game (same letters) adds the moves read since the one
  before: "inferred": {"by": "player" | "opponent", "words": [...]} for the
  last move, or null; "since": [{"by", "words", "known": "played" |
  "inferred"}, ...] for every move, oldest first, or null when nothing explains
  the change.
  With --think each line also has "engine" (null when the owners are not known):
  {"move": {"word", "tiles", "player", "opponent"} or null for a pass,
   "verdict": "win" | "loss" | "draw" | null (nothing proven), "plies": moves of
   both sides to the proven end or null, "evaluation": tiles ahead with best
   play, "depth", "line": [the expected moves, the same way], "nodes", "seconds"}.

Examples:
  vellicor-scan IMG_0042.PNG
  vellicor-scan --frame 320x480 --all old-phone.png
  vellicor-scan --json ~/Pictures/Screenshots/*.png
  vellicor-scan --board BNETSSKPCNSMTPHSNJTVFVPAA --values 2002000202001120112121100
  vellicor-scan --moves --board BNETSSKPCNSMTPHSNJTVFVPAA --owners rbbrRbbrbrBbggrbggrgrggbb
  vellicor-scan --json --board CATSZDOGEZQQQQQQQQQQQQQQQ \
      --owners ggggggggggggggggggggggggg,rrrgggggggggggggggggggggg

Exit status:
  0  every board was scanned
  1  a FILE was not scanned (not a screenshot of the device, or not readable)
  2  wrong usage: an unknown option, a bad value, no FILE and no --board
  3  the output could not be written (a full disk, for one)
)help";

// The marker must not be empty, since an empty one is found again at each position and the loop
// would not end.
void replaceAll(std::string& text, std::string_view marker, const std::string& by) {
    // The search goes on behind the inserted text, so a replacement that contained the marker
    // would not be replaced again. With "{words}" and "40", it resumes 2 characters after the
    // place where the marker began.
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + by.size()))
        text.replace(at, marker.size(), by);
}

// kHelpText is a fixed literal, so its numbers stand in it as markers and are filled in here. A
// new marker in the text needs its own replaceAll line, or it is printed with its braces.
std::string helpText(const std::string& program) {
    std::string text = "Usage: " + program + " [options] FILE...\n" + std::string(kHelpText);
    replaceAll(text, "{words}", std::to_string(kDefaultWordCount));
    // Taken from a default-made Settings, so the help follows the session's own default when that
    // changes.
    replaceAll(text, "{replies}", std::to_string(Session::Settings{}.repliesSearched));
    return text;
}

// The options stay at their defaults and mean nothing here; a caller has to look at action before
// it uses them.
CommandLine usageError(std::string text) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.text = std::move(text);
    return line;
}

// The seconds of --think, or a sentence saying why they are not.
std::optional<double> thinkSeconds(const ArgumentText& given, std::string* error) {
    // Trimmed first because from_chars does not skip leading blanks. It also ignores the user's
    // locale, so "1.5" is one and a half everywhere and "1,5" is refused.
    const std::string text = utf8Of(trimmed(given));
    double seconds = 0;
    // from_chars stops without a complaint at the first character that does not fit: "5s" gives 5
    // with end on the "s". Comparing end with the end of the text is what refuses it. Empty text
    // and numbers too large for a double come back as a problem. "nan" and "inf" do parse:
    // !(seconds > 0) catches the first, where seconds <= 0 would let it through, and isfinite
    // catches the second.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (problem != std::errc{} || end != text.data() + text.size() || !(seconds > 0) ||
        !std::isfinite(seconds)) {
        *error =
            "--think takes a number of seconds above 0, not '" + shortenedArgument(given) + "'.";
        return std::nullopt;
    }
    return seconds;
}

// The words of --played, or a sentence saying which is not a word.
std::optional<std::vector<std::string>> playedWords(const ArgumentText& given, std::string* error) {
    // Keeps the order given, and duplicates too. One bad piece refuses the whole list, so the
    // caller never gets part of it.
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        // For "Cat, dog" the first comma is at 3, so the piece is "Cat" and start becomes 4; the
        // next search finds none, the piece is " dog", and the result is cat and dog. After a
        // trailing comma, as in "cat,", start equals the length, which substr allows: it gives an
        // empty piece, refused below.
        const std::size_t comma = given.find(u',', start);
        const std::u16string_view word = std::u16string_view(given).substr(
            start, comma == ArgumentText::npos ? ArgumentText::npos : comma - start);
        std::string text;
        // Walks whole code points, not UTF-16 units, so a character outside the basic plane is
        // judged once and not as two halves.
        for (const char32_t c : codePointsOf(trimmed(word))) {
            const char letter = lowerCaseLetter(c);
            if (letter == 0) {
                // Drops the letters gathered so far: without this, "ca7" would leave "ca" and pass
                // as a word.
                text.clear();
                break;
            }
            text += letter;
        }
        // Empty for two reasons, a character that is no letter or a piece with nothing in it, and
        // both are refused with the same sentence. The message quotes the piece as typed, before
        // trimming and lower case.
        if (text.empty()) {
            *error = "--played: '" + utf8Of(word) + "' is not a word of letters a-z.";
            return std::nullopt;
        }
        // text is declared inside the loop, so the next piece starts with a fresh string and not
        // with the moved-from one.
        words.push_back(std::move(text));
        if (comma == ArgumentText::npos)
            return words;
        start = comma + 1;
    }
}

// The texts of the options that both programs take.
DeviceOptionTexts deviceTextsOf(const ParsedOptions& parser) {
    // Only collects the texts; readDeviceOptions judges them. Frame, scale and reader have
    // defaults in the table, so they are read with value. The word folder has none, and valueIfSet
    // keeps "not given" apart from a folder that was named.
    DeviceOptionTexts device;
    device.frame = parser.value(kFrame);
    device.scale = parser.value(kScale);
    device.words = parser.valueIfSet(kWords);
    device.reader = parser.value(kReader);
    return device;
}

// The boards typed with --board and --values or --owners, none without --board; nothing, and
// error, when the three are given in a way that says no board or a value is wrong.
std::optional<std::vector<reading::Board>> typedBoardsOf(const ParsedOptions& parser,
                                                         std::string* error) {
    const bool board = parser.isSet(kBoard);
    const bool values = parser.isSet(kValues);
    const bool owners = parser.isSet(kOwners);
    // The first rule that matches gives the message: --values with --owners but no --board is told
    // that --values needs --board. Once no rule matches, two cases are left: none of the three
    // options, or --board with exactly one of the other two.
    const char* fault = nullptr;
    if (values && !board)
        fault = "--values needs --board.";
    else if (owners && !board)
        fault = "--owners needs --board.";
    else if (values && owners)
        fault = "--values and --owners are two ways to give the same value classes: give one.";
    else if (board && !values && !owners)
        fault = "--board needs --values or --owners.";
    if (fault != nullptr) {
        *error = fault;
        return std::nullopt;
    }
    // An empty list is a success, no typed board, and differs from the nullopt above, which means
    // a fault.
    if (!board)
        return std::vector<reading::Board>{};
    return parseTypedBoards(parser.value(kBoard), parser.valueIfSet(kValues),
                            parser.valueIfSet(kOwners), error);
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments, std::string_view version) {
    // Unknown options end here, even beside --help. parse has to live as long as this function
    // runs, because parser below is a reference into it.
    const OptionParse parse = parseOptions(kOptions, arguments);
    if (!parse.options)
        return usageError(parse.error);
    const ParsedOptions& parser = *parse.options;

    CommandLine line;
    // Comes before the values are read, so --help with a bad --scale still prints the help. Given
    // both, help wins over version.
    if (parser.isSet(kHelp)) {
        line.action = CommandLine::Action::ShowHelp;
        // A process can be started with an empty argument list, and front() on an empty vector is
        // undefined, hence the fallback to the tool's name. Otherwise the usage line shows the
        // program as it was called.
        line.text = helpText(arguments.empty() ? std::string(kToolName)
                                               : utf8Of(decodeArgument(arguments.front())));
        return line;
    }
    if (parser.isSet(kVersion)) {
        line.action = CommandLine::Action::ShowVersion;
        line.text = std::string(kToolName) + " " + std::string(version) + "\n";
        return line;
    }

    // A reference into line, so the steps below fill the value that is returned. When one of them
    // fails, usageError builds a new CommandLine and the half-filled one is dropped.
    ScanOptions& options = line.options;
    // Shared by the readers below, and read only after one of them has failed.
    std::string error;
    std::optional<DeviceOptions> read = readDeviceOptions(deviceTextsOf(parser), &error);
    if (!read)
        return usageError(error);
    options.device = *std::move(read);
    options.json = parser.isSet(kJson);
    options.all = parser.isSet(kAll);
    options.files = parser.arguments();
    options.remember = parser.isSet(kRemember);
    // Asked only when the option is given, because playedWords refuses an empty text. Without the
    // option the list stays empty.
    if (parser.isSet(kPlayed)) {
        auto played = playedWords(parser.value(kPlayed), &error);
        if (!played)
            return usageError(error);
        options.played = *std::move(played);
    }
    // An empty think normally means that the engine is not asked to think. Only inside this
    // branch, where a value was given, does it mean a fault.
    if (parser.isSet(kThink)) {
        options.think = thinkSeconds(parser.value(kThink), &error);
        if (!options.think)
            return usageError(error);
    }
    options.moves = parser.isSet(kMoves);
    auto boards = typedBoardsOf(parser, &error);
    if (!boards)
        return usageError(error);
    options.typedBoards = *std::move(boards);
    // From here on, true means a typed board that parsed without a fault, since typedBoardsOf has
    // already returned. Checking the combinations after the values also means that a wrong value
    // is reported before a lacking FILE.
    const bool board = parser.isSet(kBoard);
    options.engine = parser.isSet(kEngine);
    // The engine protocol takes the place of reading boards, so any other source of boards beside
    // it is refused and not silently ignored.
    if (options.engine && (board || !options.files.empty()))
        return usageError(
            "--engine reads its positions from standard input: give no FILE and "
            "no --board.");
    // At least one source is needed: a typed board, a file or the engine protocol. "--json" alone
    // ends here, while "--engine" alone goes on.
    if (!board && options.files.empty() && !options.engine)
        return usageError("no FILE given, and no --board.");
    // Set last: until each check has passed, line still carries its initial UsageError.
    line.action = CommandLine::Action::Scan;
    return line;
}

}  // namespace vellicor
