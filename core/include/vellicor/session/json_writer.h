// A small writer of one JSON text on one line, in the layout of the command-line tool's lines
// ({"key": value, "key": [1, 2]}): it keeps the commas, so that callers only say what comes next.
// Not thread-safe; one writer per text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    void endLine() { out_ += '\n'; }

    // The text written so far.
    [[nodiscard]] const std::string& text() const { return out_; }
    [[nodiscard]] std::string take() { return std::move(out_); }

  private:
    // Before a value or a key: the comma when something came before it at this depth.
    void separate();
    void appendChars(const char* first, const char* last);
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    JsonWriter& decimal(double number, int digits);

    std::string out_;
    std::vector<char> empty_;  // per open bracket: nothing written in it yet
    bool afterKey_ = false;
};

// text as a JSON string, quotes included, appended to out (see JsonWriter::value).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vellicor
