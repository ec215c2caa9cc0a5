#include "vellicor/session/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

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

}  // namespace

namespace detail {

char* writeJsonString(char* to, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    *to++ = '"';
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        const auto c = static_cast<unsigned char>(*at);
        if (plainInJsonString(c)) {
            *to++ = *at++;
            continue;
        }
        std::size_t used = 1;
        std::string_view piece;
        if (const std::string_view escape = escapeOf(c); !escape.empty()) {
            piece = escape;
        } else if (c < 0x20 || c == 0x7F) {
            *to++ = '\\';
            *to++ = 'u';
            *to++ = '0';
            *to++ = '0';
            *to++ = kHex[c >> 4];
            *to++ = kHex[c & 0xF];
        } else if (const std::size_t length =
                       utf8::sequenceLength({at, static_cast<std::size_t>(end - at)});
                   length > 0) {
            piece = {at, length};
            used = length;
        } else {
            piece = kReplacement;
        }
        to = std::copy(piece.begin(), piece.end(), to);
        at += used;
    }
    *to++ = '"';
    return to;
}

}  // namespace detail

void appendJsonString(std::string& out, std::string_view text) {
    const std::size_t at = out.size();
    out.resize(at + detail::mostStringBytes(text));
    char* const end = detail::writeJsonString(out.data() + at, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

JsonWriter::JsonWriter(Sink sink) : sink_(std::move(sink)) {
    out_.resize(kSinkBuffer);
}

void JsonWriter::flush() {
    if (sink_ && used_ > 0) {
        sink_(text());
        used_ = 0;
    }
}

char* JsonWriter::grow(std::size_t bytes) {
    // A sink's writer hands its text on and writes again from the start; it grows only for a
    // piece larger than its buffer (a long text escaped).
    flush();
    if (out_.size() - used_ >= bytes)
        return out_.data() + used_;
    // Zeroed by the resize only a step ahead of the writing; the string doubles its capacity
    // whenever a step passes it, so a text longer than reserved is copied a few times at most.
    constexpr std::size_t kStep = 64 * 1024;
    out_.resize(used_ + std::max(bytes, kStep));
    return out_.data() + used_;
}

JsonWriter& JsonWriter::escapedKey(std::string_view name) {
    char* to = detail::writeJsonString(room(detail::mostStringBytes(name) + 2), name);
    *to++ = ':';
    *to++ = ' ';
    wrote(to);
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::escapedValue(std::string_view text) {
    wrote(detail::writeJsonString(room(detail::mostStringBytes(text)), text));
    return *this;
}

JsonWriter& JsonWriter::value(std::size_t number) {
    separate();
    constexpr std::size_t kMost = 20;  // 2^64 - 1
    char* const to = room(kMost);
    wrote(std::to_chars(to, to + kMost, number).ptr);
    return *this;
}

JsonWriter& JsonWriter::value(unsigned long long number) {
    separate();
    constexpr std::size_t kMost = 20;
    char* const to = room(kMost);
    wrote(std::to_chars(to, to + kMost, number).ptr);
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
    put({text, static_cast<std::size_t>(result.ptr - text)});
#else
    // The same digits from a library without a floating to_chars (the WebAssembly build's), whose
    // C library knows only the C locale: no decimal comma can come.
    const int length = std::snprintf(text, sizeof text, "%.*g", digits, number);
    put({text, static_cast<std::size_t>(length)});
#endif
    return *this;
}

}  // namespace vellicor
