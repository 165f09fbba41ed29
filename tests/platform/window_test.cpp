// The window's scaling, the scaled picture and mouse mapping, key names, test-drive input and the closed window.
#include <SDL.h>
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
