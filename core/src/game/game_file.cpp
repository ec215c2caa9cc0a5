/*
 * Turns a GameRecord into lines of text and back. The writer puts the header and the letters
 * first, then the last position if there is one, the played words in their order and a closing end
 * line. The reader takes the lines one by one and gives up at the first that does not fit, so a
 * caller gets a whole record or none. The end line tells a complete file from one cut off between
 * two lines.
 */
#include "vellicor/game/game_file.h"

#include <vector>

namespace vellicor::game {

namespace {

bool isWord(std::string_view word) {
    // A line that ends in a space after its source still has four fields, the last one empty, so
    // an empty word has to be refused here.
    if (word.empty())
        return false;
    for (const char c : word) {
        if (c < 'a' || c > 'z')
            return false;
    }
    return true;
}

// Splits text at single spaces.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        // At the last field space is npos, and substr cuts the oversized length to what is left.
        // Two spaces in a row give an empty field between them, and an empty line gives one empty
        // field, so the result is never empty and front() on it is valid.
        parts.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos)
            return parts;
        start = space + 1;
    }
}

}  // namespace

std::string writeGameFile(const GameRecord& record) {
    std::string text(kGameFileHeader);
    text += "\nletters ";
    text += record.name();
    text += '\n';
    if (record.lastPosition()) {
        text += "position ";
        text += roleCodes(*record.lastPosition());
        text += '\n';
    }
    for (const PlayedWord& word : record.played()) {
        text += "played ";
        text += sideName(word.by);
        text += ' ';
        text += sourceName(word.source);
        text += ' ';
        text += word.word;
        text += '\n';
    }
    text += "end\n";
    return text;
}

std::optional<GameRecord> readGameFile(std::string_view text, std::string_view expectedName,
                                       std::string* error) {
    int lineNumber = 0;
    // Holds lineNumber by reference, so the message names the line reached at the time of the
    // call.
    const auto fail = [&](const std::string& what) -> std::optional<GameRecord> {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    std::optional<GameRecord> record;
    std::optional<Position> position;
    bool ended = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            ++lineNumber;
            return fail("the file ends in the middle of a line.");
        }
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        ++lineNumber;
        if (ended)
            return fail("there is more after the \"end\" line.");
        if (lineNumber == 1) {
            if (line != kGameFileHeader) {
                return fail("the file does not begin with \"" + std::string(kGameFileHeader) +
                            "\".");
            }
            continue;
        }
        const std::vector<std::string_view> parts = fields(line);
        const std::string_view key = parts.front();
        if (lineNumber == 2) {
            if (key != "letters" || parts.size() != 2)
                return fail("the second line must name the game's letters.");
            if (parts[1] != expectedName) {
                return fail("the letters " + std::string(parts[1]) + " are not those of game " +
                            std::string(expectedName) + ".");
            }
            record.emplace(std::string(parts[1]));
            continue;
        }
        if (key == "end" && parts.size() == 1) {
            ended = true;
        } else if (key == "position" && parts.size() == 2 && !position) {
            position = parseRoleCodes(parts[1]);
            if (!position)
                return fail("the position is not 25 role codes g, b or r.");
        } else if (key == "played" && parts.size() == 4) {
            const auto side = parseSideName(parts[1]);
            const auto source = parseSourceName(parts[2]);
            if (!side || !source || !isWord(parts[3]))
                return fail("a played word needs a side, a source and a word in letters a-z.");
            // The result is ignored: a word that the earlier lines refuse, such as "cat" after
            // "cats", is left out without an error.
            record->play({std::string(parts[3]), *side, *source});
        } else {
            return fail("\"" + std::string(line) + "\" is not a line of a game file.");
        }
    }
    if (!ended) {
        // Names the line where "end" was due: 4 after three whole lines, 1 for an empty text.
        ++lineNumber;
        return fail("the file is cut short: it has no \"end\" line.");
    }
    // Comes after all the words, because setLastPosition counts the words present as played before
    // that board; the file holds no such count.
    record->setLastPosition(position);
    return record;
}

}  // namespace vellicor::game
