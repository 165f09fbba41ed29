// The scene protocol, the input rules and the drawing recipes shared by every screen.
#include "scene_machine.h"
#include "../platform/input.h"
#include "../assets/asset_loader.h"

#include <limits.h>
#include <math.h>

ImageHandle captureImage;

// ---- Scene protocol ----

// The eleven scenes that have a block; 6 and 12..19 are rows of the tables that name no scene.
static int IsSceneNumber(int scene)
{
    switch (scene) {
    case SCENE_TITLE: case SCENE_LOAD: case SCENE_SAVE: case SCENE_SETTINGS: case SCENE_READER:
    case SCENE_HUB: case SCENE_CG_GALLERY: case SCENE_REPLAY_GALLERY: case SCENE_BOOT:
    case SCENE_SYSTEM_MENU: case SCENE_FLAG_EDITOR:
        return 1;
    default:
        return 0;
    }
}

void BeginPhaseFrame(int scene, int phase, int resetSubState)
{
    if (phaseEntered[scene][phase])
        return;
    frameCount = 0;
    if (resetSubState)
        subState = 0;
    phaseEntered[scene][phase] = 1;
}

void EnterToRun(int scene)
{
    scenePhase[scene][PHASE_ENTER] = 0;
    scenePhase[scene][PHASE_RUN] = 1;
}

void RunToLeave(int scene, int target, int setReturnScene)
{
    scenePhase[scene][PHASE_RUN] = 0;
    scenePhase[scene][PHASE_LEAVE] = 1;
    nextScene = target;
    if (setReturnScene)
        sceneArgs[0] = scene;
}

void FinishLeave(int scene)
{
    scenePhase[scene][PHASE_LEAVE] = 0;
    // nextScene can come from a save file; a number that names no scene falls back to the title.
    if (!IsSceneNumber(nextScene))
        nextScene = SCENE_TITLE;
    scenePhase[nextScene][PHASE_ENTER] = 1;
    phaseEntered[scene][PHASE_ENTER] = 0;
    phaseEntered[scene][PHASE_RUN] = 0;
    phaseEntered[scene][PHASE_LEAVE] = 0;
}

int ReturnScene()
{
    return sceneArgs[0] == SCENE_REPLAY_GALLERY ? sceneArgs[1] : sceneArgs[0];
}

// ---- Input ----

void ReadMouseState()
{
    GetMousePosition(&mouseX, &mouseY);
    leftWasDown = leftDown;
    if (GetMouseButtons() & MouseLeft) {
        leftDown = 1;
        leftHeldFrames += 1;
    } else {
        leftDown = 0;
        leftHeldFrames = 0;
    }
    rightWasDown = rightDown;
    if (GetMouseButtons() & MouseRight) {
        rightDown = 1;
        rightHeldFrames += 1;
    } else {
        rightDown = 0;
        rightHeldFrames = 0;
    }
}

int IsReleaseClick()
{
    return clickCooldown == 0 && leftWasDown == 1 && leftDown == 0;
}

int IsPressClick()
{
    return clickCooldown == 0 && leftDown == 1 && leftHeldFrames < CLICK_HOLD_LIMIT;
}

int IsRightPress()
{
    return rightDown == 1 && rightWasDown == 0;
}

int IsRightRelease()
{
    return rightDown == 0 && rightWasDown == 1;
}

// Only the part of an element on the screen can be hovered: the title's items reach past its right
// edge, and a pointer over the bars beside a scaled screen (or outside the window) lies there.
int HitTest(int x, int y, int w, int h)
{
    if (mouseX < 0 || mouseX >= screenWidth || mouseY < 0 || mouseY >= screenHeight)
        return 0;
    return x < mouseX && mouseX < x + w && y < mouseY && mouseY < y + h;
}

int HitTestRect(const int rect[4])
{
    return HitTest(rect[0], rect[1], rect[2], rect[3]);
}

// ---- Drawing recipes ----

int TruncateToInt(double value)
{
    // The conversion truncates toward zero; values beyond int (or NaN) would be undefined.
    if (!(value > (double)INT_MIN - 1.0))
        return value != value ? 0 : INT_MIN;
    if (!(value < (double)INT_MAX + 1.0))
        return INT_MAX;
    return (int)value;
}

static double Radians(double degrees)
{
    return degrees * 3.14159 * (1.0 / 180.0);
}

int HoverPulse()
{
    return TruncateToInt(sin(Radians(4.0 * frameCount)) * 45 + 205);
}

void GlowState(int g, int* green, int* blue, int* strength)
{
    double s = sin(Radians(g));
    *green = TruncateToInt(s * 120 + 120);
    *blue = TruncateToInt(sin(Radians(2.0 * g)) * 120 + 120);
    *strength = TruncateToInt(s * 40 + 70);
}

void ApplyGlow(int g)
{
    int green, blue, strength;
    GlowState(g, &green, &blue, &strength);
    SetDrawBrightness(255, green, blue);
    SetBlendMode(BlendAdd, strength);
}

void RestoreDrawState()
{
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
}

void DrawPicture(int x, int y, ImageHandle image)
{
    DrawRotatedImage(x, y, 0, 0, drawScale, 0.0, image, 1, 0);
}

void DrawTintedRect(int x1, int y1, int x2, int y2, int r, int g, int b, int blendMode, int blendParam)
{
    SetDrawBrightness(r, g, b);
    if (blendMode != BlendNone)
        SetBlendMode(blendMode, blendParam);
    DrawImageStretched(x1, y1, x2, y2, effectImage, 1);
    SetDrawBrightness(255, 255, 255);
    if (blendMode != BlendNone)
        SetBlendMode(BlendNone, 0);
}

void DrawShadowedText(int x, int y, const char* sjisText, int r, int g, int b)
{
    DrawTextAt(x + 1, y + 1, sjisText, GetColorValue(0, 0, 0), 0);
    DrawTextAt(x, y, sjisText, GetColorValue(r, g, b), 0);
}

void DrawMenuBackdrop()
{
    SetDrawBrightness(20, 20, 20);
    DrawRotatedImage(0, 0, 0, 0, 1.0, 0.0, titleBgImage, 1, 0);
    SetDrawBrightness(255, 255, 255);
}

void DrawBackButton()
{
    if (hoverId == HOVER_BACK) {
        int v = HoverPulse();
        SetDrawBrightness(v, v, 255);
        DrawPicture(backButtonRect[0], backButtonRect[1], backButtonImage);
        SetDrawBrightness(255, 255, 255);
    } else {
        DrawPicture(backButtonRect[0], backButtonRect[1], backButtonImage);
    }
}

void TakeScreenCapture()
{
    // At most one capture picture lives: opening the system menu again must not pile them up.
    if (captureImage > 0)
        ReleaseImage(captureImage);
    captureImage = CreateBlankImage(screenWidth, screenHeight, 0);
    CaptureScreenToImage(0, 0, screenWidth, screenHeight, captureImage, 1);
}

int FadeValue(int t, double k)
{
    return TruncateToInt(t * 255 * k);
}

void DrawGalleryHeading(ImageHandle image, int width)
{
    const int ZOOM_FRAMES = 20;
    int f = frameCount;
    if (f < ZOOM_FRAMES) {
        SetBlendMode(BlendAlpha, 55 + 10 * f);
        DrawImageStretched(2 * f, 480 + 2 * f, 40 + width + 40 - 2 * f, 588 - 2 * f, image, 1);
        SetBlendMode(BlendNone, 0);
    } else {
        DrawImageStretched(40, 520, 40 + width, 548, image, 1);
    }
}
