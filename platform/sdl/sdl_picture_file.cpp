// Pictures from files: whole-file reads through the file-access table, PNG and JPEG decoding,
// and PNG writing for screenshots (the loads themselves are in sdl_prefetch.cpp).
#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include <jpeglib.h>
#include "../file.h"
#include "sdl_internal.h"

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "pictures are decoded straight into 0xAARRGGBB words, which needs a little-endian machine"
#endif

// The block and its capacity belong to the caller and carry over between calls. Capacity only
// grows: a 10 KB read followed by a 4 KB read keeps the 10 KB block. Every failure leaves *size at
// 0. A failure after the block has grown leaves the larger block in *block for the caller to reuse
// or free.
int ReadWholeFileInto(const char* path, uint8_t** block, size_t* capacity, size_t* size)
{
    *size = 0;
    // A null path fails before anything is opened or traced.
    if (!path) return -1;
    FileHandle file = FileAccessOpen(path, 0, 1, 0);
    // The trace entry records the same open arguments and whether the open succeeded.
    if (TraceEntry* e = TraceBegin(TRACE_FILE_OPEN)) {
        e->args[0] = 0;
        e->args[1] = 1;
        e->args[2] = 0;
        e->result = file ? 1 : 0;
        TraceSetText(e, path);
    }
    if (!file) return -1;
    int64_t length = -1;
    if (FileAccessSeek(file, 0, 2) == 0) length = FileAccessTell(file);
    // A failed seek or tell leaves length at -1, so it fails here. So does a file over
    // MAX_LOADED_FILE_BYTES, or a failed seek back to the start.
    if (length < 0 || length > MAX_LOADED_FILE_BYTES || FileAccessSeek(file, 0, 0) != 0) {
        FileAccessClose(file);
        return -1;
    }
    // An empty file still asks for one byte, so realloc never gets a size of 0 and *block is
    // non-null on success. The read loop then does nothing and *size is 0.
    size_t need = length > 0 ? (size_t)length : 1;
    if (!*block || *capacity < need) {
        uint8_t* grown = (uint8_t*)realloc(*block, need);
        // When realloc fails, the old block stays valid and stays in *block.
        if (!grown) {
            FileAccessClose(file);
            return -1;
        }
        *block = grown;
        *capacity = need;
    }
    // Items of one byte: the plain and the archive-aware reads then both count bytes.
    int64_t got = 0;
    while (got < length) {
        int64_t n = FileAccessRead(*block + got, 1, (size_t)(length - got), file);
        // A count of zero, a negative count or a count larger than what remains ends the loop. The
        // short total then fails below, so a file that shrinks after its length was taken is
        // rejected.
        if (n <= 0 || n > length - got) break;
        got += n;
    }
    FileAccessClose(file);
    if (got != length) return -1;
    *size = (size_t)length;
    return 0;
}

// A fresh block for each call. On failure it is freed, so the caller owns nothing.
int ReadWholeFile(const char* path, uint8_t** data, size_t* size)
{
    uint8_t* block = nullptr;
    size_t capacity = 0;
    if (ReadWholeFileInto(path, &block, &capacity, size) != 0) {
        free(block);
        *data = nullptr;
        *size = 0;
        return -1;
    }
    *data = block;
    return 0;
}

// The long long product cannot overflow. 8192 x 8192 is exactly 64 Mi pixels and passes, while
// 16384 x 16384 fails even though each side is allowed.
static int SidesAcceptable(long long w, long long h)
{
    return w > 0 && h > 0 && w <= MAX_PICTURE_SIDE && h <= MAX_PICTURE_SIDE && w * h <= MAX_PICTURE_PIXELS;
}

// The header is read first so the size check runs before the pixel block is allocated.
static int DecodePng(const uint8_t* data, size_t size, Picture* out)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return -1;
    if (!SidesAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return -1;
    }
    // Set after the header, this makes libpng's simplified API convert every colour type and bit
    // depth to 8-bit BGRA.
    image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: the words 0xAARRGGBB
    uint32_t* pixels = (uint32_t*)malloc((size_t)image.width * image.height * 4);
    if (!pixels) {
        png_image_free(&image);
        return -1;
    }
    // A stride of 0 means rows packed at width * 4 bytes.
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        free(pixels);
        png_image_free(&image);
        return -1;
    }
    out->width = (int)image.width;
    out->height = (int)image.height;
    out->pixels = pixels;
    return 0;
}

// The base comes first, so the error pointer libjpeg holds can be cast back to the whole trap.
struct JpegErrorTrap {
    jpeg_error_mgr base;
    jmp_buf escape;
};

// libjpeg's error_exit must not return; it jumps back to the setjmp in DecodeJpeg.
static void JpegFail(j_common_ptr info) { longjmp(((JpegErrorTrap*)info->err)->escape, 1); }
static void JpegQuiet(j_common_ptr) {}
// A warning is damaged data (data that ends early, a corrupt segment). The decoder would go on and
// fill the rest of a picture of any claimed size with grey: 98 bytes claiming 2832 x 14848 took
// seconds. A damaged file fails at once instead, as a damaged PNG does.
static void JpegWarningFails(j_common_ptr info, int level)
{
    if (level < 0) JpegFail(info);
}

static int DecodeJpeg(const uint8_t* data, size_t size, Picture* out)
{
    jpeg_decompress_struct info;
    JpegErrorTrap trap;
    // The pointer is volatile so its value after malloc is still seen when longjmp returns to the
    // handler. Before malloc it is null, and freeing null does nothing.
    uint32_t* volatile pixels = nullptr;
    info.err = jpeg_std_error(&trap.base);
    trap.base.error_exit = JpegFail;
    trap.base.output_message = JpegQuiet;
    trap.base.emit_message = JpegWarningFails;
    // Every libjpeg error or warning from here on lands in this branch.
    if (setjmp(trap.escape)) {
        jpeg_destroy_decompress(&info);
        free(pixels);
        return -1;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    // The size is checked before the decoder starts: a progressive picture gets buffers for the
    // whole picture at the start (a damaged header claiming 65467 x 65496 took over 10 s).
    if (!SidesAcceptable(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // The output size is checked again because it is only final after start. Four components make
    // each row exactly width words.
    if (!SidesAcceptable(info.output_width, info.output_height) || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    pixels = (uint32_t*)malloc((size_t)info.output_width * info.output_height * 4);
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    // Each scanline is decoded straight into its own row of pixels.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = (JSAMPROW)(pixels + (size_t)info.output_scanline * info.output_width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    // A warning raised while finishing still jumps to the handler, which frees the pixels.
    jpeg_finish_decompress(&info);
    out->width = (int)info.output_width;
    out->height = (int)info.output_height;
    out->pixels = pixels;
    jpeg_destroy_decompress(&info);
    return 0;
}

int DecodePicture(const uint8_t* data, size_t size, Picture* out)
{
    // Zeroing out means a failure leaves pixels null and the source digest not valid.
    memset(out, 0, sizeof *out);
    static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    int result = -1;
    if (data && size >= 8 && memcmp(data, PNG_SIGNATURE, 8) == 0) {
        result = DecodePng(data, size, out);
    } else if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        result = DecodeJpeg(data, size, out);
    }
    if (result == 0) {
        // AND-ing every pixel leaves the top byte 0xFF only if every alpha is 255. A single pixel
        // of 0x80FFFFFF makes it 0x80, so opaque is 0.
        uint32_t all = 0xFF000000u;
        size_t n = (size_t)out->width * out->height;
        for (size_t i = 0; i < n; i++) all &= out->pixels[i];
        out->opaque = all == 0xFF000000u;
    }
    return result;
}

void TraceImageLoad(const char* path, int flags, ImageHandle result)
{
    if (TraceEntry* e = TraceBegin(TRACE_LOAD_IMAGE)) {
        e->args[0] = flags;
        e->result = result;
        TraceSetText(e, path);
    }
}

// The alpha byte is dropped and each pixel is packed as 3 bytes, R G B. A stride of 0 means rows
// of width * 3 bytes. Returns 0 ok, -1 when libpng fails to write.
int WritePng(const char* path, const uint32_t* pixels, int width, int height)
{
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (size_t i = 0; i < (size_t)width * height; i++) {
        rgb[i * 3 + 0] = (uint8_t)(pixels[i] >> 16);
        rgb[i * 3 + 1] = (uint8_t)(pixels[i] >> 8);
        rgb[i * 3 + 2] = (uint8_t)pixels[i];
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGB;
    int ok = png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok ? 0 : -1;
}
