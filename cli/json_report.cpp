/*
 * Builds one line of JSON by appending to a single string in a fixed key order. jsonLine goes
 * through the report once and returns early for a file that was not scanned. Report text goes
 * through appendJsonString and colour components through appendJsonNumber, while integers are
 * written directly. Each separator is written before the element it introduces, so no list or
 * object ends in a comma.
 */
#include "json_report.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "vellicor/values/utf8.h"

namespace vellicor {

namespace {

// Six ASCII characters, not the character itself: the doubled backslash leaves a JSON escape in
// the output.
constexpr std::string_view kReplacement = "\\ufffd";

void appendColor(std::string& out, const Color& color) {
    out += '[';
    appendJsonNumber(out, color.red);
    out += ", ";
    appendJsonNumber(out, color.green);
    out += ", ";
    appendJsonNumber(out, color.blue);
    out += ", ";
    appendJsonNumber(out, color.alpha);
    out += ']';
}

// Writes the members without braces, so that appendMoves can add the move's own members to the
// same object and give the reply an object of its own.
void appendPlay(std::string& out, const ReportedPlay& play) {
    out += "\"word\": ";
    appendJsonString(out, play.word);
    out += ", \"tiles\": [";
    for (std::size_t i = 0; i < play.tiles.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += std::to_string(play.tiles[i]);
    }
    out += "], \"player\": " + std::to_string(play.player);
    out += ", \"opponent\": " + std::to_string(play.opponent);
}

// No list becomes null and an empty list becomes [], which keeps unknown owners apart from a
// search that found no move.
void appendMoves(std::string& out, const std::optional<std::vector<ReportedMove>>& moves) {
    if (!moves) {
        out += "null";
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < moves->size(); ++i) {
        const ReportedMove& move = (*moves)[i];
        if (i > 0)
            out += ", ";
        out += '{';
        appendPlay(out, move.play);
        out += ", \"playerProtected\": " + std::to_string(move.playerProtected);
        out += ", \"opponentProtected\": " + std::to_string(move.opponentProtected);
        out += move.wins ? ", \"wins\": true" : ", \"wins\": false";
        out += ", \"reply\": ";
        // A null reply covers both cases: none was searched, or the opponent has no word.
        if (move.reply) {
            out += '{';
            appendPlay(out, *move.reply);
            out += '}';
        } else {
            out += "null";
        }
        out += '}';
    }
    out += ']';
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass the control
        // character test below, hence the cast.
        const auto c = static_cast<unsigned char>(text.front());
        // Bytes taken from text in this round. It is never 0, so the loop always ends.
        std::size_t used = 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else if (c < 0x80) {
                    out += static_cast<char>(c);
                } else if (const std::size_t length = utf8::sequenceLength(text); length > 0) {
                    out += text.substr(0, length);
                    used = length;
                } else {
                    // Only one byte is skipped, so the next byte is tried as a fresh start and
                    // valid text after a bad byte is kept.
                    out += kReplacement;
                }
        }
        text.remove_prefix(used);
    }
    out += '"';
}

void appendJsonNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no infinities; no colour component is ever one
        return;
    }
    // to_chars, not printf: the result must not follow the user's locale (a decimal comma).
    char text[32];
    // Nine digits with sign, point and exponent fit well within 32 characters, so the error code
    // is not needed. 0.1f comes out as 0.100000001 and 1.0f as 1.
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::general, 9);
    // to_chars writes no terminating zero; result.ptr marks the end of the text.
    out.append(text, result.ptr);
}

std::string jsonLine(const BoardReport& report) {
    std::string out = "{\"file\": ";
    if (report.file) {
        appendJsonString(out, *report.file);
    } else {
        out += "null";
    }
    out += ", \"status\": ";
    appendJsonString(out, report.statusWord());
    // Also taken for a picture that was decoded but held no board. This path has to close the
    // object and add the line feed itself.
    if (!report.scanned()) {
        out += ", \"error\": ";
        appendJsonString(out, report.error);
        out += "}\n";
        return out;
    }
    out += ", \"background\": ";
    if (report.background) {
        appendColor(out, *report.background);
    } else {
        out += "null";
    }
    out += ", \"tiles\": [";
    for (std::size_t i = 0; i < report.tiles.size(); ++i) {
        const ReportedTile& tile = report.tiles[i];
        if (i > 0)
            out += ", ";
        out += "{\"letter\": ";
        appendJsonString(out, tile.letter);
        out += ", \"color\": ";
        appendColor(out, tile.color);
        out += ", \"value\": ";
        out += std::to_string(tile.value);
        // Without an owner value the three keys are left out altogether; a value that is neither
        // player nor opponent is written as null.
        if (tile.owner) {
            out += ", \"owner\": ";
            out += *tile.owner == TileOwner::Player     ? "\"player\""
                   : *tile.owner == TileOwner::Opponent ? "\"opponent\""
                                                        : "null";
            out += ", \"protected\": ";
            out += tile.isProtected ? "true" : "false";
            out += ", \"confident\": ";
            out += tile.confident ? "true" : "false";
        }
        out += '}';
    }
    out += ']';
    // The two keys appear together: a board whose theme is not known still gets "theme": null.
    if (report.board) {
        out += ", \"board\": {\"x\": " + std::to_string(report.board->x) +
               ", \"y\": " + std::to_string(report.board->y) +
               ", \"size\": " + std::to_string(report.board->size) + "}, \"theme\": ";
        if (report.theme)
            appendJsonString(out, *report.theme);
        else
            out += "null";
    }
    out += ", \"words\": [";
    for (std::size_t i = 0; i < report.words.size(); ++i) {
        const ReportedWord& word = report.words[i];
        if (i > 0)
            out += ", ";
        out += "{\"word\": ";
        appendJsonString(out, word.word);
        out += ", \"score\": ";
        out += std::to_string(word.score);
        out += '}';
    }
    out += ']';
    // A missing key means that no comparison was made, whereas null means that one was made and
    // gave no inference.
    if (report.compared) {
        out += ", \"inferred\": ";
        if (report.inferred) {
            out += "{\"by\": ";
            appendJsonString(out, report.inferred->by);
            out += ", \"words\": [";
            for (std::size_t i = 0; i < report.inferred->words.size(); ++i) {
                if (i > 0)
                    out += ", ";
                appendJsonString(out, report.inferred->words[i]);
            }
            out += "]}";
        } else {
            out += "null";
        }
    }
    // The key depends on the request alone, so a request that could not be answered shows as null.
    if (report.movesAsked) {
        out += ", \"moves\": ";
        appendMoves(out, report.moves);
    }
    out += "}\n";
    return out;
}

}  // namespace vellicor
