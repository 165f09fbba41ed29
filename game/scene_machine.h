// The scene protocol, the input rules and the shared drawing recipes that every screen uses.
#pragma once
#include "state.h"
#include "../platform/draw.h"

// Scene protocol.
// First frame of a phase: frameCount := 0, subState := 0 when resetSubState, marks the phase entered.
void BeginPhaseFrame(int scene, int phase, int resetSubState);
void EnterToRun(int scene);                                // the enter phase is done: run from now on
void RunToLeave(int scene, int target, int setReturnScene);  // leave towards target; sceneArgs[0] := scene when asked
void FinishLeave(int scene);                               // starts nextScene's enter phase, clears phaseEntered
int ReturnScene();                                         // sceneArgs[1] while sceneArgs[0] is the replay gallery, else sceneArgs[0]

// Input.
void ReadMouseState();                 // top of every frame: position and the two buttons
int IsReleaseClick();                  // menus: cooldown 0 and the left button came up this frame
int IsPressClick();                    // reader, hub, flag editor: cooldown 0, button down, held < 20 frames
int IsRightPress();                    // right button went down this frame
int IsRightRelease();                  // right button came up this frame
int HitTest(int x, int y, int w, int h);  // strict on all four sides, and only on the 800 x 600 screen
int HitTestRect(const int rect[4]);

// Drawing recipes.
int TruncateToInt(double value);
int HoverPulse();                      // 160..249 from frameCount
void GlowState(int g, int* green, int* blue, int* strength);
void ApplyGlow(int g);                 // brightness and additive blend of the glow for timer g
void RestoreDrawState();               // brightness (255, 255, 255), no blending
void DrawPicture(int x, int y, ImageHandle image);  // top left at (x, y), drawScale
void DrawTintedRect(int x1, int y1, int x2, int y2, int r, int g, int b, int blendMode, int blendParam);
void DrawShadowedText(int x, int y, const char* sjisText, int r, int g, int b);
void DrawMenuBackdrop();               // titleBgImage at brightness 20, then the translucent menu panel is the screen's own
void DrawBackButton();                 // backButtonImage at backButtonRect, pulsing while hovered
void TakeScreenCapture();              // releases the previous capture, then captures this frame
int FadeValue(int t, double k);        // TruncateToInt(t * 255 * k)
// A gallery's heading (the title menu's item picture): it shrinks into place and fades in over
// 20 frames, ending at (40, 520) with the given width, 28 high.
void DrawGalleryHeading(ImageHandle image, int width);

extern int backButtonRect[4];
extern ImageHandle captureImage;
