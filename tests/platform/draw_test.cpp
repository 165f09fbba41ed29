// The software renderer on real pixels: brightness and blend arithmetic, geometry of the picture
// draws, the capture, picture files and handles.
#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <jpeglib.h>
#include <zlib.h>
#include "../harness/trace_query.h"
#include "platform/sdl/sdl_internal.h"
#include "platform_fixture.h"

namespace {
uint32_t Rgb(int r, int g, int b) { return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b; }

void Fill(uint32_t rgb)
{
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
    DrawRectangle(0, 0, 800, 600, rgb, 1);
}

struct BlendCase {
    const char* name;
    uint32_t background;  // 0xRRGGBB under the draw
    uint32_t source;      // the picture's pixel, 0xAARRGGBB
    int transparent;
    int bright[3];
    int mode, param;
    uint32_t expected;
};

// Expected values worked by hand: brightness c * k / 255, opacity a * p / 255, then
// (src * a + dst * (255 - a)) / 255 or dst + src * a / 255 (saturating), each rounded to nearest.
const BlendCase BLEND_CASES[] = {
    {"opaque copy", 0x102030, 0xFF336699, 1, {255, 255, 255}, BlendNone, 0, 0x336699},
    {"brightness per channel", 0, 0xFFC86432, 1, {128, 255, 0}, BlendNone, 0, Rgb(100, 100, 0)},
    {"message panel tint", 0x000000, 0xFFFFFFFF, 1, {60, 60, 90}, BlendAlpha, 128, Rgb(30, 30, 45)},
    {"alpha 128 over colour", Rgb(100, 200, 50), 0xFFFFFFFF, 1, {255, 255, 255}, BlendAlpha, 128, Rgb(178, 228, 153)},
    {"menu panel tint over grey", Rgb(20, 20, 20), 0xFFFFFFFF, 1, {60, 60, 60}, BlendAlpha, 128, Rgb(40, 40, 40)},
    {"add 128 of dark grey", Rgb(100, 100, 100), 0xFFFFFFFF, 1, {60, 60, 60}, BlendAdd, 128, Rgb(130, 130, 130)},
    {"add saturates", Rgb(200, 10, 250), 0xFF646464, 1, {255, 255, 255}, BlendAdd, 255, Rgb(255, 110, 255)},
    {"pixel alpha without blend", 0, 0x80FF0000, 1, {255, 255, 255}, BlendNone, 0, Rgb(128, 0, 0)},
    {"pixel alpha times opacity", 0, 0x80FF0000, 1, {255, 255, 255}, BlendAlpha, 128, Rgb(64, 0, 0)},
    {"pixel alpha scales the add", Rgb(10, 10, 10), 0x80FFFFFF, 1, {255, 255, 255}, BlendAdd, 255, Rgb(138, 138, 138)},
    {"transparent 0 ignores alpha", 0x000000, 0x00FF0000, 0, {255, 255, 255}, BlendNone, 0, 0xFF0000},
    {"clear pixel leaves background", 0x123456, 0x00FF0000, 1, {255, 255, 255}, BlendNone, 0, 0x123456},
    {"opacity 0 leaves background", 0x123456, 0xFFFFFFFF, 1, {255, 255, 255}, BlendAlpha, 0, 0x123456},
    {"opacity clamped to 255", 0x123456, 0xFFABCDEF, 1, {255, 255, 255}, BlendAlpha, 900, 0xABCDEF},
    {"opacity clamped to 0", 0x123456, 0xFFABCDEF, 1, {255, 255, 255}, BlendAlpha, -3, 0x123456},
    {"brightness clamped", 0, 0xFFFFFFFF, 1, {300, -20, 128}, BlendNone, 0, Rgb(255, 0, 128)},
    {"slide-in opacity 5", Rgb(0, 0, 0), 0xFFFFFFFF, 1, {255, 255, 255}, BlendAlpha, 5, Rgb(5, 5, 5)},
};
}  // namespace

TEST_F(PlatformTest, BlendAndBrightnessGiveTheWorkedPixels)
{
    for (const BlendCase& c : BLEND_CASES) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels(4, c.source);
        ImageHandle image = LoadPixels("blend.png", 2, 2, pixels);
        ASSERT_GT(image, 0);
        Fill(c.background);
        SetDrawBrightness(c.bright[0], c.bright[1], c.bright[2]);
        SetBlendMode(c.mode, c.param);
        EXPECT_EQ(DrawRotatedImage(10, 10, 0, 0, 1.0, 0.0, image, c.transparent, 0), 0);
        EXPECT_EQ(TestDrivePixel(10, 10), c.expected);
        EXPECT_EQ(TestDrivePixel(11, 11), c.expected);
        EXPECT_EQ(TestDrivePixel(12, 12), c.background);
        // A stretched draw and a rectangle of the same colour go through the same arithmetic.
        if ((c.source >> 24) == 255 && c.transparent) {
            Fill(c.background);
            SetDrawBrightness(c.bright[0], c.bright[1], c.bright[2]);
            SetBlendMode(c.mode, c.param);
            DrawImageStretched(100, 100, 300, 150, image, 1);
            EXPECT_EQ(TestDrivePixel(299, 149), c.expected);
            DrawRectangle(400, 400, 410, 410, c.source & 0xFFFFFF, 1);
            EXPECT_EQ(TestDrivePixel(405, 405), c.expected);
        }
        ReleaseImage(image);
    }
}

TEST_F(PlatformTest, EveryDrawingPathMatchesTheOnePixelFormula)
{
    // Pictures with and without alpha, drawn at their size, stretched and as rectangles, over a
    // varied background, in every blend mode: each pixel equals BlendPixel of its two inputs.
    const int W = 70, H = 40;
    std::vector<uint32_t> opaque, translucent, background;
    uint32_t x = 12345;
    for (int i = 0; i < W * H; i++) {
        x = x * 1664525u + 1013904223u;
        opaque.push_back(0xFF000000u | (x >> 8));
        // Whole rows clear and whole rows solid among the mixed ones: runs the blending passes over.
        uint32_t a = (i / W) % 5 == 0 ? 0 : (i / W) % 7 == 0 ? 255 : x >> 24;
        translucent.push_back(a << 24 | (x >> 8 & 0xFFFFFF));
    }
    for (int i = 0; i < 800 * 100; i++) {
        x = x * 1664525u + 1013904223u;
        background.push_back(0xFF000000u | (x >> 8));
    }
    ImageHandle images[2] = {LoadPixels("opaque.png", W, H, opaque), LoadPixels("translucent.png", W, H, translucent)};
    ImageHandle backdrop = LoadPixels("backdrop.png", 800, 100, background);
    ASSERT_GT(images[0], 0);
    ASSERT_GT(images[1], 0);
    ASSERT_GT(backdrop, 0);
    const int states[][5] = {{255, 255, 255, BlendNone, 0}, {200, 90, 255, BlendNone, 0}, {60, 60, 90, BlendAlpha, 128},
                             {255, 255, 255, BlendAlpha, 77}, {255, 0, 31, BlendAdd, 200}, {20, 20, 20, BlendAlpha, 255}};
    for (auto& st : states) {
        DrawState state = {{st[0], st[1], st[2]}, st[3], st[4]};
        for (int kind = 0; kind < 5; kind++) {
            SCOPED_TRACE(testing::Message() << "state " << st[0] << "," << st[1] << "," << st[2] << " mode " << st[3]
                                            << "/" << st[4] << " kind " << kind);
            SetDrawBrightness(255, 255, 255);
            SetBlendMode(BlendNone, 0);
            DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, backdrop, 1, 0);
            SetDrawBrightness(st[0], st[1], st[2]);
            SetBlendMode(st[3], st[4]);
            const std::vector<uint32_t>& pixels = kind == 1 || kind == 4 ? translucent : opaque;
            // kind 0 and 1: at its size; 2 and 4: stretched to twice the width; 3: a rectangle.
            if (kind < 2) DrawRotatedImage(3, 5, 0, 0, 1.0, 0.0, images[kind], 1, 0);
            if (kind == 2 || kind == 4) DrawImageStretched(3, 5, 3 + 2 * W, 5 + H, images[kind == 4], 1);
            if (kind == 3) DrawRectangle(3, 5, 3 + 2 * W, 5 + H, 0x7F3A91, 1);
            for (int y = 5; y < 5 + H; y++) {
                for (int dx = 0; dx < 2 * W; dx++) {
                    uint32_t under = background[y * 800 + 3 + dx];
                    uint32_t src = kind == 3 ? 0xFF7F3A91u : pixels[(y - 5) * W + (kind >= 2 ? dx / 2 : dx)];
                    uint32_t expected = kind < 2 && dx >= W ? under : BlendPixel(under, src, state);
                    ASSERT_EQ(TestDrivePixel(3 + dx, y), expected & 0xFFFFFF) << dx << "," << y;
                }
            }
        }
    }
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
}

TEST_F(PlatformTest, PictureGeometry)
{
    // A 4 x 4 picture whose pixels name their own coordinates.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) pixels.push_back(0xFF000000u | Rgb(x * 60 + 10, y * 60 + 10, 0));
    ImageHandle image = LoadPixels("grid.png", 4, 4, pixels);
    ASSERT_GT(image, 0);
    auto source = [&](int x, int y) { return pixels[y * 4 + x] & 0xFFFFFF; };

    ClearDrawTarget();
    DrawRotatedImage(100, 100, 2, 2, 2.0, 0.0, image, 1, 0);  // pivot (2, 2) at (100, 100), twice the size
    EXPECT_EQ(TestDrivePixel(96, 96), source(0, 0));
    EXPECT_EQ(TestDrivePixel(97, 97), source(0, 0));
    EXPECT_EQ(TestDrivePixel(100, 100), source(2, 2));
    EXPECT_EQ(TestDrivePixel(103, 103), source(3, 3));
    EXPECT_EQ(TestDrivePixel(95, 96), 0u);
    EXPECT_EQ(TestDrivePixel(104, 103), 0u);

    ClearDrawTarget();
    DrawImageStretched(10, 20, 18, 22, image, 1);  // right and bottom edges excluded
    EXPECT_EQ(TestDrivePixel(10, 20), source(0, 1));  // four rows over two: rows 1 and 3 are sampled
    EXPECT_EQ(TestDrivePixel(17, 21), source(3, 3));
    EXPECT_EQ(TestDrivePixel(18, 21), 0u);
    EXPECT_EQ(TestDrivePixel(17, 22), 0u);

    ClearDrawTarget();
    DrawImagePart(50, 60, 1, 2, 2, 5, image, 1, 0);  // the part is cut where the picture ends
    EXPECT_EQ(TestDrivePixel(50, 60), source(1, 2));
    EXPECT_EQ(TestDrivePixel(51, 61), source(2, 3));
    EXPECT_EQ(TestDrivePixel(52, 60), 0u);
    EXPECT_EQ(TestDrivePixel(50, 62), 0u);

    // Pictures hanging over every edge of the screen are cut, not wrapped.
    ClearDrawTarget();
    DrawRotatedImage(-2, -2, 0, 0, 1.0, 0.0, image, 1, 0);
    DrawRotatedImage(798, 598, 0, 0, 1.0, 0.0, image, 1, 0);
    DrawImageStretched(-100000, -5, 100000, 3, image, 1);
    EXPECT_EQ(TestDrivePixel(0, 0), source(2, 2));  // 200,000 columns over 4: the middle of the picture
    EXPECT_EQ(TestDrivePixel(799, 0), source(2, 2));
    EXPECT_EQ(TestDrivePixel(0, 2), source(2, 3));
    EXPECT_EQ(TestDrivePixel(0, 3), 0u);
    EXPECT_EQ(TestDrivePixel(799, 599), source(1, 1));
    EXPECT_EQ(TestDrivePixel(0, 599), 0u);
    DrawRotatedImage(400, 300, 0, 0, 1e9, 0.0, image, 1, 0);
    EXPECT_EQ(TestDrivePixel(799, 599), source(0, 0));
    EXPECT_EQ(TestDrivePixel(399, 599), 0u);
    // Scales that overflow or mean nothing draw nothing.
    ClearDrawTarget();
    const double odd[] = {1e308, -1e308, 0.0, 1e-300, NAN, INFINITY};
    for (double scale : odd) {
        EXPECT_EQ(DrawRotatedImage(400, 300, 4, 4, scale, 0.0, image, 1, 0), 0);
        EXPECT_EQ(DrawRotatedImage(400, 300, 4, 4, scale, 0.5, image, 1, 0), 0);
    }
    EXPECT_EQ(TestDrivePixel(400, 300), 0u);
}

TEST_F(PlatformTest, HandlesThatNameNoPictureDrawNothing)
{
    ClearDrawTarget();
    ImageHandle image = LoadPixels("white.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    ASSERT_GT(image, 0);
    EXPECT_EQ(GetLiveImageCount(), 1);
    const ImageHandle bad[] = {0, -1, 4095, 4096, 123456, image + 1};
    for (ImageHandle h : bad) {
        EXPECT_EQ(DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, h, 1, 0), -1) << h;
        EXPECT_EQ(DrawImageStretched(0, 0, 800, 600, h, 1), -1) << h;
        EXPECT_EQ(DrawImagePart(0, 0, 0, 0, 10, 10, h, 1, 0), -1) << h;
        EXPECT_EQ(CaptureScreenToImage(0, 0, 800, 600, h, 1), -1) << h;
        EXPECT_EQ(ReleaseImage(h), -1) << h;
    }
    EXPECT_EQ(TestDrivePixel(0, 0), 0u);
    EXPECT_EQ(ReleaseImage(image), 0);
    EXPECT_EQ(ReleaseImage(image), -1);
    EXPECT_EQ(DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, image, 1, 0), -1);
    EXPECT_EQ(GetLiveImageCount(), 0);
    // A released handle is not handed out again by the next load.
    ImageHandle next = LoadPixels("white2.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    EXPECT_GT(next, 0);
    EXPECT_NE(next, image);
}

TEST_F(PlatformTest, CaptureHoldsWhatWasDrawnSoFarThisFrame)
{
    ClearDrawTarget();
    DrawRectangle(0, 0, 400, 600, Rgb(200, 100, 50), 1);
    ImageHandle capture = CreateBlankImage(800, 600, 0);
    ASSERT_GT(capture, 0);
    ASSERT_EQ(CaptureScreenToImage(0, 0, 800, 600, capture, 1), 0);
    DrawRectangle(400, 0, 800, 600, Rgb(0, 0, 255), 1);  // after the capture: not in it
    PresentFrame();

    ClearDrawTarget();
    SetDrawBrightness(100, 100, 100);
    DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, capture, 1, 0);
    SetDrawBrightness(255, 255, 255);
    EXPECT_EQ(TestDrivePixel(10, 10), Rgb(78, 39, 20));  // 200, 100, 50 times 100 / 255
    EXPECT_EQ(TestDrivePixel(600, 10), 0u);

    // Opening the system menu again and again keeps one capture alive.
    for (int i = 0; i < 5; i++) {
        ReleaseImage(capture);
        capture = CreateBlankImage(800, 600, 0);
        CaptureScreenToImage(0, 0, 800, 600, capture, 1);
    }
    EXPECT_EQ(GetLiveImageCount(), 1);
    EXPECT_EQ(CreateBlankImage(0, 600, 0), -1);
    EXPECT_EQ(CreateBlankImage(800, -1, 0), -1);
}

// Draws are kept until the screen is needed, and a frame that repeats the last one is not drawn
// again: whatever happens in between, each frame shows exactly what drawing it at once would.
TEST_F(PlatformTest, RepeatedFramesKeepTheirPixels)
{
    std::vector<uint32_t> pixels(16 * 16, 0xFF204080u);
    ImageHandle picture = LoadPixels("picture.png", 16, 16, pixels);
    ASSERT_GT(picture, 0);
    auto frame = [&](int bright) {
        ClearDrawTarget();
        SetDrawBrightness(bright, bright, bright);
        DrawRotatedImage(10, 10, 0, 0, 1.0, 0.0, picture, 1, 0);
        SetDrawBrightness(255, 255, 255);
        DrawRectangle(0, 0, 4, 4, Rgb(9, 9, 9), 1);
    };
    frame(255);
    EXPECT_EQ(DrawFinishFrame(), 1);
    EXPECT_EQ(TestDrivePixel(12, 12), Rgb(0x20, 0x40, 0x80));
    frame(255);
    EXPECT_EQ(DrawFinishFrame(), 0) << "the same frame again";
    EXPECT_EQ(TestDrivePixel(12, 12), Rgb(0x20, 0x40, 0x80));
    frame(0);
    EXPECT_EQ(DrawFinishFrame(), 1) << "another brightness";
    EXPECT_EQ(TestDrivePixel(12, 12), 0u);

    // The picture's pixels change under the same handle (a capture into it, before anything else
    // is drawn): the same list is drawn again. Its pixel (2, 2) is now the dark square's.
    frame(255);
    EXPECT_EQ(DrawFinishFrame(), 1);
    ASSERT_EQ(CaptureScreenToImage(0, 0, 16, 16, picture, 1), 0);
    frame(255);
    EXPECT_EQ(DrawFinishFrame(), 1);
    EXPECT_EQ(TestDrivePixel(12, 12), Rgb(9, 9, 9));
    frame(255);
    EXPECT_EQ(DrawFinishFrame(), 0);

    // A frame that draws over what is there (no clear) adds up each time it is repeated.
    for (int i = 1; i <= 3; i++) {
        SetBlendMode(BlendAdd, 255);
        DrawRectangle(100, 100, 104, 104, Rgb(10, 10, 10), 1);
        SetBlendMode(BlendNone, 0);
        EXPECT_EQ(DrawFinishFrame(), 1);
        EXPECT_EQ(TestDrivePixel(101, 101), Rgb(10 * i, 10 * i, 10 * i));
    }
    // A frame that draws nothing leaves the screen as it is.
    EXPECT_EQ(DrawFinishFrame(), 0);
    EXPECT_EQ(TestDrivePixel(101, 101), Rgb(30, 30, 30));

    // A look at the screen part way through a frame sees what was drawn so far, and the frame,
    // though it repeats the last whole one, is drawn out.
    frame(255);
    EXPECT_EQ(DrawFinishFrame(), 1);
    ClearDrawTarget();
    EXPECT_EQ(TestDrivePixel(12, 12), 0u);
    SetDrawBrightness(255, 255, 255);
    DrawRotatedImage(10, 10, 0, 0, 1.0, 0.0, picture, 1, 0);
    DrawRectangle(0, 0, 4, 4, Rgb(9, 9, 9), 1);
    EXPECT_EQ(DrawFinishFrame(), 1);
    EXPECT_EQ(TestDrivePixel(12, 12), Rgb(9, 9, 9));
    EXPECT_EQ(TestDrivePixel(20, 20), Rgb(0x20, 0x40, 0x80));
    EXPECT_EQ(TestDrivePixel(1, 1), Rgb(9, 9, 9));
}

TEST_F(PlatformTest, PictureFilesDecodeExactlyAndBadOnesFail)
{
    std::vector<uint32_t> pixels = {0xFF112233, 0x80445566, 0x00778899, 0xFFFFFFFF, 0x01000000, 0xFE0A0B0C};
    std::string path = WritePicture("exact.png", 3, 2, pixels);
    ImageHandle image = LoadImageFile(path.c_str(), 0);
    ASSERT_GT(image, 0);
    const Picture* p = FindPicture(image);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->width, 3);
    ASSERT_EQ(p->height, 2);
    for (int i = 0; i < 6; i++) EXPECT_EQ(p->pixels[i], pixels[i]) << i;

    std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 40u);
    struct BadFile {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<BadFile> bad = {
        {"empty.png", {}},
        {"cut.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + (long)bytes.size() / 2)},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}},
        {"signature-only.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)},
        {"cut.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}},
    };
    // A header claiming a picture of 100000 x 100000 pixels is refused, not allocated.
    std::vector<uint8_t> huge = bytes;
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    uLong crc = crc32(0, huge.data() + 12, 17);
    huge[29] = (uint8_t)(crc >> 24), huge[30] = (uint8_t)(crc >> 16), huge[31] = (uint8_t)(crc >> 8), huge[32] = (uint8_t)crc;
    bad.push_back({"huge.png", huge});
    for (const BadFile& b : bad) {
        std::string badPath = WriteBytes(b.name, b.data.data(), b.data.size());
        EXPECT_EQ(LoadImageFile(badPath.c_str(), 0), -1) << b.name;
    }
    EXPECT_EQ(LoadImageFile((folder + "/missing.png").c_str(), 0), -1);
    EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
    EXPECT_EQ(GetLiveImageCount(), 1);
}

TEST_F(PlatformTest, JpegPicturesLoad)
{
    // A 16 x 8 JPEG of one orange colour, written with libjpeg.
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[16 * 3];
    for (int i = 0; i < 16; i++) row[i * 3] = 240, row[i * 3 + 1] = 140, row[i * 3 + 2] = 20;
    while (info.next_scanline < 8) {
        JSAMPROW r = row;
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string path = WriteBytes("orange.jpg", data, size);
    free(data);

    ImageHandle image = LoadImageFile(path.c_str(), 0);
    ASSERT_GT(image, 0);
    const Picture* p = FindPicture(image);
    EXPECT_EQ(p->width, 16);
    EXPECT_EQ(p->height, 8);
    EXPECT_EQ(p->opaque, 1);
    uint32_t c = p->pixels[3 * 16 + 5];
    EXPECT_NEAR((int)((c >> 16) & 255), 240, 4);
    EXPECT_NEAR((int)((c >> 8) & 255), 140, 4);
    EXPECT_NEAR((int)(c & 255), 20, 4);
}

TEST_F(PlatformTest, BatchLoadGivesHandlesInPathOrder)
{
    std::vector<std::string> names;
    for (int i = 0; i < 9; i++) {
        char name[32];
        snprintf(name, sizeof name, "batch%d.png", i);
        names.push_back(WritePicture(name, 3 + i, 2, std::vector<uint32_t>((size_t)(3 + i) * 2, 0xFF000000u | (uint32_t)i)));
    }
    names[4] = folder + "/not-there.png";
    WriteBytes("broken.png", "\x89PNG\r\n\x1a\n....", 12);
    names[6] = folder + "/broken.png";
    std::vector<const char*> paths;
    for (auto& n : names) paths.push_back(n.c_str());

    TraceEnable(1);
    ImageHandle out[9];
    EXPECT_EQ(LoadImageFilesBatch(paths.data(), 9, out), -1);  // two of them fail
    int previous = 0;
    for (int i = 0; i < 9; i++) {
        if (i == 4 || i == 6) {
            EXPECT_EQ(out[i], -1);
            continue;
        }
        ASSERT_GT(out[i], previous) << i;  // created in the order of the paths
        previous = out[i];
        const Picture* p = FindPicture(out[i]);
        EXPECT_EQ(p->width, 3 + i);
        EXPECT_EQ(p->pixels[0], 0xFF000000u | (uint32_t)i);
    }
    // Files are opened in order through the file layer, and each load is traced in order.
    for (int i = 0; i < 9; i++) {
        const TraceEntry* open = TraceFindKind(TRACE_FILE_OPEN, ANY_FRAME, i);
        ASSERT_NE(open, nullptr);
        EXPECT_STREQ(open->text, paths[i]);
        EXPECT_EQ(open->result, i == 4 ? 0 : 1);
        const TraceEntry* load = TraceFindKind(TRACE_LOAD_IMAGE, ANY_FRAME, i);
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->result, out[i]);
    }
    EXPECT_EQ(GetLiveImageCount(), 7);
}

TEST(PlatformLife, StartsAndEndsRepeatedly)
{
    for (int round = 0; round < 3; round++) {
        TestDriveEnable(1);
        EXPECT_EQ(LoadImageFile("fixtures\\nothing.png", 0), -1);  // before the start nothing loads
        EXPECT_EQ(ClearDrawTarget(), -1);
        TestDriveFailInit(1);
        EXPECT_EQ(InitLibrary(), -1);
        ASSERT_EQ(InitLibrary(), 0);
        EXPECT_EQ(ClearDrawTarget(), 0);
        ImageHandle blank = CreateBlankImage(8, 8, 0);
        EXPECT_EQ(blank, 1);  // numbering starts again with every start
        EXPECT_EQ(GetLiveImageCount(), 1);
        EXPECT_EQ(TestDrivePresentedFrames(), 0);
        PresentFrame();
        EXPECT_EQ(TestDrivePresentedFrames(), 1);
        EXPECT_EQ(EndLibrary(), 0);
        EXPECT_EQ(GetLiveImageCount(), 0);
        EXPECT_EQ(EndLibrary(), -1);
        EXPECT_EQ(DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, blank, 1, 0), -1);
    }
    TestDriveEnable(0);
}
