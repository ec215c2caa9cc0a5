// A small writer of one JSON text on one line, in the layout of the command-line tool's lines
// ({"key": value, "key": [1, 2]}): it keeps the commas, so that callers only say what comes next.
// Not thread-safe; one writer per text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <cstddef>

namespace vellicor {

class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The key of the next value in the object open.
    JsonWriter& key(std::string_view name);

    // Text as a JSON string: bytes that are not UTF-8 become U+FFFD, so the result is valid JSON
    // whatever text holds.
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(bool truth);
    JsonWriter& value(int number);
    JsonWriter& value(std::size_t number);
    JsonWriter& value(unsigned long long number);  // a count that may pass 2^32 on any machine
    // Widened to double with 9 significant digits, enough to give back the same float; null for
    // an infinity or NaN, which JSON cannot say.
    JsonWriter& value(float number);
    // With 6 significant digits (an evaluation in tiles, seconds); null for an infinity or NaN.
    JsonWriter& value(double number);
    JsonWriter& null();

    // Room for a text of about this many bytes, so that a long one is not copied as it grows.
    void reserve(std::size_t bytes) { out_.reserve(bytes); }
    // Ends the text: a line's end, said once everything is written.
    void endLine() { put("\n"); }

    // The text written so far.
    [[nodiscard]] std::string_view text() const { return {out_.data(), used_}; }
    [[nodiscard]] std::string take() {
        out_.resize(used_);
        used_ = 0;
        return std::move(out_);
    }

  private:
    // Before a value or a key: the comma when something came before it at this depth.
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (depth_ > 0) {
            if (written_)
                put(", ");
            written_ = true;
        }
    }
    // Where at least bytes more may be written; wrote() says where the writing ended. The text
    // is written in place, not appended piece by piece: a move's line is some twenty pieces, and
    // a tall phone's board has thousands of moves.
    char* room(std::size_t bytes) {
        return out_.size() - used_ >= bytes ? out_.data() + used_ : grow(bytes);
    }
    char* grow(std::size_t bytes);
    void wrote(const char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }
    // Inline, like room() and separate(): the pieces are mostly literals of a few bytes.
    void put(std::string_view piece) {
        char* const to = room(piece.size());
        std::memcpy(to, piece.data(), piece.size());
        wrote(to + piece.size());
    }
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    JsonWriter& decimal(double number, int digits);

    // Its size is the room made so far (in steps, so that the pages of a long text are first
    // touched as it reaches them, not all at once); the first used_ bytes are the text.
    std::string out_;
    std::size_t used_ = 0;
    std::size_t depth_ = 0;        // brackets open
    bool written_ = false;         // something was written at this depth (when it is not 0)
    bool afterKey_ = false;
};

// text as a JSON string, quotes included, appended to out (see JsonWriter::value).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vellicor
