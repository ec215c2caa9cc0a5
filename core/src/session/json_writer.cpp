#include "vellicor/session/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "vellicor/values/utf8.h"

namespace vellicor {

namespace {

constexpr std::string_view kReplacement = "\\ufffd";

// The escape of a byte below 0x80 that JSON cannot hold as it is, or empty.
std::string_view escapeOf(unsigned char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return {};
    }
}

// Printable ASCII that a JSON string holds as it is: the bulk of every text written.
bool isPlain(unsigned char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        std::size_t plain = 0;
        while (plain < text.size() && isPlain(static_cast<unsigned char>(text[plain])))
            ++plain;
        out.append(text.data(), plain);
        text.remove_prefix(plain);
        if (text.empty())
            break;
        const auto c = static_cast<unsigned char>(text.front());
        std::size_t used = 1;
        if (const std::string_view escape = escapeOf(c); !escape.empty()) {
            out += escape;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (const std::size_t length = utf8::sequenceLength(text); length > 0) {
            out += text.substr(0, length);
            used = length;
        } else {
            out += kReplacement;
        }
        text.remove_prefix(used);
    }
    out += '"';
}

void JsonWriter::appendChars(const char* first, const char* last) {
    // As a count, not as a pair of pointers: the pair takes the string's general replace.
    out_.append(first, static_cast<std::size_t>(last - first));
}

void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!empty_.empty()) {
        if (!empty_.back())
            out_ += ", ";
        empty_.back() = false;
    }
}

JsonWriter& JsonWriter::open(char bracket) {
    separate();
    out_ += bracket;
    empty_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    out_ += bracket;
    if (!empty_.empty())
        empty_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginObject() {
    return open('{');
}
JsonWriter& JsonWriter::endObject() {
    return close('}');
}
JsonWriter& JsonWriter::beginArray() {
    return open('[');
}
JsonWriter& JsonWriter::endArray() {
    return close(']');
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    appendJsonString(out_, name);
    out_ += ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    appendJsonString(out_, text);
    return *this;
}

JsonWriter& JsonWriter::value(bool truth) {
    separate();
    out_ += truth ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(int number) {
    separate();
    char text[16];
    appendChars(text, std::to_chars(text, text + sizeof text, number).ptr);
    return *this;
}

JsonWriter& JsonWriter::value(std::size_t number) {
    separate();
    char text[24];
    appendChars(text, std::to_chars(text, text + sizeof text, number).ptr);
    return *this;
}

JsonWriter& JsonWriter::value(unsigned long long number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(float number) {
    return decimal(static_cast<double>(number), 9);  // no colour component is ever infinite
}

JsonWriter& JsonWriter::value(double number) {
    return decimal(number, 6);
}

JsonWriter& JsonWriter::decimal(double number, int digits) {
    if (!std::isfinite(number))
        return null();
    separate();
    char text[32];
#if defined(__cpp_lib_to_chars)
    // to_chars, not printf: the result must not follow the user's locale (a decimal comma).
    const auto result =
        std::to_chars(text, text + sizeof text, number, std::chars_format::general, digits);
    appendChars(text, result.ptr);
#else
    // The same digits from a library without a floating to_chars (the WebAssembly build's), whose
    // C library knows only the C locale: no decimal comma can come.
    const int length = std::snprintf(text, sizeof text, "%.*g", digits, number);
    out_.append(text, static_cast<std::size_t>(length));
#endif
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

}  // namespace vellicor
