// CPU time of the software renderer: a story-reader frame, a frame of a few hundred short texts,
// one 30-character Japanese line (with the glyph cache warm and cold), and the scaling of a frame
// into full-screen windows of common sizes.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "platform/draw.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/testdrive.h"
#include "platform/window.h"

namespace {
// Lines of 26 full-width characters, as the reader shows them (converted to Shift-JIS at start).
const char* const LINES_UTF8[] = {
    "ネリサは駅の階段の下で少しだけ立ち止まり、空を見上げ",
    "「ここから先は、この道をずっと歩いていくのよ。」と彼",
};
char lines[2][128];
char line30[128];

void ToSjis(const char* utf8, char* out, size_t size)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    char* in = (char*)utf8;
    size_t inLeft = strlen(utf8), outLeft = size - 1;
    char* op = out;
    iconv(cd, &in, &inLeft, &op, &outLeft);
    *op = 0;
    iconv_close(cd);
}

struct Scene {
    ImageHandle background, panel, buttons[6];
};
Scene scene;

ImageHandle MakePicture(int w, int h, int withAlpha, uint32_t seed)
{
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels = (uint32_t*)malloc((size_t)w * h * 4);
    uint32_t x = seed;
    for (int i = 0; i < w * h; i++) {
        x = x * 1664525u + 1013904223u;
        uint32_t alpha = withAlpha ? ((i % w < 3 || i % w >= w - 3) ? (x >> 24) : 255u) : 255u;
        p.pixels[i] = (alpha << 24) | (x >> 8 & 0xFFFFFF);
    }
    p.opaque = !withAlpha;
    return AdoptPicture(p);
}

void Start()
{
    if (PlatformStarted()) return;
    TestDriveEnable(1);
    InitLibrary();
    SetDefaultFontSize(20);
    scene.background = MakePicture(800, 600, 0, 1);
    Picture white;
    white.width = white.height = 16;
    white.pixels = (uint32_t*)malloc(16 * 16 * 4);
    for (int i = 0; i < 256; i++) white.pixels[i] = 0xFFFFFFFFu;
    white.opaque = 1;
    scene.panel = AdoptPicture(white);
    for (int i = 0; i < 6; i++) scene.buttons[i] = MakePicture(64, 24, 1, 10 + i);
    ToSjis(LINES_UTF8[0], lines[0], sizeof lines[0]);
    ToSjis(LINES_UTF8[1], lines[1], sizeof lines[1]);
    ToSjis("ネリサは駅の階段の下で少しだけ立ち止まり、空を見上げた。ここ", line30, sizeof line30);
}

void ShadowedText(int x, int y, const char* text)
{
    DrawTextAt(x + 1, y + 1, text, GetColorValue(0, 0, 0), 0);
    DrawTextAt(x, y, text, GetColorValue(255, 255, 255), 0);
}

// The reader: event picture, message window panel, command bar, speaker and text lines.
void ReaderFrame()
{
    ClearDrawTarget();
    DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, scene.background, 1, 0);
    SetDrawBrightness(60, 60, 90);
    SetBlendMode(BlendAlpha, 128);
    DrawImageStretched(20, 390, 780, 590, scene.panel, 1);
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
    for (int i = 0; i < 6; i++) DrawRotatedImage(380 + i * 66, 396, 0, 0, 1.0, 0.0, scene.buttons[i], 1, 0);
    for (int i = 0; i < 10; i++) ShadowedText(40, 150 + i * 28, lines[i % 2]);
    DrawCarryOut();  // the draws are kept until the screen is needed: draw them now
}
}  // namespace

static void BM_ReaderFrame(benchmark::State& state)
{
    Start();
    for (auto _ : state) ReaderFrame();
}
BENCHMARK(BM_ReaderFrame)->Unit(benchmark::kMicrosecond);

// The load and save screens and the flag editor draw some hundred short texts over a backdrop.
static void BM_ShortTextsFrame(benchmark::State& state)
{
    Start();
    static const char* const WORDS[] = {"\x83\x5A\x81\x5B\x83\x75", "No.10", "\x8F\x49\x97\xB9", "ON", "OFF",
                                        "\x83\x74\x83\x89\x83\x4F", "2025/01/01 12:00", "\x8A\x4A\x95\xFA"};
    for (auto _ : state) {
        ClearDrawTarget();
        SetDrawBrightness(20, 20, 20);
        DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, scene.background, 1, 0);
        SetDrawBrightness(255, 255, 255);
        for (int i = 0; i < 300; i++) {
            ShadowedText(10 + (i % 6) * 130, 10 + (i / 6) * 11, WORDS[i % 8]);
        }
        DrawCarryOut();
    }
    state.counters["texts"] = 600;
}
BENCHMARK(BM_ShortTextsFrame)->Unit(benchmark::kMicrosecond);

// The menu screens' backdrop: the full-screen picture dimmed to (20, 20, 20), then the panel.
static void BM_DimBackdrop(benchmark::State& state)
{
    Start();
    for (auto _ : state) {
        SetDrawBrightness(20, 20, 20);
        DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, scene.background, 1, 0);
        SetDrawBrightness(60, 60, 60);
        SetBlendMode(BlendAlpha, 128);
        DrawImageStretched(20, 20, 780, 580, scene.panel, 1);
        SetDrawBrightness(255, 255, 255);
        SetBlendMode(BlendNone, 0);
        DrawCarryOut();
    }
}
BENCHMARK(BM_DimBackdrop)->Unit(benchmark::kMicrosecond);

static void BM_OneLineWarm(benchmark::State& state)
{
    Start();
    for (auto _ : state) {
        DrawTextAt(40, 420, line30, GetColorValue(255, 255, 255), 0);
        DrawCarryOut();
    }
}
BENCHMARK(BM_OneLineWarm)->Unit(benchmark::kMicrosecond);

// Every glyph rendered again by the font engine: the first time a line is ever shown.
static void BM_OneLineCold(benchmark::State& state)
{
    Start();
    int size = 20;
    for (auto _ : state) {
        size = size == 20 ? 21 : 20;
        SetDefaultFontSize(size);  // a new size empties the glyph cache
        DrawTextAt(40, 420, line30, GetColorValue(255, 255, 255), 0);
        DrawCarryOut();
    }
}
BENCHMARK(BM_OneLineCold)->Unit(benchmark::kMicrosecond);

// One presented frame scaled into a window of width x height (bilinear; 800 x 600 is a plain copy).
static void BM_ScaleToWindow(benchmark::State& state)
{
    int w = (int)state.range(0), h = (int)state.range(1);
    std::vector<uint32_t> window((size_t)w * h);
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++) backBuffer[i] = 0xFF000000u | (uint32_t)i * 2654435761u >> 8;
    for (auto _ : state) {
        ScaleScreenInto(backBuffer, window.data(), w, h, w);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_ScaleToWindow)
    ->Args({800, 600})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
