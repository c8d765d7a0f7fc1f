// wiccodec.cpp: picture files decoded, and PNG encoded, by the Windows
// Imaging Component. WIC keeps a picture's alpha (OleLoadPicture would
// composite it onto a background), so transparency survives as on Linux.
// Any thread: each call joins COM's multithreaded apartment for itself.
#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/pcgraphics/picturecodec.h"

namespace pcgraphics {

namespace {

// Takes the pointer by reference and nulls it, so a second call does nothing. Null is accepted,
// which lets cleanup run over every pointer however far a chain of calls got.
template <typename T>
void releaseCom(T*& p) {
    if (p != nullptr) p->Release();
    p = nullptr;
}

// COM for the calling thread for as long as this lives.
class ComScope {
public:
    // S_FALSE, for a thread that already joined this apartment, counts as success too and needs
    // its own CoUninitialize.
    ComScope() : result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        // RPC_E_CHANGED_MODE added no initialization, so uninitializing then would undo one that
        // belongs to other code on the thread.
        if (SUCCEEDED(result)) CoUninitialize();
    }
    // A copy would call CoUninitialize a second time for one initialization.
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

    // A thread already in another apartment can still use WIC.
    bool usable() const {
        return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE;
    }

private:
    HRESULT result;
};

// Needs a usable ComScope alive on the calling thread. The caller owns the returned reference and
// must release it before that scope ends.
IWICImagingFactory* makeFactory() {
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory)))) {
        return nullptr;
    }
    return factory;
}

// The raster formats the library reads; anything else WIC may have a codec
// for (camera formats, HEIF) is refused as the Linux build refuses it.
bool isReadFormat(const GUID& format) {
    const GUID* known[] = {&GUID_ContainerFormatPng, &GUID_ContainerFormatJpeg, &GUID_ContainerFormatGif,
                           &GUID_ContainerFormatBmp, &GUID_ContainerFormatIco,  &GUID_ContainerFormatTiff};
    for (const GUID* g : known) {
        if (IsEqualGUID(format, *g)) return true;
    }
    return false;
}

// Writes to picture only once the pixels have been copied out; on any failure it is left as it
// came.
bool decodeWith(IWICImagingFactory* factory, const unsigned char* data, std::size_t size, PicturePixels& picture) {
    // The stream takes its length as a 32-bit DWORD, so larger sizes must be refused before the
    // cast below.
    if (size == 0 || size > 0x7FFFFFFFu) return false;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    bool ok = false;
    GUID format;
    UINT width = 0, height = 0;
    // The chain stops at the first failure, leaving later pointers null. The stream reads the
    // caller's bytes in place, so data must stay valid until it is released. Only frame 0 is
    // taken, the first of an animated GIF. The pixel limit is tested before anything is allocated,
    // in 64 bits: 65536 x 65536 would wrap to 0 in 32.
    if (SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetContainerFormat(&format)) && isReadFormat(format) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height)) && width > 0 &&
        height > 0 && static_cast<long long>(width) * height <= MAX_PICTURE_PIXELS &&
        SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame, &converted))) {
        // Premultiplied BGRA in memory is the premultiplied 0xAARRGGBB word.
        std::vector<std::uint32_t> pixels;
        pixels.resize(static_cast<size_t>(width) * height);
        // Rows are packed without padding: a width of 5 gives 20 bytes.
        UINT stride = width * 4;
        if (SUCCEEDED(
                converted->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(pixels.data())))) {
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
            picture.pixels.swap(pixels);
            ok = true;
        }
    }
    releaseCom(converted);
    releaseCom(frame);
    releaseCom(decoder);
    releaseCom(stream);
    return ok;
}

// SVG and other text formats never reach a decoder.
bool looksLikeText(const unsigned char* data, std::size_t size) {
    std::size_t i = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) i = 3;
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) i++;
    // A byte order mark, a newline and then "<svg" leave i at 4, on the '<', so the answer is
    // true. Empty or all-blank data gives false.
    return i < size && data[i] == '<';
}

}  // namespace

// Clears picture first, so a false return always leaves it empty, whatever it held before.
bool decodePictureFile(const unsigned char* data, std::size_t size, PicturePixels& picture) {
    picture = PicturePixels();
    if (data == nullptr || looksLikeText(data, size)) return false;
    // Declared before the factory is made, so COM is left only after the factory's release below.
    ComScope com;
    if (!com.usable()) return false;
    IWICImagingFactory* factory = makeFactory();
    if (factory == nullptr) return false;
    bool ok = decodeWith(factory, data, size, picture);
    factory->Release();
    if (!ok) picture = PicturePixels();
    return ok;
}

// The stride counts pixels, not bytes. Failure returns an empty vector and sets reason; success
// leaves reason untouched.
std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height, int stride,
                                     std::string& reason) {
    std::vector<unsigned char> png;
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width) {
        reason = "there is no picture to encode";
        return png;
    }
    ComScope com;
    IWICImagingFactory* factory = com.usable() ? makeFactory() : nullptr;
    if (factory == nullptr) {
        reason = "the Windows Imaging Component is not available";
        return png;
    }
    // Three bytes a pixel, so the file says it is opaque.
    std::vector<BYTE> rows(static_cast<size_t>(width) * 3 * height);
    for (int y = 0; y < height; y++) {
        const std::uint32_t* from = pixels + static_cast<size_t>(y) * stride;
        BYTE* to = rows.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; x++) {
            // Blue goes first, as 24bppBGR wants: 0xFF112233 becomes the bytes 33 22 11, and the
            // alpha byte is dropped.
            to[3 * x] = from[x] & 0xFF;
            to[3 * x + 1] = (from[x] >> 8) & 0xFF;
            to[3 * x + 2] = (from[x] >> 16) & 0xFF;
        }
    }
    IStream* memory = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    // SetPixelFormat may replace this with the nearest format the encoder supports, hence the
    // comparison after it; rows in another layout would be misread.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // TRUE makes the stream free its memory block on its last release. The frame must be committed
    // before the encoder.
    bool ok = SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &memory)) &&
              SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(memory, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
              IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
              SUCCEEDED(frame->WritePixels(height, width * 3, static_cast<UINT>(rows.size()), rows.data())) &&
              SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    if (ok) {
        HGLOBAL block = nullptr;
        STATSTG stat;
        // The length comes from Stat because the global block can be larger than what was written
        // to it.
        ok = SUCCEEDED(GetHGlobalFromStream(memory, &block)) && SUCCEEDED(memory->Stat(&stat, STATFLAG_NONAME));
        const void* bytes = ok ? GlobalLock(block) : nullptr;
        if (bytes != nullptr) {
            const auto* first = static_cast<const unsigned char*>(bytes);
            // Copied out now, since releasing the stream below frees the block.
            png.assign(first, first + stat.cbSize.QuadPart);
            GlobalUnlock(block);
        } else {
            ok = false;
        }
    }
    releaseCom(frame);
    releaseCom(encoder);
    releaseCom(memory);
    factory->Release();
    if (!ok) {
        png.clear();
        reason = "the picture could not be encoded as PNG";
    }
    return png;
}

}  // namespace pcgraphics
