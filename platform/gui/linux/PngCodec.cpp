#include "platform/gui/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// Far above any skin image (the widest film strip is 5760 pixels), low enough
// that a damaged header cannot make us allocate much before the data runs out.
constexpr png_uint_32 kMaxSide = 16384;
constexpr long long kMaxPixels = 1 << 24;

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader == nullptr || length > reader->size - reader->position) {
        png_error(png, "read past the end of the data");
    }
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += length;
}

// libpng reports errors by longjmp; this keeps everything with a destructor
// out of the frame that calls setjmp.
void ignoreWarning(png_structp, png_const_charp) {}
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct ReadSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryReader reader{};

    bool begin(const unsigned char* data, std::size_t size) {
        if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
            return false;
        }
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, ignoreWarning);
        if (png == nullptr) {
            return false;
        }
        info = png_create_info_struct(png);
        if (info == nullptr) {
            return false;
        }
        reader = MemoryReader{data, size, 0};
        png_set_read_fn(png, &reader, readFromMemory);
        png_set_user_limits(png, kMaxSide, kMaxSide);
        return true;
    }
    ~ReadSession() { png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr); }
};

bool readHeaderInto(ReadSession& session, PngHeader& header) {
    if (setjmp(png_jmpbuf(session.png))) {
        return false;
    }
    png_read_info(session.png, session.info);
    header.width = static_cast<int>(png_get_image_width(session.png, session.info));
    header.height = static_cast<int>(png_get_image_height(session.png, session.info));
    header.bitDepth = png_get_bit_depth(session.png, session.info);
    header.colorType = png_get_color_type(session.png, session.info);
    return header.width > 0 && header.height > 0 &&
           static_cast<long long>(header.width) * header.height <= kMaxPixels;
}

// Reads the rows as 8-bit RGBA into the caller's row buffers.
bool readRowsInto(ReadSession& session, png_bytep* rows) {
    if (setjmp(png_jmpbuf(session.png))) {
        return false;
    }
    png_structp png = session.png;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, session.info);
    if (png_get_rowbytes(png, session.info) != png_get_image_width(png, session.info) * 4) {
        return false;
    }
    png_read_image(png, rows);
    return true;
}

}  // namespace

bool readPngHeader(const unsigned char* data, std::size_t size, PngHeader& header) {
    ReadSession session;
    return session.begin(data, size) && readHeaderInto(session, header);
}

bool decodePng(const unsigned char* data, std::size_t size, PixelImage& image, PngChecks checks) {
    ReadSession session;
    PngHeader header;
    if (!session.begin(data, size)) {
        return false;
    }
    if (checks == PngChecks::Skip) {
        png_set_crc_action(session.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_set_option(session.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    }
    if (!readHeaderInto(session, header)) {
        return false;
    }
    // The rows are read as RGBA bytes straight into the image's words, which
    // are then turned into premultiplied ARGB in place.
    PixelImage decoded;
    decoded.resize(header.width, header.height);
    auto* bytes = reinterpret_cast<unsigned char*>(decoded.pixels.data());
    const auto w = static_cast<std::size_t>(header.width);
    std::vector<png_bytep> rows(static_cast<std::size_t>(header.height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = bytes + y * w * 4;
    }
    if (!readRowsInto(session, rows.data())) {
        return false;
    }
    for (std::uint32_t& word : decoded.pixels) {
        std::uint8_t p[4];
        std::memcpy(p, &word, 4);
        word = premultipliedArgb(p);
    }
    image = std::move(decoded);
    return true;
}

bool writePng(const PixelImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return false;
    }
    std::vector<unsigned char> rgba(image.pixels.size() * 4);
    unsigned char* p = rgba.data();
    for (const std::uint32_t pixel : image.pixels) {
        const std::uint32_t a = pixel >> 24;
        auto unmul = [a](std::uint32_t c) -> unsigned char {
            if (a == 0) {
                return 0;
            }
            return static_cast<unsigned char>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
        };
        p[0] = unmul((pixel >> 16) & 0xff);
        p[1] = unmul((pixel >> 8) & 0xff);
        p[2] = unmul(pixel & 0xff);
        p[3] = static_cast<unsigned char>(a);
        p += 4;
    }
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(image.width);
    out.height = static_cast<png_uint_32>(image.height);
    out.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&out, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&out);
    return ok;
}
