// vellicor-arena: plays two players against each other on many boards and prints how they fared.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "match.h"
#include "outside_engine.h"
#include "vellicor/words/bundled_words.h"

namespace {

// Goes to standard output for --help and to standard error when the arguments are refused. The
// defaults it names are written out by hand, so a change to those in Options must be made here
// too.
constexpr const char* kUsage =
    "Usage: vellicor-arena [--first PLAYER] [--second PLAYER] [--boards N] [--seed S]\n"
    "                      [--letters list|uniform] [--screens DIR] [--jobs J]\n"
    "                      [--records DIR] [--words DIR]\n"
    "                      [--prove SECONDS [--prove-after MOVES]]\n"
    "Plays every board twice, the sides swapped, and prints the first player's results.\n"
    "PLAYER: ranking | engine:SECONDSs | engine:nodes=N, with ,tiles=W ,protected=W ,tempo=W\n"
    "  ,nearly=W ,breadth=PERCENT or ,threads=T\n"
    "  | mcts:SECONDSs | mcts:nodes=N, the Monte-Carlo tree search (one thread), with the\n"
    "    weights and ,exploration=C ,scale=W ,temperature=W (hundredths)\n"
    "  | cmd:BUDGET:COMMAND, an outside engine speaking the engine protocol, BUDGET\n"
    "    SECONDSs or nodes=N (,threads=T), as in 'cmd:nodes=20000:vellicor-scan --engine'\n"
    "  (default: --first engine:1s --second ranking --boards 100 --seed 1 --jobs 1)\n"
    "--letters      how seeded boards draw letters: in the word list's frequencies (list,\n"
    "               the default) or all alike (uniform, nearly as the real boards of the\n"
    "               screenshots)\n"
    "--screens DIR  the boards of DIR/TRUTH.tsv instead of seeded ones\n"
    "--records DIR  writes each game as a readable record into DIR\n"
    "--prove SECONDS  plays no games: after the first MOVES moves of each board's game\n"
    "               (--prove-after, 1 unless set; the first player moves first), tries for\n"
    "               SECONDS (one thread a board) to prove the side to move won or lost\n";

// What runs when a flag is absent. An empty screens means seeded boards and an empty records means
// that no records are written, so both strings serve as switches as well as paths.
struct Options {
    std::string first = "engine:1s";
    std::string second = "ranking";
    int boards = 100;
    std::uint64_t seed = 1;
    std::string screens;
    bool uniformLetters = false;
    int jobs = 1;
    std::string records;
    double proveSeconds = 0;  // 0: play the games
    int proveAfter = 1;
    std::string words = VELLICOR_RESOURCES_DIR;
};

// The whole of text as a number: "1e3" is no count of boards (stoi would read 1), nor "-5" a
// seed (stoull would wrap it round).
template <typename Number>
Number numberOf(const std::string& text) {
    // from_chars skips no leading blanks and reports a number too large for the type, so " 5" and
    // an overflowing count are both refused. "12x" reads 12 without an error but stops at the x,
    // which the check on end catches.
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw std::invalid_argument(text);
    }
    return number;
}

// Fills options from the flags, a repeated flag overwriting its earlier value. False means that
// the command line is unusable, and main then prints the usage and returns 2; options may be half
// filled by then.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // These two flags take no value, so they must be tested before the check that a value
        // follows. They end the program at once, whatever comes after them.
        if (flag == "--help") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (flag == "--version") {
            std::cout << "vellicor-arena " << VELLICOR_VERSION << "\n";
            std::exit(0);
        }
        if (i + 1 >= argc) {
            return false;
        }
        // Moving i on here makes the loop step over the value to the next flag. The value is taken
        // as it stands, even if it begins with dashes.
        const std::string value = argv[++i];
        try {
            if (flag == "--first") {
                options.first = value;
            } else if (flag == "--second") {
                options.second = value;
            } else if (flag == "--boards") {
                options.boards = numberOf<int>(value);
            } else if (flag == "--seed") {
                options.seed = numberOf<std::uint64_t>(value);
            } else if (flag == "--letters" && (value == "list" || value == "uniform")) {
                // Any other value for --letters fails the condition above and falls through to the
                // last else, so it is refused like an unknown flag.
                options.uniformLetters = value == "uniform";
            } else if (flag == "--screens") {
                options.screens = value;
            } else if (flag == "--jobs") {
                options.jobs = numberOf<int>(value);
            } else if (flag == "--prove") {
                options.proveSeconds = numberOf<double>(value);
                // from_chars reads "nan" and "inf" as doubles. The negated comparison catches NaN,
                // for which every ordering is false, and isfinite catches infinity.
                if (!(options.proveSeconds > 0) || !std::isfinite(options.proveSeconds)) {
                    return false;
                }
            } else if (flag == "--prove-after") {
                options.proveAfter = numberOf<int>(value);
                // Zero is allowed: the starting position itself is then proved, with no move
                // played.
                if (options.proveAfter < 0) {
                    return false;
                }
            } else if (flag == "--records") {
                options.records = value;
            } else if (flag == "--words") {
                options.words = value;
            } else {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return options.boards > 0 && options.jobs > 0;
}

// The letter frequencies of the word lists, a to z.
std::vector<double> letterWeights(const std::vector<std::string>& texts) {
    // Plain counts, not shares: the text "abba" adds 2 to a and 2 to b. Characters outside a to z
    // are passed over, as they would index beyond the 26 slots.
    std::vector<double> weights(26, 0.0);
    for (const std::string& text : texts) {
        for (const char c : text) {
            if (c >= 'a' && c <= 'z') {
                weights[static_cast<std::size_t>(c - 'a')] += 1;
            }
        }
    }
    return weights;
}

}  // namespace

// Returns 2 for a bad command line, 1 when words, boards or the records folder fail or a record
// cannot be written, and 0 otherwise. The checks run before the first game, so that a mistake does
// not cost a whole match.
int main(int argc, char** argv) {
    using namespace vellicor;
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    // The players made here are dropped at once; they only show whether each description can be
    // understood. The ones that play are made later, by the lambdas given to playMatch and
    // proveOpenings.
    for (const std::string& player : {options.first, options.second}) {
        if (!arena::makeArenaPlayer(player)) {
            std::cerr << "vellicor-arena: unknown player " << player << "\n" << kUsage;
            return 2;
        }
    }
    engine::MatchWords words(options.words, bundledWordImage());
    const std::vector<std::string>& texts = words.texts();
    if (texts.empty()) {
        std::cerr << "vellicor-arena: no words in " << options.words << "\n";
        return 1;
    }
    // The results keep pointers to the elements of this vector, so it must stay alive and
    // unchanged until the summaries and records are written.
    const std::vector<arena::StartBoard> boards =
        options.screens.empty()
            ? arena::seededBoards(
                  options.seed, options.boards,
                  options.uniformLetters ? std::vector<double>(26, 1.0) : letterWeights(texts))
            : arena::screenBoards(options.screens);
    // Seeded boards number at least one, as parse refuses a lower count. Only a screenshots folder
    // can end here, when its table cannot be read or has no usable row.
    if (boards.empty()) {
        std::cerr << "vellicor-arena: no boards in " << options.screens << "\n";
        return 1;
    }
    // Proving plays no full games and writes no records, so the folder is not made then.
    if (!options.records.empty() && options.proveSeconds <= 0) {
        if (const std::string problem = arena::makeRecordsFolder(options.records);
            !problem.empty()) {
            std::cerr << problem;
            return 1;
        }
    }
    // Lexicon i belongs to board i. playMatch and proveOpenings use one index for both, so the two
    // vectors must keep the same order and length.
    std::vector<engine::BoardLexicon> lexicons;
    for (const arena::StartBoard& board : boards) {
        lexicons.push_back(words.lexicon(board.letters));
    }
    if (options.proveSeconds > 0) {
        engine::EngineSettings budget;
        budget.seconds = options.proveSeconds;
        std::cout << arena::openingSummary(
            arena::proveOpenings(
                boards, lexicons, [&] { return arena::makeArenaPlayer(options.first); },
                [&] { return arena::makeArenaPlayer(options.second); }, options.proveAfter, budget,
                options.jobs),
            options.first + " then " + options.second + ", " + std::to_string(options.proveAfter) +
                " moves",
            options.proveSeconds);
        return 0;
    }
    const std::vector<arena::GameResult> games = arena::playMatch(
        boards, lexicons, [&] { return arena::makeArenaPlayer(options.first); },
        [&] { return arena::makeArenaPlayer(options.second); }, options.jobs);
    const std::string unwritten =
        options.records.empty()
            ? std::string()
            : arena::writeRecords(options.records, games, options.first, options.second);
    // Failed records are reported, but the table is still printed, so the match's result is not
    // lost with them; only the exit code tells of the failure.
    std::cerr << unwritten;
    std::cout << arena::summary(games, options.first, options.second);
    return unwritten.empty() ? 0 : 1;
}
