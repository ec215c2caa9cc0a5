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
    // Widened to double with 9 significant digits, enough to give back the same float; null for
    // an infinity or NaN, which JSON cannot say.
    JsonWriter& value(float number);
    JsonWriter& null();

    // The text written so far.
    [[nodiscard]] const std::string& text() const { return out_; }
    [[nodiscard]] std::string take() { return std::move(out_); }

  private:
    // Before a value or a key: the comma when something came before it at this depth.
    void separate();
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);

    std::string out_;
    std::vector<bool> empty_;  // per open bracket: nothing written in it yet
    bool afterKey_ = false;
};

// text as a JSON string, quotes included, appended to out (see JsonWriter::value).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vellicor
