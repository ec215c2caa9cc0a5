/*
 * Plays two players against each other on given boards, or proves the positions reached after a
 * few moves, and turns the outcome into tables and readable records. Boards come from a seed or a
 * table of screenshots; playMatch and proveOpenings hand them to a pool of threads, where each
 * thread makes its own players and each item fills its own slot of a vector sized beforehand.
 * Results point back into the caller's boards, so those must outlive the results and stay in place
 * until the text is made. Boards and lexicons are matched by index.
 */
#include "match.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>

#include "vellicor/engine/move_generator.h"

namespace vellicor::arena {

using engine::BoardLexicon;
using engine::Choice;
using engine::Player;
using engine::refused;
using engine::Turn;

namespace {

// A game that goes on this long is stopped and judged by its tiles.
constexpr int kMostPlies = 200;

// Only lower-case letters count, and y is no vowel here.
bool hasVowel(const std::string& letters) {
    return letters.find_first_of("aeiou") != std::string::npos;
}

// Whether used spells word on letters (one tile per letter, each tile once).
bool spells(const std::string& letters, const std::string& word, TileMask used) {
    if (tileCount(used) != static_cast<int>(word.size())) {
        return false;
    }
    // The mask says which tiles are used but not in what order, so both sides are sorted and
    // compared as bags of letters. For "noon" the mask must hold two n tiles and two o tiles; a
    // word cannot use one tile twice, because the count above would then differ.
    std::string fromTiles;
    for (int tile = 0; tile < kTiles; ++tile) {
        if ((used & tileBit(tile)) != 0) {
            fromTiles.push_back(letters[static_cast<std::size_t>(tile)]);
        }
    }
    std::string sorted = word;
    std::sort(sorted.begin(), sorted.end());
    std::sort(fromTiles.begin(), fromTiles.end());
    return sorted == fromTiles;
}

// Plays one game to its end: the position is over, two passes come in a row, or the ply limit is
// reached. Each choice is checked against the rules before it changes the position, and the tiles
// are credited to the match's players rather than to the sides they held.
GameResult playGame(const StartBoard& board, const BoardLexicon& lexicon, Player& first,
                    Player& second, bool firstMovesFirst) {
    GameResult result;
    result.board = &board;
    result.firstMovesFirst = firstMovesFirst;
    Turn turn;
    turn.lexicon = &lexicon;
    turn.position = board.position;
    for (int ply = 0; ply < kMostPlies && !turn.position.gameOver() && turn.passes < 2; ++ply) {
        // Translates the side into a player. When firstMovesFirst is false, the first player holds
        // the opponent's side: on the opponent's turn false == false gives true, and first is
        // asked to move.
        const bool firstToMove = (turn.side == Side::Player) == firstMovesFirst;
        Player& mover = firstToMove ? first : second;
        // Only the choice is timed; the rule checks and the update of the position below do not
        // count against the player.
        const auto start = std::chrono::steady_clock::now();
        const Choice choice = mover.choose(turn);
        // The position stored at this point is the one before the move. A legal move or a pass
        // overwrites it below, while an illegal move keeps it, since nothing was played.
        MoveRecord record{
            turn.side, choice, turn.position,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
        if (choice.pass) {
            ++turn.passes;
        } else {
            // Three conditions make a move legal: the word is in the board's lexicon, it is not
            // refused in view of the words already played, and the chosen tiles spell it.
            const bool known = std::find(lexicon.texts.begin(), lexicon.texts.end(), choice.word) !=
                               lexicon.texts.end();
            if (!known || refused(choice.word, turn.played) ||
                !spells(lexicon.letters, choice.word, choice.used)) {
                // The game stops here with the offending move as its last record. The mover's
                // tiles stay at their initial 0, so the loss enters the mean margin as a full
                // board.
                result.illegal = choice.word;
                result.moves.push_back(record);
                // The side that broke the rules loses: every tile to the other.
                (firstToMove ? result.secondTiles : result.firstTiles) = kTiles;
                return result;
            }
            // Any word resets the count, so only two passes in a row end the game.
            turn.passes = 0;
            turn.played.push_back(choice.word);
            turn.position = play(turn.position, turn.side, choice.used);
        }
        record.after = turn.position;
        result.moves.push_back(record);
        turn.side = otherSide(turn.side);
    }
    // Tiles are counted by side first and then assigned to players, since the sides are swapped in
    // every other game of a match.
    const int player = tileCount(turn.position.player);
    const int opponent = tileCount(turn.position.opponent);
    result.firstTiles = firstMovesFirst ? player : opponent;
    result.secondTiles = firstMovesFirst ? opponent : player;
    return result;
}

std::string tiles(TileMask mask) {
    std::string names;
    for (int tile = 0; tile < kTiles; ++tile) {
        if ((mask & tileBit(tile)) != 0) {
            names += (names.empty() ? "" : " ") + tileName(tile);
        }
    }
    return names;
}

// The pattern may hold up to three conversions, all for doubles; arguments it does not use are
// ignored. Text beyond 127 characters is cut off by snprintf.
std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

// Turns a score between 0 and 1 into a rating difference: 0.75 gives -400 * log10(1/3), about
// +191. The clamp keeps 0 and 1 from leading to a division by zero or the logarithm of zero, and
// so limits the result to about 1200 either way.
double elo(double score) {
    score = std::clamp(score, 0.001, 0.999);
    return -400.0 * std::log10(1.0 / score - 1.0);
}

}  // namespace

std::vector<StartBoard> seededBoards(std::uint64_t seed, int count,
                                     const std::vector<double>& weights) {
    // One generator runs on through all the boards, so with equal seed and weights board #3 is the
    // same whether 3 or 100 are asked for. The weights need not add up to 1. How the distribution
    // uses the generator is left to the standard library, so another library may draw other
    // boards.
    std::mt19937_64 random(seed);
    std::discrete_distribution<int> letter(weights.begin(), weights.end());
    std::vector<StartBoard> boards;
    for (int i = 0; i < count; ++i) {
        StartBoard board;
        // A board without a vowel is thrown away whole and drawn again. The weights must give at
        // least one vowel a chance, or the loop would not end.
        do {
            board.letters.clear();
            for (int tile = 0; tile < kTiles; ++tile) {
                board.letters.push_back(static_cast<char>('a' + letter(random)));
            }
        } while (!hasVowel(board.letters));
        board.name = "seed " + std::to_string(seed) + " #" + std::to_string(i + 1);
        boards.push_back(std::move(board));
    }
    return boards;
}

// Rows that lack a column, do not have the right number of letters or have unreadable colours are
// passed over. A file that cannot be opened makes the reads fail and gives an empty vector, which
// main reports.
std::vector<StartBoard> screenBoards(const std::string& folder) {
    std::ifstream in(folder + "/TRUTH.tsv");
    std::vector<StartBoard> boards;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string file, width, height, theme, truth;
        // Width, height and theme are read only to reach the fifth column.
        if (!std::getline(fields, file, '\t') || !std::getline(fields, width, '\t') ||
            !std::getline(fields, height, '\t') || !std::getline(fields, theme, '\t') ||
            !std::getline(fields, truth, '\t')) {
            continue;
        }
        std::string letters, colours;
        // The column holds parts divided by blanks, in any order; unknown ones are ignored. Both
        // prefixes are 8 characters long, hence the same substr.
        std::istringstream parts(truth);
        for (std::string part; parts >> part;) {
            if (part.rfind("letters=", 0) == 0) {
                letters = part.substr(8);
            } else if (part.rfind("colours=", 0) == 0) {
                colours = part.substr(8);
            }
        }
        // Slashes go before the length check, which counts tiles only: five groups of five letters
        // with slashes between them are 29 characters, and 25 afterwards.
        std::erase(letters, '/');
        std::erase(colours, '/');
        const auto position = parseRoleCodes(colours);
        if (letters.size() != kTiles || !position) {
            continue;
        }
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        for (char& c : letters) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        boards.push_back({file, letters, *position});
    }
    return boards;
}

namespace {

// Runs every item from 0 to count on jobs threads (no more than there are items); each thread
// first makes its own worker (its own players) and hands it the items it takes. A thread the
// system will not start leaves its items to those that run, or to this one when none does.
void onThreads(std::size_t count, int jobs,
               const std::function<std::function<void(std::size_t)>()>& makeWorker) {
    // The shared counter gives every item to exactly one thread, and a thread held up by a long
    // item simply takes fewer. Items are started in order but may finish in any order.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // This runs on the new thread, so several threads may call makeWorker, and through it the
        // player factories, at the same time.
        const std::function<void(std::size_t)> worker = makeWorker();
        for (std::size_t item = next++; item < count; item = next++) {
            worker(item);
        }
    };
    // max comes before the cast because a negative jobs would turn into a huge unsigned number.
    // With 3 items and 8 jobs, 3 threads are wanted.
    const std::size_t wanted =
        std::min<std::size_t>(count, static_cast<std::size_t>(std::max(1, jobs)));
    std::vector<std::thread> threads;
    for (std::size_t job = 0; job < wanted; ++job) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (threads.empty()) {
        work();
    }
    // All threads must end before this returns: they use next, work and the caller's vectors by
    // reference.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace

std::vector<GameResult> playMatch(const std::vector<StartBoard>& boards,
                                  const std::vector<BoardLexicon>& lexicons,
                                  const MakePlayer& first, const MakePlayer& second, int jobs) {
    // Sized in full beforehand, so that threads can write to different elements without a lock and
    // no growth moves them.
    std::vector<GameResult> games(2 * boards.size());
    onThreads(games.size(), jobs, [&] {
        // The worker is stored in a std::function, which must be copyable; a captured unique_ptr
        // would prevent that, so the players are held by shared_ptr. One pair serves all the games
        // its thread takes.
        std::shared_ptr<Player> a = first();
        std::shared_ptr<Player> b = second();
        return [&games, &boards, &lexicons, a, b](std::size_t game) {
            // Two neighbouring games share a board: games 6 and 7 are both on board 3, the first
            // player moving first in 6 and second in 7.
            const std::size_t board = game / 2;
            games[game] = playGame(boards[board], lexicons[board], *a, *b, game % 2 == 0);
        };
    });
    return games;
}

namespace {

// The ended game's verdict for the side to move, decided in no plies (equal tiles: a draw).
engine::EngineResult ended(const Position& position, Side side) {
    engine::EngineResult result;
    const int difference = tileCount(position.of(side)) - tileCount(position.of(otherSide(side)));
    result.verdict = difference > 0   ? engine::Verdict::Win
                     : difference < 0 ? engine::Verdict::Loss
                                      : engine::Verdict::Draw;
    return result;
}

// Plays moves plies of the game (first and second alternately, first moving first), then proves
// the position for the side to move.
OpeningProof proveOpening(const StartBoard& board, const BoardLexicon& lexicon, Player& first,
                          Player& second, int moves, const engine::EngineSettings& budget) {
    OpeningProof proof;
    proof.board = &board;
    Turn turn;
    turn.lexicon = &lexicon;
    turn.position = board.position;
    // The same ends as in playGame, except for its ply limit. The lambda holds turn by reference,
    // so it judges the current state both in the loop and after it.
    const auto over = [&turn] { return turn.position.gameOver() || turn.passes >= 2; };
    for (int ply = 0; ply < moves && !over(); ++ply) {
        const Choice choice = (turn.side == Side::Player ? first : second).choose(turn);
        proof.moves.push_back(choice);
        if (choice.pass) {
            ++turn.passes;
        } else {
            turn.passes = 0;
            turn.played.push_back(choice.word);
            turn.position = play(turn.position, turn.side, choice.used);
        }
        turn.side = otherSide(turn.side);
    }
    // Stored before the test for an ended game, so that the summary has the position and the side
    // to move in either case.
    proof.after = turn.position;
    proof.side = turn.side;
    if (over()) {
        proof.proof = ended(turn.position, turn.side);
        return proof;
    }
    // Built with the words already played, and shared by the reply generator and the proof, so
    // both work from the same state of the game.
    const engine::BoardWords words(lexicon.letters, lexicon.texts, turn.played);
    engine::MoveGenerator replies(words);
    // The replies themselves are not used; they are generated only to learn whether the generator
    // had to cut its list short.
    std::vector<engine::MoveOption> options;
    const Position& after = proof.after;
    replies.generate(after.of(turn.side), after.of(otherSide(turn.side)), engine::Refusals(words),
                     options, nullptr, engine::Ways::Every);
    proof.repliesListed = !replies.truncated();
    // The passes go along because a pass made just before matters: one more would end the game.
    proof.proof = engine::proveOnly(words, after, turn.side, turn.passes, budget);
    return proof;
}

}  // namespace

std::vector<OpeningProof> proveOpenings(const std::vector<StartBoard>& boards,
                                        const std::vector<BoardLexicon>& lexicons,
                                        const MakePlayer& first, const MakePlayer& second,
                                        int moves, const engine::EngineSettings& budget, int jobs) {
    // One slot for each board, not two as in playMatch, since the sides are not swapped here.
    std::vector<OpeningProof> proofs(boards.size());
    onThreads(boards.size(), jobs, [&] {
        std::shared_ptr<Player> a = first();
        std::shared_ptr<Player> b = second();
        return [&proofs, &boards, &lexicons, &budget, moves, a, b](std::size_t board) {
            proofs[board] = proveOpening(boards[board], lexicons[board], *a, *b, moves, budget);
        };
    });
    return proofs;
}

// Writes a line for each board and then a table with one row. "First" and "second" mover name the
// sides on the board, and the first player always holds the first one here.
std::string openingSummary(const std::vector<OpeningProof>& proofs, const std::string& players,
                           double seconds) {
    std::ostringstream out;
    int lost = 0, won = 0, drawn = 0, unlisted = 0;
    for (const OpeningProof& proof : proofs) {
        unlisted += proof.repliesListed ? 0 : 1;
        const bool isLost = proof.proof.verdict == engine::Verdict::Loss;
        const bool isWon = proof.proof.verdict == engine::Verdict::Win;
        const bool isDrawn = proof.proof.verdict == engine::Verdict::Draw;
        lost += isLost ? 1 : 0;
        won += isWon ? 1 : 0;
        drawn += isDrawn ? 1 : 0;
        out << proof.board->name << ":";
        for (const Choice& move : proof.moves) {
            out << " " << (move.pass ? "pass" : move.word) << " (" << tileCount(move.used) << ")";
        }
        // The union of both masks is what is held: with 6 and 5 tiles of 25 held, 14 are
        // unclaimed.
        out << ", " << kTiles - tileCount(proof.after.player | proof.after.opponent)
            << " unclaimed, "
            << (proof.repliesListed ? "replies listed" : "too many replies to list") << "; the "
            << (proof.side == Side::Player ? "first" : "second") << " mover "
            << (isLost    ? "loses in "
                : isWon   ? "wins in "
                : isDrawn ? "draws in "
                          : "unknown, tried ");
        // A verdict comes with the plies it takes; without one, the depth the search reached is
        // shown instead.
        out << (isLost || isWon || isDrawn ? proof.proof.plies : proof.proof.depth) << " plies";
        out << format(", %.1f s, ", proof.proof.seconds) << proof.proof.nodes << " nodes\n";
    }
    out << "| players | boards | side to move proven lost | proven won | proven drawn | unknown "
           "| too many replies to list | proof budget |\n";
    out << "|---|---|---|---|---|---|---|---|\n";
    // Unknown is what remains: of 10 boards with 4 lost, 3 won and 1 drawn, 2 are unknown. The
    // column for unlisted replies overlaps with the verdicts, so it is not part of that sum.
    out << "| " << players << " | " << proofs.size() << " | " << lost << " | " << won << " | "
        << drawn << " | " << static_cast<int>(proofs.size()) - lost - won - drawn << " | "
        << unlisted << " | " << format("%g s", seconds) << " |\n";
    return out.str();
}

ScoreInterval scoreInterval(double wins, double draws, double games) {
    // Without games there is nothing to divide by, and all three values stay 0.
    if (games <= 0) {
        return {};
    }
    // The normal distribution's two-sided 95 % point. For 26 wins in 26 games, score is 1 and
    // spread about 0.148, so centre is about 0.936 and half about 0.064: the interval runs from
    // about 87 % to 100 %. min and max only remove rounding errors at the ends.
    constexpr double z = 1.96;
    const double score = (wins + draws / 2) / games;
    const double spread = z * z / games;
    const double centre = (score + spread / 2) / (1 + spread);
    const double half =
        z * std::sqrt(score * (1 - score) / games + spread / (4 * games)) / (1 + spread);
    return {score, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string summary(const std::vector<GameResult>& games, const std::string& first,
                    const std::string& second) {
    int wins = 0, losses = 0, draws = 0;
    double margin = 0;
    double firstSeconds = 0, secondSeconds = 0;
    int firstMoves = 0, secondMoves = 0;
    for (const GameResult& game : games) {
        const int difference = game.firstTiles - game.secondTiles;
        wins += difference > 0 ? 1 : 0;
        losses += difference < 0 ? 1 : 0;
        draws += difference == 0 ? 1 : 0;
        margin += difference;
        for (const MoveRecord& move : game.moves) {
            // The same translation from side to player as in playGame, so that thinking time goes
            // to whoever moved.
            const bool byFirst = (move.side == Side::Player) == game.firstMovesFirst;
            (byFirst ? firstSeconds : secondSeconds) += move.seconds;
            ++(byFirst ? firstMoves : secondMoves);
        }
    }
    const double n = static_cast<double>(games.size());
    const ScoreInterval score = scoreInterval(wins, draws, n);
    std::ostringstream out;
    out << "| player | games | wins | losses | draws | score (95 % interval) | Elo (95 % interval) "
           "| mean margin | s/move |\n";
    out << "|---|---|---|---|---|---|---|---|---|\n";
    // The Elo bounds are the score's bounds converted one by one, which works because elo rises
    // with the score. Time is averaged over a player's moves, passes included; max avoids a
    // division by zero for a player who never moved.
    out << "| " << first << " vs " << second << " | " << games.size() << " | " << wins << " | "
        << losses << " | " << draws << " | "
        << format("%.1f %% (%.1f–%.1f %%)", 100 * score.score, 100 * score.low, 100 * score.high)
        << " | "
        << format("%+.0f (%+.0f to %+.0f)", elo(score.score), elo(score.low), elo(score.high))
        << " | " << format("%+.2f tiles", margin / n) << " | "
        << format("%.3f / %.3f", firstSeconds / std::max(1, firstMoves),
                  secondSeconds / std::max(1, secondMoves))
        << " |\n";
    return out.str();
}

std::string gameRecord(const GameResult& game, const std::string& first,
                       const std::string& second) {
    std::ostringstream out;
    // Blue is the player's side, which moves first, and red the opponent's; the names are swapped
    // with the sides.
    const std::string& blue = game.firstMovesFirst ? first : second;
    const std::string& red = game.firstMovesFirst ? second : first;
    out << "board " << game.board->name << "\n";
    out << "player (moves first): " << blue << "\nopponent: " << red << "\n";
    // Letters and role codes are both cut into rows of kSide, so row 2 of a board five wide starts
    // at character 10 of each.
    for (int row = 0; row < kSide; ++row) {
        out << "  " << game.board->letters.substr(static_cast<std::size_t>(row * kSide), kSide)
            << "  "
            << roleCodes(game.board->position).substr(static_cast<std::size_t>(row * kSide), kSide)
            << "\n";
    }
    int number = 1;
    for (const MoveRecord& move : game.moves) {
        out << number++ << ". " << (move.side == Side::Player ? "player   " : "opponent ");
        if (move.choice.pass) {
            out << "pass";
        } else {
            out << move.choice.word << "  (" << tiles(move.choice.used) << ")  "
                << roleCodes(move.after);
        }
        out << format("  %.2f s", move.seconds) << "\n";
    }
    // The refused word also stands as the last numbered move above, with the position unchanged by
    // it.
    if (!game.illegal.empty()) {
        out << "refused by the rules: " << game.illegal << "\n";
    }
    out << "end: " << first << " " << game.firstTiles << ", " << second << " " << game.secondTiles
        << "\n";
    return out.str();
}

std::string makeRecordsFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // A folder that already exists is no error here. The error_code form reports failure without
    // throwing, and the second test makes sure that the path really is a folder.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        return "vellicor-arena: the records folder " + folder.string() +
               " cannot be made: " + (error ? error.message() : std::string("it is not a folder")) +
               "\n";
    }
    return {};
}

std::string writeRecords(const std::filesystem::path& folder, const std::vector<GameResult>& games,
                         const std::string& first, const std::string& second) {
    std::string problems;
    for (std::size_t i = 0; i < games.size(); ++i) {
        // Numbers are padded to three digits but not cut: the thousandth game becomes
        // game-1000.txt. Even a 20-digit number fits the buffer.
        char name[32];
        std::snprintf(name, sizeof name, "game-%03zu.txt", i + 1);
        const std::filesystem::path path = folder / name;
        std::ofstream out(path);
        out << gameRecord(games[i], first, second);
        // Output is buffered, so a full disk may show only when the file is closed; the stream is
        // therefore tested after closing. A file that could not be opened fails the same test, and
        // the loop goes on to the next record.
        out.close();
        if (!out) {
            problems += "vellicor-arena: the record " + path.string() + " cannot be written\n";
        }
    }
    return problems;
}

}  // namespace vellicor::arena
