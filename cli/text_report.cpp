#include "text_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "vellicor/values/position.h"

namespace vellicor {

namespace {

constexpr std::size_t kBoardSide = 5;
constexpr std::string_view kIndent = "  ";
constexpr std::size_t kColumnGap = 3;

int byteOf(float component) {
    return static_cast<int>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

// A file name on a terminal: control characters would move the cursor or change colours.
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return out;
}

// marks: the board has a tile read without confidence, so every tile gets a third character, "?"
// on such a tile and a space on the others, and the columns stay aligned.
void appendTile(std::string& out, const ReportedTile& tile, bool color, bool marks) {
    std::string label = tile.letter + std::to_string(tile.value);
    if (marks)
        label += tile.confident ? ' ' : '?';
    if (!color) {
        out += label;
        return;
    }
    const int red = byteOf(tile.color.red);
    const int green = byteOf(tile.color.green);
    const int blue = byteOf(tile.color.blue);
    // Black letters on the light tiles, white on the dark ones (the protected tiles).
    const bool dark = 299 * red + 587 * green + 114 * blue < 140'000;
    out += "\x1b[48;2;" + std::to_string(red) + ';' + std::to_string(green) + ';' +
           std::to_string(blue) + (dark ? "m\x1b[97m " : "m\x1b[30m ") + label + " \x1b[0m";
}

void appendBoard(std::string& out, const BoardReport& report, bool color) {
    const bool marks = std::any_of(report.tiles.begin(), report.tiles.end(),
                                   [](const ReportedTile& tile) { return !tile.confident; });
    for (std::size_t row = 0; row * kBoardSide < report.tiles.size(); ++row) {
        std::string line(kIndent);
        for (std::size_t column = 0; column < kBoardSide; ++column) {
            const std::size_t index = row * kBoardSide + column;
            if (index >= report.tiles.size())
                break;
            if (column > 0)
                line += ' ';
            appendTile(line, report.tiles[index], color, marks);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        out += '\n';
    }
    if (marks) {
        out += kIndent;
        out += "? read without confidence: check the letter\n";
    }
}

// The role codes of the picture's board (g unclaimed, b/B player, r/R opponent, upper case
// protected, ? unknown) row by row, and its theme.
void appendOwners(std::string& out, const BoardReport& report) {
    if (!report.board)
        return;
    out += kIndent;
    out += "owners ";
    for (std::size_t i = 0; i < report.tiles.size(); ++i) {
        const ReportedTile& tile = report.tiles[i];
        if (i > 0 && i % kBoardSide == 0)
            out += '/';
        char code = '?';
        if (tile.owner == TileOwner::Unclaimed)
            code = 'g';
        else if (tile.owner == TileOwner::Player)
            code = tile.isProtected ? 'B' : 'b';
        else if (tile.owner == TileOwner::Opponent)
            code = tile.isProtected ? 'R' : 'r';
        out += code;
    }
    out += ", theme ";
    out += report.theme ? *report.theme : std::string("unknown");
    out += '\n';
}

// Ranked top to bottom, then the next column, as ls lists names.
void appendWords(std::string& out, const BoardReport& report, int width) {
    const auto& words = report.words;
    if (report.wordsFound == 0) {
        out += kIndent;
        out += "no words\n";
        return;
    }
    out += kIndent;
    if (words.size() < report.wordsFound) {
        out += "best " + std::to_string(words.size()) + " of " + std::to_string(report.wordsFound) +
               " words (--all for all):\n";
    } else {
        out +=
            std::to_string(report.wordsFound) + (report.wordsFound == 1 ? " word:\n" : " words:\n");
    }
    if (words.empty())
        return;
    std::size_t scoreWidth = 1;
    std::size_t wordWidth = 1;
    for (const WordAnswer& word : words) {
        scoreWidth = std::max(scoreWidth, std::to_string(word.score).size());
        wordWidth = std::max(wordWidth, word.word.size());
    }
    const std::size_t cellWidth = scoreWidth + 1 + wordWidth;
    const std::size_t room = static_cast<std::size_t>(std::max(width, 1)) - kIndent.size();
    const std::size_t columns =
        std::max<std::size_t>(1, (room + kColumnGap) / (cellWidth + kColumnGap));
    const std::size_t rows = (words.size() + columns - 1) / columns;
    for (std::size_t row = 0; row < rows; ++row) {
        std::string line(kIndent);
        for (std::size_t column = 0; column < columns; ++column) {
            const std::size_t index = column * rows + row;
            if (index >= words.size())
                break;
            if (column > 0)
                line.append(kColumnGap, ' ');
            const std::string score = std::to_string(words[index].score);
            line.append(scoreWidth - score.size(), ' ');
            line += score;
            line += ' ';
            line += words[index].word;
            line.append(wordWidth - words[index].word.size(), ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        out += '\n';
    }
}

// One line a move made since the board before of the same game, oldest first: "move: you played
// cat", or "move by the opponent, one of: dog god" where several words fit.
void appendMove(std::string& out, const ReportedTurnMove& move) {
    const std::string who = move.by == "player" ? "you" : "the opponent";
    out += kIndent;
    if (move.words.size() == 1) {
        out += "move: " + who + " played " + move.words.front() + '\n';
        return;
    }
    out += "move by " + who + ", one of:";
    for (const std::string& word : move.words)
        out += ' ' + word;
    out += '\n';
}

// The moves since the board before, the played words the board contradicts, and whose move it
// is, when there was a board before of the same game.
void appendInference(std::string& out, const BoardReport& report) {
    if (!report.compared)
        return;
    for (const std::string& word : report.contradicted) {
        out += kIndent;
        out += "not played: " + word + " does not fit this board\n";
    }
    if (!report.since && report.inferred) {
        out += kIndent;
        out += "move by " + std::string(report.inferred->by == "player" ? "you" : "the opponent") +
               ": no word fits\n";
    } else if (!report.since || report.since->empty()) {
        out += kIndent;
        out += "move not read: " + report.whyNot + '\n';
    } else {
        for (const ReportedTurnMove& move : *report.since)
            appendMove(out, move);
    }
    if (report.toMove) {
        out += kIndent;
        out += *report.toMove == Side::Player ? "to move: you\n" : "to move: the opponent\n";
    }
}

std::string tileNames(const std::vector<int>& tiles) {
    std::string names;
    for (const int tile : tiles) {
        if (!names.empty())
            names += ' ';
        names += tileName(tile);
    }
    return names;
}

std::string counts(const Placement& play) {
    return std::to_string(play.playerTiles) + '-' + std::to_string(play.opponentTiles);
}

// One move a line: the word, its tiles, the tiles each side holds after it, W for a win, and the
// opponent's best reply (its W: the opponent wins with it).
void appendMoves(std::string& out, const BoardReport& report) {
    const std::vector<MoveAnswer>& moves = *report.moves;
    out += kIndent;
    if (report.movesFound == 0) {
        out += "no moves\n";
        return;
    }
    if (moves.size() < report.movesFound) {
        out += "best " + std::to_string(moves.size()) + " of " + std::to_string(report.movesFound) +
               " moves (--all for all), tiles you-opponent after each:\n";
    } else {
        out += std::to_string(report.movesFound) + (report.movesFound == 1 ? " move" : " moves") +
               ", tiles you-opponent after each:\n";
    }
    std::size_t wordWidth = 1;
    std::size_t tilesWidth = 1;
    std::size_t countsWidth = 1;
    for (const MoveAnswer& move : moves) {
        wordWidth = std::max(wordWidth, move.play.word.size());
        tilesWidth = std::max(tilesWidth, tileNames(move.play.tiles).size());
        countsWidth = std::max(countsWidth, counts(move.play).size());
    }
    const auto pad = [](std::string text, std::size_t width) {
        text.append(width - std::min(width, text.size()), ' ');
        return text;
    };
    for (const MoveAnswer& move : moves) {
        std::string line(kIndent);
        line += pad(move.play.word, wordWidth) + "  ";
        line += pad(tileNames(move.play.tiles), tilesWidth) + "  ";
        line += pad(counts(move.play), countsWidth);
        line += move.wins ? " W" : "  ";
        if (move.reply) {
            line += "  reply " + move.reply->word + ' ' + tileNames(move.reply->tiles) + "  " +
                    counts(*move.reply) + (move.opponentCanWin ? " W" : "");
        } else if (move.opponentCanWin) {
            line += "  reply W";  // beyond the searched rows: no reply named, but one wins
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        out += '\n';
    }
}

// to_chars, not printf: the digits must not follow the user's locale (a decimal comma).
std::string fixed(double number, int decimals) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, decimals);
    return {text, result.ptr};
}

std::string playText(const EnginePlay& play) {
    return play.pass ? std::string("pass")
                     : play.play.word + ' ' + tileNames(play.play.tiles) + "  " + counts(play.play);
}

// The engine's move with its tiles and the tiles each side holds after it, the verdict in plain
// words, the line it expects, and how far it searched: "engine's move for you: cat A1 B1 C1
// 15-10, wins with this move".
void appendEngine(std::string& out, const BoardReport& report) {
    out += kIndent;
    if (!report.engine) {
        out += "engine: owners not known, no move to think about\n";
        return;
    }
    const EngineAnswer& answer = *report.engine;
    if (!answer.move && answer.line.empty()) {
        out += "engine: no move to play, no tile is unclaimed\n";
        return;
    }
    out += answer.side == Side::Player ? "engine's move for you: "
                                       : "engine's move for the opponent: ";
    out += answer.move ? playText(*answer.move) : std::string("pass");
    out += ", " + verdictText(answer) + '\n';
    if (answer.line.size() > 1) {
        out += kIndent;
        out += "line:";
        for (const EnginePlay& play : answer.line)
            out += ' ' + (play.pass ? std::string("pass") : play.play.word);
        out += '\n';
    }
    out += kIndent;
    out += "depth " + std::to_string(answer.depth) + ", evaluation " +
           (answer.evaluation >= 0 ? "+" : "") + fixed(answer.evaluation, 1) + ", " +
           std::to_string(answer.nodes) + " nodes in " + fixed(answer.seconds, 2) + " s\n";
}

}  // namespace

std::string textReport(const BoardReport& report, const TextStyle& style) {
    if (!report.scanned())
        return {};
    std::string out = report.file ? printable(*report.file) : std::string("typed board");
    out += '\n';
    appendBoard(out, report, style.color);
    appendOwners(out, report);
    appendInference(out, report);
    if (report.moves) {
        appendMoves(out, report);
    } else {
        if (report.movesAsked) {
            out += kIndent;
            out += "owners not known: words, not moves\n";
        }
        appendWords(out, report, style.width);
    }
    if (report.engineAsked)
        appendEngine(out, report);
    return out;
}

}  // namespace vellicor
