// The window's scaling, the scaled picture and mouse mapping, key names, test-drive input and the closed window.
#include <SDL.h>
#include <string.h>
#include <functional>
#include <vector>
#include "platform/input.h"
#include "platform/sdl/sdl_internal.h"
#include "platform_fixture.h"

TEST(WindowScaling, ViewportKeepsTheAspect)
{
    struct Case {
        int w, h;
        ScreenViewport expected;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},     {1600, 1200, {0, 0, 1600, 1200}}, {1920, 1080, {240, 0, 1440, 1080}},
        {1024, 768, {0, 0, 1024, 768}},   {800, 800, {0, 100, 800, 600}},   {2560, 1440, {320, 0, 1920, 1440}},
        {801, 600, {0, 0, 800, 600}},     {0, 0, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        ScreenViewport v = ComputeViewport(c.w, c.h);
        EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.expected.h) << c.w << "x" << c.h;
    }
}

// A window coming back from full screen: its frame is moved the least to lie whole in the work
// area (a panel along the bottom or the top), and centred on an axis where it cannot fit.
TEST(WindowPlacing, AFrameComesBackWholeInsideTheWorkArea)
{
    const WindowRect belowTopPanel = {0, 30, 1024, 738}, aboveBottomPanel = {0, 0, 1024, 743};
    struct Case {
        WindowRect frame, area, expected;
    } cases[] = {
        {{112, 84, 808, 631}, aboveBottomPanel, {112, 84, 808, 631}},    // whole inside: kept
        {{120, 139, 808, 631}, aboveBottomPanel, {120, 112, 808, 631}},  // under the panel: up to its edge
        {{-40, 10, 808, 631}, belowTopPanel, {0, 30, 808, 631}},         // off the left, under the top panel
        {{300, 100, 808, 631}, aboveBottomPanel, {216, 100, 808, 631}},  // past the right edge
        {{50, 0, 1100, 800}, aboveBottomPanel, {-38, -28, 1100, 800}},   // larger than the area: centred
        {{2000, 300, 808, 631}, {1920, 0, 1280, 1024}, {2000, 300, 808, 631}},  // on a second display
    };
    for (const Case& c : cases) {
        WindowRect r = FitRectInArea(c.frame, c.area);
        EXPECT_EQ(c.expected.x, r.x) << c.frame.x << "," << c.frame.y;
        EXPECT_EQ(c.expected.y, r.y) << c.frame.x << "," << c.frame.y;
        EXPECT_EQ(c.expected.w, r.w);
        EXPECT_EQ(c.expected.h, r.h);
    }
}

TEST(WindowScaling, MouseMapsBackToTheScreen)
{
    struct Case {
        int w, h, wx, wy, sx, sy, onPicture;
    } cases[] = {
        {800, 600, 0, 0, 0, 0, 1},           {800, 600, 799, 599, 799, 599, 1},     {1600, 1200, 801, 1199, 400, 599, 1},
        {1920, 1080, 240, 0, 0, 0, 1},       {1920, 1080, 1679, 1079, 799, 599, 1}, {1920, 1080, 960, 540, 400, 300, 1},
        {1920, 1080, 239, 540, -1, 300, 0},  {1920, 1080, 1680, 540, 800, 300, 0},  {1920, 1080, 100, 540, -78, 300, 0},
        {1920, 1080, 1900, 0, 922, 0, 0},    {1280, 720, 1250, 522, 908, 435, 0},   {1280, 720, 1119, 719, 799, 599, 1},
        {800, 600, -10, 700, -10, 700, 0},   {800, 600, 800, 300, 800, 300, 0},     {800, 800, 400, 50, 400, -50, 0},
        {800, 800, 400, 700, 400, 600, 0},   {800, 800, 400, 699, 400, 599, 1},
    };
    for (const Case& c : cases) {
        int sx, sy;
        EXPECT_EQ(MapWindowToScreen(c.w, c.h, c.wx, c.wy, &sx, &sy), c.onPicture) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
        EXPECT_EQ(sx, c.sx) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
        EXPECT_EQ(sy, c.sy) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
    }
}

// A window's pixels filled with a colour no frame has (the scaler must write every one).
std::vector<uint32_t> Garbage(int w, int h) { return std::vector<uint32_t>((size_t)w * h, 0x12345678u); }

TEST(WindowScaling, ScreenSizedAreaIsAnExactCopyWithBlackBars)
{
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++) backBuffer[i] = 0xFF000000u | (uint32_t)i * 2654435761u >> 8;
    // 800 x 600 itself, and 800 x 600 centred in a wider and a taller area (no scaling either).
    struct Case {
        int w, h, x0, y0;
    } cases[] = {{800, 600, 0, 0}, {1000, 600, 100, 0}, {800, 640, 0, 20}};
    for (const Case& c : cases) {
        int pitch = c.w + 3;  // rows padded, as a window surface's may be
        std::vector<uint32_t> out = Garbage(pitch, c.h);
        ASSERT_EQ(ScaleScreenInto(backBuffer, out.data(), c.w, c.h, pitch), 0);
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                int sx = x - c.x0, sy = y - c.y0;
                bool on = sx >= 0 && sx < SCREEN_WIDTH && sy >= 0 && sy < SCREEN_HEIGHT;
                uint32_t expected = on ? backBuffer[sy * SCREEN_WIDTH + sx] : 0;
                ASSERT_EQ(out[(size_t)y * pitch + x], expected) << c.w << "x" << c.h << " at " << x << "," << y;
            }
        EXPECT_EQ(out[(size_t)c.w], 0x12345678u) << "the padding is not the window's";
    }
    uint32_t one = 0;
    EXPECT_EQ(ScaleScreenInto(backBuffer, &one, 0, 600, 0), -1);
    EXPECT_EQ(ScaleScreenInto(backBuffer, &one, 800, 600, 799), -1);
}

TEST(WindowScaling, EnlargedScreenIsBilinearAtPixelCentres)
{
    // Black and blue columns in turn; at twice the size destination column 1 lies a quarter of the way
    // from source column 0 to 1, column 2 three quarters; the edges hold the edge pixels.
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) backBuffer[y * SCREEN_WIDTH + x] = x % 2 ? 0xFF0000FFu : 0xFF000000u;
    std::vector<uint32_t> out = Garbage(1600, 1200);
    ASSERT_EQ(ScaleScreenInto(backBuffer, out.data(), 1600, 1200, 1600), 0);
    for (int y : {0, 1, 2, 600, 1199}) {
        const uint32_t* row = &out[(size_t)y * 1600];
        EXPECT_EQ(row[0], 0xFF000000u);
        EXPECT_EQ(row[1], 0xFF00003Fu);  // 255 * 64 / 256
        EXPECT_EQ(row[2], 0xFF0000BFu);  // 255 * 192 / 256
        EXPECT_EQ(row[1599], 0xFF0000FFu);
    }
    // Rows alike: a white top half over a black one blends across the seam only.
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++) backBuffer[i] = i < SCREEN_WIDTH * 300 ? 0xFFFFFFFFu : 0xFF000000u;
    ASSERT_EQ(ScaleScreenInto(backBuffer, out.data(), 1600, 1200, 1600), 0);
    EXPECT_EQ(out[(size_t)598 * 1600 + 7], 0xFFFFFFFFu);
    EXPECT_EQ(out[(size_t)599 * 1600 + 7], 0xFFBFBFBFu);
    EXPECT_EQ(out[(size_t)600 * 1600 + 7], 0xFF3F3F3Fu);
    EXPECT_EQ(out[(size_t)601 * 1600 + 7], 0xFF000000u);
}

// The picture is drawn exactly where the mouse mapping finds it: along the middle row and column of
// each window, a pixel is part of the picture (not a black bar) when the mapping says it lies on it.
TEST(WindowScaling, DrawnPictureMatchesTheMouseMapping)
{
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++) backBuffer[i] = 0xFFFFFFFFu;
    const int SIZES[][2] = {{1280, 720}, {1920, 1080}, {1000, 1000}, {801, 600}, {640, 480}, {200, 150}, {3840, 2160}};
    for (auto& size : SIZES) {
        int w = size[0], h = size[1], sx, sy;
        std::vector<uint32_t> out = Garbage(w, h);
        ASSERT_EQ(ScaleScreenInto(backBuffer, out.data(), w, h, w), 0);
        for (int x = 0; x < w; x++)
            ASSERT_EQ(out[(size_t)(h / 2) * w + x] != 0, MapWindowToScreen(w, h, x, h / 2, &sx, &sy) == 1)
                << w << "x" << h << " at " << x;
        for (int y = 0; y < h; y++)
            ASSERT_EQ(out[(size_t)y * w + w / 2] != 0, MapWindowToScreen(w, h, w / 2, y, &sx, &sy) == 1)
                << w << "x" << h << " at row " << y;
    }
}

// A plain bilinear scale, pixel by pixel, in the same fixed point as the scaler: the banded,
// threaded and vectorised scaler must give exactly these bytes.
std::vector<uint32_t> PlainScale(const uint32_t* screen, int w, int h, int pitch)
{
    ScreenViewport v = ComputeViewport(w, h);
    auto tap = [](int src, int dst, int d, int* i, int* weight) {
        long long step = ((long long)src << 16) / dst, p = step / 2 - 32768 + step * d;
        if (p < 0) p = 0;
        *i = (int)(p >> 16);
        *weight = (int)((p & 0xFFFF) >> 8);
        if (*i >= src - 1) *i = src - 1, *weight = 0;
    };
    auto mix = [](uint32_t a, uint32_t b, int wt) {
        uint32_t out = 0;
        for (int c = 0; c < 32; c += 8)
            out |= ((((a >> c) & 255) * (256 - wt) + ((b >> c) & 255) * wt) >> 8) << c;
        return out;
    };
    std::vector<uint32_t> out((size_t)pitch * h, 0x12345678u);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t& o = out[(size_t)y * pitch + x];
            int dx = x - v.x, dy = y - v.y;
            if (dx < 0 || dy < 0 || dx >= v.w || dy >= v.h) {
                o = 0;
                continue;
            }
            int sx, wx, sy, wy;
            tap(SCREEN_WIDTH, v.w, dx, &sx, &wx);
            tap(SCREEN_HEIGHT, v.h, dy, &sy, &wy);
            const uint32_t* r0 = screen + sy * SCREEN_WIDTH;
            const uint32_t* r1 = screen + (wy ? sy + 1 : sy) * SCREEN_WIDTH;
            int nx = wx ? sx + 1 : sx;
            o = mix(mix(r0[sx], r0[nx], wx), mix(r1[sx], r1[nx], wx), wy);
        }
    return out;
}

void Noise(uint32_t seed, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            seed = seed * 1664525u + 1013904223u;
            backBuffer[y * SCREEN_WIDTH + x] = 0xFF000000u | seed >> 8;
        }
}

// After any sequence of partial updates the window's pixels are a whole scale of the current
// frame, and so is what the display was sent (the returned rectangles copied over the first frame).
TEST(WindowPresenting, PartialUpdatesEqualAWholeScale)
{
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step STEPS[] = {
        {"no change", [] {}},
        {"top left pixel", [] { backBuffer[0] ^= 0xFFFFFFu; }},
        {"bottom right pixel", [] { backBuffer[SCREEN_WIDTH * SCREEN_HEIGHT - 1] ^= 0x808080u; }},
        {"the first pixel of a tile", [] { backBuffer[16 * SCREEN_WIDTH + 32] ^= 0xFF00FFu; }},
        {"the last pixel of a tile", [] { backBuffer[47 * SCREEN_WIDTH + 95] ^= 0x00FF00u; }},
        {"pixels each side of a tile edge", [] { Noise(7, 31, 15, 33, 17); }},
        {"a corner", [] { Noise(11, 760, 0, 800, 40); }},
        {"a narrow tile row over a wide one", [] {
             Noise(31, 320, 192, 352, 208);
             Noise(37, 320, 208, 384, 224);
         }},
        {"the letterbox's left edge", [] { Noise(13, 0, 100, 1, 300); }},
        {"the letterbox's bottom edge", [] { Noise(17, 200, 599, 600, 600); }},
        {"more tiles apart than rectangles", [] {
             for (int y = 0; y < SCREEN_HEIGHT; y += 16)
                 for (int x = (y / 16) % 2 * 32; x < SCREEN_WIDTH; x += 64) backBuffer[y * SCREEN_WIDTH + x] ^= 0x10101u;
         }},
        {"a text line", [] { Noise(19, 80, 500, 420, 520); }},
        {"the whole screen", [] { Noise(23, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT); }},
        {"half the screen", [] { Noise(29, 0, 0, SCREEN_WIDTH, 320); }},
    };
    const int SIZES[][2] = {{800, 600},  {1920, 1080}, {1280, 720}, {1024, 768}, {801, 601},
                            {1000, 500}, {500, 1000},  {200, 150},  {3840, 2160}};
    for (auto& size : SIZES) {
        const int w = size[0], h = size[1], pitch = w + 3;
        Noise(3, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        std::vector<uint32_t> window = Garbage(pitch, h);
        WindowRect rects[MAX_PRESENT_RECTS];
        PresentForget();
        ASSERT_EQ(PresentScreenChanges(backBuffer, window.data(), w, h, pitch, 0, 0, rects), 1);
        EXPECT_TRUE(rects[0].x == 0 && rects[0].y == 0 && rects[0].w == w && rects[0].h == h);
        std::vector<uint32_t> shown = window;
        for (const Step& step : STEPS) {
            step.change();
            int count = PresentScreenChanges(backBuffer, window.data(), w, h, pitch, 0, 0, rects);
            ASSERT_GE(count, 0);
            if (!strcmp(step.what, "no change")) {
                EXPECT_EQ(count, 0);
            }
            for (int i = 0; i < count; i++) {
                const WindowRect& r = rects[i];
                ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h)
                    << w << "x" << h << " " << step.what;
                for (int y = r.y; y < r.y + r.h; y++)
                    memcpy(&shown[(size_t)y * pitch + r.x], &window[(size_t)y * pitch + r.x], (size_t)r.w * 4);
            }
            std::vector<uint32_t> expected = PlainScale(backBuffer, w, h, pitch);
            ASSERT_TRUE(window == expected) << w << "x" << h << " window after " << step.what;
            ASSERT_TRUE(shown == expected) << w << "x" << h << " sent after " << step.what;
        }
        // A forced whole frame sends the window whole, bars too.
        std::vector<uint32_t> spoilt = Garbage(pitch, h);
        ASSERT_EQ(PresentScreenChanges(backBuffer, spoilt.data(), w, h, pitch, 1, 0, rects), 1);
        ASSERT_TRUE(spoilt == PlainScale(backBuffer, w, h, pitch)) << w << "x" << h << " forced whole frame";
    }
}

// The bars beside (or above and below) a scaled screen, and what lies outside the window, take no
// press: a click there never reaches the game. A press made on the picture is released anywhere.
TEST_F(PlatformTest, PressesOffThePictureAreNoClicks)
{
    int x = 0, y = 0;
    ApplyMouseEvent(1280, 720, 1250, 522, 0, MOUSE_MOVED);
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 908);
    EXPECT_EQ(y, 435);
    const struct {
        int w, h, wx, wy, button;
    } offPicture[] = {
        {1280, 720, 1250, 522, SDL_BUTTON_LEFT}, {1280, 720, 20, 300, SDL_BUTTON_RIGHT},
        {800, 800, 400, 50, SDL_BUTTON_LEFT},    {800, 600, 900, 300, SDL_BUTTON_LEFT},
    };
    for (auto c : offPicture) {
        ApplyMouseEvent(c.w, c.h, c.wx, c.wy, c.button, MOUSE_PRESSED);
        EXPECT_EQ(GetMouseButtons(), 0) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
        ApplyMouseEvent(c.w, c.h, c.wx, c.wy, c.button, MOUSE_RELEASED);
    }
    ApplyMouseEvent(1280, 720, 640, 360, SDL_BUTTON_LEFT, MOUSE_PRESSED);
    EXPECT_EQ(GetMouseButtons(), MouseLeft);
    ApplyMouseEvent(1280, 720, 1250, 360, 0, MOUSE_MOVED);  // dragged onto the bar: still held
    ApplyMouseEvent(1280, 720, 1250, 360, SDL_BUTTON_RIGHT, MOUSE_PRESSED);
    EXPECT_EQ(GetMouseButtons(), MouseLeft);
    ApplyMouseEvent(1280, 720, 1250, 360, SDL_BUTTON_LEFT, MOUSE_RELEASED);
    PumpWindowMessages();  // (a press and release within one frame read as held for that frame)
    EXPECT_EQ(GetMouseButtons(), 0);
}

TEST(WindowInput, KeysHaveTheirDirectInputNames)
{
    const int cases[][2] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL}, {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
        {SDL_SCANCODE_SPACE, DIK_SPACE},   {SDL_SCANCODE_RETURN, DIK_RETURN},  {SDL_SCANCODE_Q, DIK_Q},
        {SDL_SCANCODE_I, DIK_I},           {SDL_SCANCODE_A, 0x1E},             {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_P, 0x19},            {SDL_SCANCODE_1, 0x02},             {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_F10, 0x44},          {SDL_SCANCODE_UP, 0xC8},            {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (auto& c : cases) EXPECT_EQ(DikFromSdlScancode(c[0]), c[1]) << SDL_GetScancodeName((SDL_Scancode)c[0]);
}

TEST_F(PlatformTest, TestDriveInputAndClose)
{
    TestDriveSetMouse(-20, 650);
    TestDriveSetButtons(MouseLeft | MouseRight | 64);
    TestDriveSetKey(DIK_LCONTROL, 1);
    TestDriveSetKey(999, 1);
    int x = 0, y = 0;
    EXPECT_EQ(GetMousePosition(&x, &y), 0);
    EXPECT_EQ(x, -20);
    EXPECT_EQ(y, 650);
    EXPECT_EQ(GetMouseButtons(), MouseLeft | MouseRight);
    EXPECT_EQ(IsKeyDown(DIK_LCONTROL), 1);
    EXPECT_EQ(IsKeyDown(DIK_RCONTROL), 0);
    EXPECT_EQ(IsKeyDown(999), 0);
    EXPECT_EQ(IsKeyDown(-1), 0);

    // Window events do not move the scripted input.
    SDL_Event click;
    SDL_zero(click);
    click.type = SDL_MOUSEBUTTONUP;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&click);
    EXPECT_EQ(PumpWindowMessages(), 0);
    EXPECT_EQ(GetMouseButtons(), MouseLeft | MouseRight);

    TestDriveCloseWindow();
    EXPECT_NE(PumpWindowMessages(), 0);
    EXPECT_NE(PumpWindowMessages(), 0);  // and stays closed
}

TEST_F(PlatformTest, SettingsBeforeAndAfterTheStart)
{
    EXPECT_EQ(SetScreenMode(800, 600, 32, 60), 0);
    EXPECT_EQ(SetScreenMode(640, 480, 16, 60), -1);
    EXPECT_EQ(SetDrawTarget(BackBuffer), 0);
    EXPECT_EQ(SetDrawTarget(5), -1);
    EXPECT_EQ(ChangeWindowMode(1), 0);
    EXPECT_EQ(ChangeWindowMode(1), 0);
    EXPECT_EQ(ChangeWindowMode(0), 0);
    EXPECT_EQ(SetMouseCursorVisible(1), 0);
    EXPECT_EQ(SetWindowCaption("\x83\x6C\x83\x8A\x83\x54\x82\xCC\x97\xB7\x98\x48"), 0);
    EXPECT_EQ(SetDefaultFontSize(20), 0);
    EXPECT_EQ(GetColorValue(300, 128, -4), 0xFF8000u);

    int hookCalls = 0, lastFrame = 0;
    struct Seen {
        int* calls;
        int* last;
    } seen = {&hookCalls, &lastFrame};
    TestDriveSetFrameHook(
        [](int frame, void* user) {
            Seen* s = (Seen*)user;
            (*s->calls)++;
            *s->last = frame;
        },
        &seen);
    for (int i = 0; i < 5; i++) EXPECT_EQ(PresentFrame(), 0);
    EXPECT_EQ(hookCalls, 5);
    EXPECT_EQ(lastFrame, 5);
    EXPECT_EQ(TestDrivePresentedFrames(), 5);
}
