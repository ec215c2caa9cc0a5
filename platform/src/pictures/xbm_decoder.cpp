#include "xbm_decoder.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

namespace vellicor::pictures {

namespace {

// Lines as Qt's reader takes them: at most 299 bytes at a time, a longer line in pieces.
struct Lines {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;

    // The next piece with its line end, or nothing at the end of the file.
    std::optional<std::string_view> next() {
        if (at >= bytes.size())
            return std::nullopt;
        constexpr std::size_t kLongest = 299;
        const std::size_t start = at;
        while (at < bytes.size() && at - start < kLongest) {
            if (bytes[at++] == '\n')
                break;
        }
        return std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, at - start);
    }
};

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The number of "#define NAME NUMBER" (the name not looked at), else 0.
int defined(std::string_view line) {
    constexpr std::string_view kDefine = "#define";
    if (!line.starts_with(kDefine))
        return 0;
    std::size_t i = kDefine.size();
    const auto space = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
    };
    space();
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) != 0 ||
                               line[i] == '_' || line[i] == '.'))
        ++i;
    space();
    // The number, white space around it allowed, a sign before it; anything else gives 0.
    // Read as a C string: up to a zero byte.
    std::string_view number = line.substr(i);
    number = number.substr(0, number.find('\0'));
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.front())) != 0)
        number.remove_prefix(1);
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.back())) != 0)
        number.remove_suffix(1);
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int>(value);
}

struct Header {
    int width = 0;
    int height = 0;
};

std::optional<Header> readHeader(Lines& lines) {
    // Lines before the first that starts with '#' (a comment, say), in the first 4 KB.
    std::size_t read = 0;
    std::string_view line;
    do {
        const auto next = lines.next();
        if (!next || next->size() >= 299)
            return std::nullopt;
        read += next->size();
        if (read >= 4096)
            return std::nullopt;
        line = *next;
    } while (line.empty() || line.front() != '#');
    // Each without its last byte, the line end.
    Header header;
    header.width = defined(line.substr(0, line.size() - 1));
    const auto second = lines.next();
    if (!second)
        return std::nullopt;
    header.height = defined(second->substr(0, second->empty() ? 0 : second->size() - 1));
    if (header.width <= 0 || header.width > 32767 || header.height <= 0 || header.height > 32767)
        return std::nullopt;
    return header;
}

std::optional<Pixels> readBitmap(std::span<const std::uint8_t> bytes, bool keep,
                                 const std::stop_token& stop, Header* size) {
    Lines lines{bytes};
    const std::optional<Header> header = readHeader(lines);
    if (!header)
        return std::nullopt;
    *size = *header;
    // piece: the bytes read; "0x" is looked for as in a C string, up to a zero byte.
    std::string_view piece;
    std::size_t p = std::string_view::npos;
    const auto find = [&](std::size_t from) {
        return piece.substr(0, piece.find('\0')).find("0x", from);
    };
    while (p == std::string_view::npos) {
        const auto next = lines.next();
        if (!next)
            return std::nullopt;
        piece = *next;
        p = find(0);
    }
    Pixels pixels;
    if (keep) {
        pixels = Pixels::allocate(header->width, header->height);
        for (int y = 0; y < header->height; ++y)
            std::memset(pixels.row(y), 0xFF, pixels.rowBytes());
    }
    const int rowBytes = (header->width + 7) / 8;
    int x = 0;
    int y = 0;
    while (y < header->height) {
        if (p != std::string_view::npos && p + 3 < piece.size()) {
            if (!isHex(piece[p + 2]) || !isHex(piece[p + 3]))
                return std::nullopt;
            if (keep) {
                const int byte = hexValue(piece[p + 2]) * 16 + hexValue(piece[p + 3]);
                std::uint8_t* row = pixels.row(y);
                for (int bit = 0; bit < 8 && 8 * x + bit < header->width; ++bit) {
                    if ((byte >> bit) & 1)
                        std::memcpy(row + 4 * (8 * x + bit), "\0\0\0\xFF", 4);
                }
            }
            p += 2;
            if (++x == rowBytes && ++y < header->height)
                x = 0;
            p = find(p);
        } else {
            if (stop.stop_requested())
                return std::nullopt;
            const auto next = lines.next();
            if (!next)
                break;  // cut short: the rest stays white
            piece = *next;
            p = find(0);
        }
    }
    return pixels;
}

}  // namespace

std::optional<PictureSize> xbmSize(std::span<const std::uint8_t> bytes) {
    Header header;
    if (!readBitmap(bytes, false, {}, &header))
        return std::nullopt;
    return PictureSize{header.width, header.height};
}

std::optional<Pixels> decodeXbm(std::span<const std::uint8_t> bytes, std::stop_token stop) {
    Header header;
    return readBitmap(bytes, true, stop, &header);
}

}  // namespace vellicor::pictures
