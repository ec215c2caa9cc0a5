#include "vellicor/platform/pictures/jpeg_decoder.h"

// jpeglib.h needs the size types declared before it.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace vellicor::pictures {

namespace {

enum class Stopped { No, Error, TooManyScans, CutShort, Cancelled };

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the decode's start. Everything the decode holds lives in libjpeg's pools or outside the jump.
struct Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    Stopped stopped = Stopped::No;
    bool cutShort = false;
    const std::stop_token* stop = nullptr;
};

Decoder& decoderOf(j_common_ptr info) {
    return *static_cast<Decoder*>(info->client_data);
}

[[noreturn]] void stopDecoding(j_common_ptr info, Stopped why) {
    Decoder& decoder = decoderOf(info);
    decoder.stopped = why;
    std::longjmp(decoder.jump, 1);
}

[[noreturn]] void onError(j_common_ptr info) {
    stopDecoding(info, Stopped::Error);
}

// Warnings are not printed; the one that matters is the end of the file coming too soon.
void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        decoderOf(info).cutShort = true;
}

// Called between pieces of the work, in the pass that reads every scan of a progressive file too:
// the scans are counted here, where a byte that confuses a walk of the file cannot hide one.
void onProgress(j_common_ptr info) {
    Decoder& decoder = decoderOf(info);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMostJpegScans)
        stopDecoding(info, Stopped::TooManyScans);
    if (decoder.cutShort)
        stopDecoding(info, Stopped::CutShort);
    if (decoder.stop->stop_requested())
        stopDecoding(info, Stopped::Cancelled);
}

void setUp(Decoder& decoder, std::span<const std::uint8_t> bytes, const std::stop_token& stop) {
    decoder.info.err = jpeg_std_error(&decoder.errors);
    decoder.errors.error_exit = onError;
    decoder.errors.emit_message = onMessage;
    jpeg_create_decompress(&decoder.info);
    decoder.info.client_data = &decoder;
    decoder.progress.progress_monitor = onProgress;
    decoder.info.progress = &decoder.progress;
    decoder.stop = &stop;
    jpeg_mem_src(&decoder.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

std::string failureOf(Stopped why) {
    switch (why) {
        case Stopped::TooManyScans:
            return "the JPEG holds more than " + std::to_string(kMostJpegScans) +
                   " scans, far more than a screenshot's, and would take minutes to decode";
        case Stopped::CutShort:
            return "the file ends before the end of the picture";
        case Stopped::Cancelled:
            return {};
        case Stopped::Error:
        case Stopped::No:
            break;
    }
    return "unable to read image data";
}

// One decoded row as premultiplied RGBA: grey is spread to the three colours, and CMYK is turned
// to RGB the way Qt's reader turns it (Adobe's files store the inks inverted).
void storeRow(const jpeg_decompress_struct& info, const std::uint8_t* in, std::uint8_t* out) {
    const std::size_t width = info.output_width;
    if (info.out_color_space == JCS_EXT_RGBA) {
        std::memcpy(out, in, width * 4);
        return;
    }
    for (std::size_t x = 0; x < width; ++x, out += 4) {
        if (info.out_color_space == JCS_GRAYSCALE) {
            out[0] = out[1] = out[2] = in[x];
        } else {
            const std::uint8_t* ink = in + 4 * x;
            const bool inverted = info.saw_Adobe_marker;
            const int k = inverted ? ink[3] : 255 - ink[3];
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<std::uint8_t>(k * (inverted ? ink[i] : 255 - ink[i]) / 255);
        }
        out[3] = 0xFF;
    }
}

// The decode proper, between the jump's setting and the decoder's destruction; pixels is filled.
void decodeRows(Decoder& decoder, Pixels& pixels, int rowsNeeded) {
    jpeg_decompress_struct& info = decoder.info;
    jpeg_read_header(&info, TRUE);
    if (info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
    } else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        info.out_color_space = JCS_CMYK;
    } else {
        info.out_color_space = JCS_EXT_RGBA;
    }
    jpeg_start_decompress(&info);
    pixels =
        Pixels::allocate(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    const int rows = std::clamp(rowsNeeded, 0, pixels.height);
    const std::size_t rowSize =
        std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(rowSize), 1);
    for (int y = 0; y < rows; ++y) {
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            stopDecoding(reinterpret_cast<j_common_ptr>(&info), Stopped::Error);
        storeRow(info, row[0], pixels.row(y));
        if (decoder.cutShort)
            stopDecoding(reinterpret_cast<j_common_ptr>(&info), Stopped::CutShort);
    }
    pixels.fillBlack(rows);
    if (rows == pixels.height) {
        jpeg_finish_decompress(&info);
        if (decoder.cutShort)
            stopDecoding(reinterpret_cast<j_common_ptr>(&info), Stopped::CutShort);
    }
}

}  // namespace

std::optional<JpegSize> jpegSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    const std::stop_token never;
    Decoder decoder;
    setUp(decoder, bytes, never);
    std::optional<JpegSize> size;
    if (setjmp(decoder.jump) == 0 && jpeg_read_header(&decoder.info, TRUE) == JPEG_HEADER_OK)
        size = JpegSize{static_cast<int>(decoder.info.image_width),
                        static_cast<int>(decoder.info.image_height)};
    jpeg_destroy_decompress(&decoder.info);
    return size;
}

JpegDecoding decodeJpeg(std::span<const std::uint8_t> bytes, int rowsNeeded, std::stop_token stop) {
    Decoder decoder;
    setUp(decoder, bytes, stop);
    Pixels pixels;
    JpegDecoding decoding;
    if (setjmp(decoder.jump) == 0) {
        decodeRows(decoder, pixels, rowsNeeded);
        decoding.pixels = std::move(pixels);
    } else {
        decoding.failure = failureOf(decoder.stopped);
    }
    jpeg_destroy_decompress(&decoder.info);
    return decoding;
}

}  // namespace vellicor::pictures
