// The window's scaling and mouse mapping, key names, test-drive input and the closed window.
#include <SDL.h>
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
