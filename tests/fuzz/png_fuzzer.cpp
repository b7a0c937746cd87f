// PNG decoding must refuse damaged data without crashing, hanging or leaking.
#include <cstddef>
#include <cstdint>

#include "platform/gui/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PngHeader header;
    const bool headerOk = readPngHeader(data, size, header);
    PixelImage image;
    if (decodePng(data, size, image)) {
        // A decoded image always has the size its header promised.
        if (!headerOk || image.width != header.width || image.height != header.height ||
            image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
            __builtin_trap();
        }
    }
    return 0;
}
