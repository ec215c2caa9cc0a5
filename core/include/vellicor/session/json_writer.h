// A small writer of one JSON text on one line, in the layout of the command-line tool's lines
// ({"key": value, "key": [1, 2]}): it keeps the commas, so that callers only say what comes next.
// The text is held whole (text(), take()), or handed on in pieces as it is written (a sink): a
// tall phone's line of thousands of moves then needs a small buffer, not pages of its own size.
// Not thread-safe; one writer per text.
#pragma once

#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vellicor {

// Printable ASCII but the quote and the backslash: the bytes that a JSON string holds as they are.
[[nodiscard]] constexpr bool plainInJsonString(unsigned char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

// A key as the program spells it, a literal: whether it needs an escape is found when the program
// is compiled, not each time it is written (a tall phone's line writes some ten keys for each of
// thousands of moves).
class JsonKey {
  public:
    consteval JsonKey(const char* name)  // NOLINT: a literal reads as its key
        : name_(name) {
        for (const char c : name_)
            plain_ = plain_ && plainInJsonString(static_cast<unsigned char>(c));
    }
    [[nodiscard]] constexpr std::string_view name() const { return name_; }
    [[nodiscard]] constexpr bool plain() const { return plain_; }

  private:
    std::string_view name_;
    bool plain_ = true;
};

namespace detail {

// The most bytes a JSON string of text takes: its quotes, and six bytes (\u00XX, \ufffd) a byte.
[[nodiscard]] constexpr std::size_t mostStringBytes(std::string_view text) {
    return 2 + 6 * text.size();
}
// text as a JSON string at to, which has room for mostStringBytes(text); returns its end.
char* writeJsonString(char* to, std::string_view text);

// Text that a JSON string holds as it is: every key, and nearly every text written (the
// dictionary's words are plain letters).
[[nodiscard]] inline bool plainInJson(std::string_view text) {
    for (const char c : text) {
        if (!plainInJsonString(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// "n, " for every byte n, and its length in the last byte: a tile list is written by copying
// eight bytes a number, with no branch on its width.
struct SmallNumberText {
    std::array<char, 7> text{};
    unsigned char length = 0;
};
inline constexpr std::array<SmallNumberText, 256> kSmallNumbers = [] {
    std::array<SmallNumberText, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        SmallNumberText& entry = table[n];
        std::size_t at = 0;
        if (n >= 100)
            entry.text[at++] = static_cast<char>('0' + n / 100);
        if (n >= 10)
            entry.text[at++] = static_cast<char>('0' + n / 10 % 10);
        entry.text[at++] = static_cast<char>('0' + n % 10);
        entry.text[at++] = ',';
        entry.text[at++] = ' ';
        entry.length = static_cast<unsigned char>(at);
    }
    return table;
}();
static_assert(sizeof(SmallNumberText) == 8);

// The most bytes an array of count small numbers takes as written: its brackets, five bytes
// (", 255") a number, and the eight-byte copy of the last one, which writes past its end.
[[nodiscard]] constexpr std::size_t mostSmallNumbersBytes(std::size_t count) {
    return 2 + 5 * count + sizeof(SmallNumberText);
}
inline char* writeSmallNumbers(char* to, std::span<const std::uint8_t> numbers) {
    *to++ = '[';
    for (const std::uint8_t number : numbers) {
        const SmallNumberText& entry = kSmallNumbers[number];
        std::memcpy(to, &entry, sizeof entry);
        to += entry.length;
    }
    if (!numbers.empty())
        to -= 2;  // the last number's ", "
    *to++ = ']';
    return to;
}

// The most bytes an int takes: "-2147483648".
inline constexpr std::size_t kMostIntBytes = 11;
inline char* writeInt(char* to, int number) {
    if (number >= 0 && number < 100) {
        // Tiles and tile counts: one or two digits, written without the general conversion.
        if (number >= 10)
            *to++ = static_cast<char>('0' + number / 10);
        *to++ = static_cast<char>('0' + number % 10);
        return to;
    }
    return std::to_chars(to, to + kMostIntBytes, number).ptr;
}

}  // namespace detail

// One value written as a run of pieces into room made for all of them at once
// (JsonWriter::beginRun): a move's object is some twenty keys, numbers and brackets, and each
// piece alone was checked for room and for its comma. The caller bounds the bytes with the most*
// figures below, and writes the keys, commas and brackets itself, each fixed piece as one block.
class JsonRun {
  public:
    static constexpr std::size_t kMostInt = detail::kMostIntBytes;
    static constexpr std::size_t kMostTruth = 5;  // "false"
    [[nodiscard]] static constexpr std::size_t mostString(std::string_view text) {
        return detail::mostStringBytes(text);
    }
    [[nodiscard]] static constexpr std::size_t mostSmallNumbers(std::size_t count) {
        return detail::mostSmallNumbersBytes(count);
    }

    // Bytes as they are, a literal's (its bytes counted by sizeof, less the terminating zero).
    template <std::size_t N>
    JsonRun& raw(const char (&text)[N]) {
        std::memcpy(to_, text, N - 1);
        to_ += N - 1;
        return *this;
    }
    // As JsonWriter::value of each.
    JsonRun& string(std::string_view text) {
        if (!detail::plainInJson(text)) {
            to_ = detail::writeJsonString(to_, text);
            return *this;
        }
        *to_++ = '"';
        std::memcpy(to_, text.data(), text.size());
        to_ += text.size();
        *to_++ = '"';
        return *this;
    }
    JsonRun& number(int value) {
        to_ = detail::writeInt(to_, value);
        return *this;
    }
    JsonRun& truth(bool value) {
        // Five bytes copied either way; "true" is followed by whatever comes next.
        std::memcpy(to_, value ? "true " : "false", 5);
        to_ += value ? 4 : 5;
        return *this;
    }
    JsonRun& smallNumbers(std::span<const std::uint8_t> numbers) {
        to_ = detail::writeSmallNumbers(to_, numbers);
        return *this;
    }

  private:
    friend class JsonWriter;
    JsonRun(char* to, std::size_t most) : to_(to), limit_(to + most) {}

    char* to_;
    char* limit_;  // the room made: the run's bound, checked when it ends
};

class JsonWriter {
  public:
    // Takes the text written so far, in order; the pieces joined are the whole text.
    using Sink = std::function<void(std::string_view piece)>;

    // The text held whole.
    JsonWriter() = default;
    // The text handed to sink whenever about kSinkBuffer bytes are waiting, and at flush().
    explicit JsonWriter(Sink sink);

    // What a sink's writer holds before it hands the text on: a few pages, reused.
    static constexpr std::size_t kSinkBuffer = 32 * 1024;

    // The brackets, keys, strings, small numbers and literals are written inline: a tall phone's
    // line holds some twenty of them for each of thousands of moves.
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    // The key of the next value in the object open.
    JsonWriter& key(JsonKey key) {
        separate();
        const std::string_view name = key.name();
        if (!key.plain())
            return escapedKey(name);
        char* to = room(name.size() + 4);
        *to++ = '"';
        std::memcpy(to, name.data(), name.size());
        to += name.size();
        std::memcpy(to, "\": ", 3);
        wrote(to + 3);
        afterKey_ = true;
        return *this;
    }

    // Text as a JSON string: bytes that are not UTF-8 become U+FFFD, so the result is valid JSON
    // whatever text holds.
    JsonWriter& value(std::string_view text) {
        separate();
        if (!detail::plainInJson(text))
            return escapedValue(text);
        char* to = room(text.size() + 2);
        *to++ = '"';
        std::memcpy(to, text.data(), text.size());
        to += text.size();
        *to++ = '"';
        wrote(to);
        return *this;
    }
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(bool truth) {
        separate();
        put(truth ? std::string_view("true") : std::string_view("false"));
        return *this;
    }
    JsonWriter& value(int number) {
        separate();
        wrote(detail::writeInt(room(detail::kMostIntBytes), number));
        return *this;
    }
    JsonWriter& value(std::size_t number);
    JsonWriter& value(unsigned long long number);  // a count that may pass 2^32 on any machine
    // Widened to double with 9 significant digits, enough to give back the same float; null for
    // an infinity or NaN, which JSON cannot say.
    JsonWriter& value(float number);
    // With 6 significant digits (an evaluation in tiles, seconds); null for an infinity or NaN.
    JsonWriter& value(double number);
    // An array of small numbers, such as a word's tiles ([3, 12, 24]), written as one piece: a
    // tall phone's line holds some 60,000 tiles, and each number alone took its own checks.
    JsonWriter& smallNumbers(std::span<const std::uint8_t> numbers) {
        separate();
        wrote(detail::writeSmallNumbers(room(detail::mostSmallNumbersBytes(numbers.size())),
                                        numbers));
        return *this;
    }
    JsonWriter& null() {
        separate();
        put("null");
        return *this;
    }

    // One value of at most most bytes, written by the run and ended by endRun(): its comma is
    // written here, and nothing else may be written into this writer until the run ends.
    [[nodiscard]] JsonRun beginRun(std::size_t most) {
        separate();
        return {room(most), most};
    }
    JsonWriter& endRun(const JsonRun& run) {
        assert(run.to_ <= run.limit_ && "a run wrote past the room it was bounded by");
        wrote(run.to_);
        return *this;
    }

    // Room for a text of about this many bytes, so that a long one is not copied as it grows
    // (nothing for a sink's writer, whose room stays its buffer).
    void reserve(std::size_t bytes) {
        if (!sink_)
            out_.reserve(bytes);
    }
    // Ends the text: a line's end, said once everything is written.
    void endLine() { put("\n"); }
    // Hands what is waiting on to the sink (nothing without one).
    void flush();

    // The text written so far; with a sink, what it has not been handed yet.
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
    JsonWriter& open(char bracket) {
        separate();
        put({&bracket, 1});
        ++depth_;
        written_ = false;
        return *this;
    }
    JsonWriter& close(char bracket) {
        put({&bracket, 1});
        if (depth_ > 0)
            --depth_;
        written_ = true;  // the bracket that closed, at the depth around it
        return *this;
    }
    JsonWriter& escapedKey(std::string_view name);
    JsonWriter& escapedValue(std::string_view text);
    JsonWriter& decimal(double number, int digits);

    // Its size is the room made so far (in steps, so that the pages of a long text are first
    // touched as it reaches them, not all at once); the first used_ bytes are the text.
    std::string out_;
    Sink sink_;
    std::size_t used_ = 0;
    std::size_t depth_ = 0;  // brackets open
    bool written_ = false;   // something was written at this depth (when it is not 0)
    bool afterKey_ = false;
};

// text as a JSON string, quotes included, appended to out (see JsonWriter::value).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vellicor
