#include "platform/gui/win32/WicPng.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cstring>

namespace WicPng {

namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (pointer != nullptr) pointer->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** out() { return &pointer; }
    T* operator->() const { return pointer; }
    T* get() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }

private:
    T* pointer = nullptr;
};

// WIC needs COM on the calling thread. The editor thread already has OLE;
// other callers (tests, a host's loader thread) get COM for the call's duration.
class ComScope {
public:
    ComScope() : result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result;  // RPC_E_CHANGED_MODE: the thread is multi-threaded, which WIC accepts too
};

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool createFactory(ComRef<IWICImagingFactory>& factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.out())));
}

// How a WIC pixel format maps onto 8-bit RGBA.
struct Layout {
    const GUID* format;
    int bytesPerPixel;
    int channels;     // 1 gray, 3 colour, 4 colour + alpha
    bool sixteenBit;  // channels are 16-bit little-endian words
    bool bgrOrder;
};

const Layout kLayouts[] = {
    {&GUID_WICPixelFormat32bppRGBA, 4, 4, false, false}, {&GUID_WICPixelFormat32bppBGRA, 4, 4, false, true},
    {&GUID_WICPixelFormat24bppRGB, 3, 3, false, false},  {&GUID_WICPixelFormat24bppBGR, 3, 3, false, true},
    {&GUID_WICPixelFormat8bppGray, 1, 1, false, false},  {&GUID_WICPixelFormat64bppRGBA, 8, 4, true, false},
    {&GUID_WICPixelFormat64bppBGRA, 8, 4, true, true},   {&GUID_WICPixelFormat48bppRGB, 6, 3, true, false},
    {&GUID_WICPixelFormat48bppBGR, 6, 3, true, true},    {&GUID_WICPixelFormat16bppGray, 2, 1, true, false},
};

const Layout* layoutOf(const GUID& format) {
    for (const Layout& layout : kLayouts) {
        if (IsEqualGUID(*layout.format, format)) return &layout;
    }
    return nullptr;
}

std::uint8_t channel(const unsigned char* pixel, int index, bool sixteenBit) {
    if (!sixteenBit) return pixel[index];
    std::uint16_t word;
    std::memcpy(&word, pixel + 2 * index, 2);
    return scale16To8(word);
}

void toRgba8(const Layout& layout, const unsigned char* source, std::uint8_t* out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, source += layout.bytesPerPixel, out += 4) {
        if (layout.channels == 1) {
            out[0] = out[1] = out[2] = channel(source, 0, layout.sixteenBit);
            out[3] = 255;
            continue;
        }
        const std::uint8_t first = channel(source, 0, layout.sixteenBit);
        const std::uint8_t third = channel(source, 2, layout.sixteenBit);
        out[0] = layout.bgrOrder ? third : first;
        out[1] = channel(source, 1, layout.sixteenBit);
        out[2] = layout.bgrOrder ? first : third;
        out[3] = layout.channels == 4 ? channel(source, 3, layout.sixteenBit) : 255;
    }
}

bool decodeFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, Rgba8Image& image) {
    UINT width = 0;
    UINT height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 ||
        width > static_cast<UINT>(kMaxSide) || height > static_cast<UINT>(kMaxSide)) {
        return false;
    }
    WICPixelFormatGUID format{};
    if (FAILED(frame->GetPixelFormat(&format))) return false;

    // Formats read directly keep every bit; anything else (palettes, 1- to
    // 4-bit gray, gray with alpha) goes through the system converter.
    ComRef<IWICFormatConverter> converter;
    IWICBitmapSource* source = frame;
    const Layout* layout = layoutOf(format);
    if (layout == nullptr) {
        BOOL possible = FALSE;
        if (FAILED(factory->CreateFormatConverter(converter.out())) ||
            FAILED(converter->CanConvert(format, GUID_WICPixelFormat32bppRGBA, &possible)) || !possible ||
            FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom))) {
            return false;
        }
        source = converter.get();
        layout = layoutOf(GUID_WICPixelFormat32bppRGBA);
    }

    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(layout->bytesPerPixel);
    std::vector<unsigned char> raw(stride * height);
    if (FAILED(source->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(raw.size()), raw.data()))) {
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    toRgba8(*layout, raw.data(), image.rgba.data(), static_cast<std::size_t>(width) * height);
    return true;
}

std::wstring widen(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size) - 1);
    return wide;
}

}  // namespace

bool readHeader(const unsigned char* data, std::size_t size, Header& header) {
    // Signature, then the IHDR chunk: length 13, type, width, height, depth, colour type.
    if (data == nullptr || size < 8 + 8 + 13 || std::memcmp(data, kSignature, 8) != 0 ||
        bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        return false;
    }
    const std::uint32_t width = bigEndian32(data + 16);
    const std::uint32_t height = bigEndian32(data + 20);
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(kMaxSide) ||
        height > static_cast<std::uint32_t>(kMaxSide)) {
        return false;
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.bitDepth = data[24];
    header.colorType = data[25];
    return true;
}

bool decode(const unsigned char* data, std::size_t size, Rgba8Image& image) {
    Header header;
    if (!readHeader(data, size, header) || size > 0xffffffffu) {
        return false;
    }
    ComScope com;
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    if (!createFactory(factory) || FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
        FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.out())) ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.out()))) {
        return false;
    }
    Rgba8Image decoded;
    if (!decodeFrame(factory.get(), frame.get(), decoded) || decoded.width != header.width ||
        decoded.height != header.height) {
        return false;
    }
    image = std::move(decoded);
    return true;
}

bool encode(const Rgba8Image& image, const std::string& utf8Path) {
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    const std::wstring path = widen(utf8Path);
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < pixels * 4 || path.empty()) {
        return false;
    }
    // The PNG encoder takes BGRA words; it writes them as an 8-bit RGBA file.
    std::vector<unsigned char> bgra(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        bgra[4 * i + 0] = image.rgba[4 * i + 2];
        bgra[4 * i + 1] = image.rgba[4 * i + 1];
        bgra[4 * i + 2] = image.rgba[4 * i + 0];
        bgra[4 * i + 3] = image.rgba[4 * i + 3];
    }
    ComScope com;
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    const UINT stride = static_cast<UINT>(image.width) * 4;
    return createFactory(factory) && SUCCEEDED(factory->CreateStream(stream.out())) &&
           SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) &&
           SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder->CreateNewFrame(frame.out(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
           SUCCEEDED(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height))) &&
           SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) &&
           SUCCEEDED(frame->WritePixels(static_cast<UINT>(image.height), stride, static_cast<UINT>(bgra.size()),
                                        bgra.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace WicPng
