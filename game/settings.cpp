// The settings screen: the player's six settings in five rows over the dimmed title picture.
// Every change applies at once and is written to the save file at once; there is no cancel.
#include "scenes.h"
#include "state.h"
#include "layouts.h"
#include "entry.h"
#include "scene_machine.h"
#include "reader.h"
#include "../assets/asset_loader.h"
#include "../assets/savefile.h"

// Hover ids of the settings controls, 1 to 10, chosen so they never equal HOVER_NONE (-1) or
// HOVER_BACK (20). The three right-click ids are consecutive, so adding an offset of 0 to 2 to
// HOVER_RCLICK_HIDE picks one option.
enum {
    HOVER_SPEED_SLOW = 1, HOVER_SPEED_FAST = 2, HOVER_SKIP_UNREAD = 3, HOVER_RCLICK_HIDE = 4,
    HOVER_RCLICK_SKIP = 5, HOVER_RCLICK_MENU = 6, HOVER_WINDOW_MODE = 7, HOVER_VOLUME_DOWN = 8,
    HOVER_VOLUME_UP = 9, HOVER_BGM_SWITCH = 10
};
// The volume runs from 0 to 100 in steps of 10. From the start value of 30, three clicks on the
// quieter control reach 0 and seven clicks on the louder control reach 100.
enum { BGM_VOLUME_MAX = 100, BGM_VOLUME_STEP = 10 };

// Indices into settingsRects.
enum {
    // The three right-click option rectangles are consecutive and in the same order as
    // RCLICK_HIDE_WINDOW, RCLICK_SKIP and RCLICK_SYSTEM_MENU. That lets RECT_RCLICK_HIDE plus the
    // setting's value find the chosen option.
    RECT_WINDOW_LABEL = 0, RECT_WINDOW_MODE = 1, RECT_SPEED_LABEL = 2, RECT_SPEED_SLOW = 3,
    RECT_SPEED_BAR = 4, RECT_SPEED_FAST = 5, RECT_SKIP_LABEL = 6, RECT_SKIP_UNREAD = 7,
    RECT_MUSIC_LABEL = 8, RECT_VOLUME_BAR = 9, RECT_VOLUME_DOWN = 10, RECT_VOLUME_UP = 11,
    RECT_BGM_SWITCH = 12, RECT_RCLICK_LABEL = 13, RECT_RCLICK_HIDE = 14, RECT_RCLICK_SKIP = 15,
    RECT_RCLICK_MENU = 16
};

// The literals are split after some hex escapes because a following letter such as E, b or f would
// otherwise be read as part of the escape.
static const char WINDOW_LABEL[] = "\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x83\x82\x81[\x83h";  // ウィンドウモード
static const char SPEED_LABEL[] = "\x83\x81\x83" "b\x83Z\x81[\x83W\x83X\x83s\x81[\x83h";      // メッセージスピード
static const char SKIP_LABEL[] = "\x96\xa2\x93\xc7\x83X\x83L\x83" "b\x83v";                   // 未読スキップ
static const char MUSIC_LABEL[] = "BGM\x89\xb9\x97\xca";                                       // BGM音量
static const char RCLICK_LABEL[] = "\x89" "E\x83N\x83\x8a\x83" "b\x83N\x90\xdd\x92\xe8";       // 右クリック設定
static const char ON_TEXT[] = "ON";
static const char OFF_TEXT[] = "OFF";
static const char SLOW_TEXT[] = "SLOW";
static const char FAST_TEXT[] = "FAST";
static const char QUIETER_TEXT[] = "\x8f\xac";  // 小
static const char LOUDER_TEXT[] = "\x91\xe5";   // 大
// The order matches the option rectangles and the RCLICK values, so text i belongs to rectangle
// RECT_RCLICK_HIDE + i.
static const char* const RCLICK_OPTION_TEXTS[3] = {
    "\x83\x81\x83" "b\x83Z\x81[\x83W\x98g\x82\xf0\x8f\xc1\x82\xb7",  // メッセージ枠を消す
    "\x83X\x83L\x83" "b\x83v",                                      // スキップ
    "\x83\x81\x83j\x83\x85\x81[\x95\x5c\x8e\xa6",                   // メニュー表示
};
// Drawn 30 pixels to the left of the option that is currently chosen.
static const char MARKER_TEXT[] = "\x81\xa8";  // →

static const char* OnOff(int on)
{
    // Only exactly 1 shows ON; any other value, such as 2, shows OFF.
    return on == 1 ? ON_TEXT : OFF_TEXT;
}

static void DrawRowStrip(int rect)
{
    int x = settingsRects[rect][0], y = settingsRects[rect][1];
    // The strip starts 20 pixels left of and 10 pixels above the rectangle's corner, is 40 pixels
    // tall and always ends at x = 750. It is added at strength 128, so it lightens whatever is
    // beneath it.
    DrawTintedRect(x - 20, y - 10, 750, y + 30, 60, 60, 60, BlendAdd, 128);
}

static void DrawRowLabel(int rect, const char* text)
{
    DrawRowStrip(rect);
    DrawShadowedText(settingsRects[rect][0], settingsRects[rect][1], text, 255, 255, 255);
}

// Controls are plain text: red under the mouse, dark blue otherwise.
static void DrawControl(int rect, const char* text, int hover)
{
    // hoverId still holds the previous frame's hit test, because the screen is drawn before
    // HitTestSettings runs.
    ColorValue colour = hoverId == hover ? GetColorValue(255, 0, 0) : GetColorValue(0, 0, 150);
    DrawTextAt(settingsRects[rect][0], settingsRects[rect][1], text, colour, 0);
}

// Red and long at speed 0 (a line at once), blue and one pixel wide at the slowest speed.
static void DrawSpeedBar()
{
    int x = settingsRects[RECT_SPEED_BAR][0], y = settingsRects[RECT_SPEED_BAR][1];
    // A higher messageSpeed is slower, so steps counts down toward the slow end.
    int steps = MESSAGE_SPEED_MAX - messageSpeed;
    SetDrawBrightness(steps * 50, 70, 255 - steps * 50);
    // The bar is steps * 28 + 1 pixels wide; for example, steps = 3 gives 85 pixels. Red rises by
    // 50 per step and blue falls by 50 per step.
    DrawImageStretched(x - 50, y - 2, x + steps * 28 - 49, y + 20, effectImage, 1);
    // Resets the brightness so that texts and pictures drawn later are not tinted.
    SetDrawBrightness(255, 255, 255);
}

// Grey at its current length while the music switch is off.
static void DrawVolumeBar()
{
    int x = settingsRects[RECT_VOLUME_BAR][0], y = settingsRects[RECT_VOLUME_BAR][1];
    int v = bgmVolume;
    if (bgmOn == 1)
        SetDrawBrightness(v * 255 / 100, 120, 255 - v * 255 / 100);
    else
        SetDrawBrightness(70, 70, 70);
    // The bar is v * 162 / 100 + 1 pixels wide. At the default of 30 it is 49 pixels wide with red
    // 76 and blue 179; at 100 it is 163 pixels wide.
    DrawImageStretched(x - 50, y - 2, x + v * 162 / 100 - 49, y + 20, effectImage, 1);
    SetDrawBrightness(255, 255, 255);
}

static void DrawRightClickOptions()
{
    for (int i = 0; i < 3; i++) {
        int rect = RECT_RCLICK_HIDE + i;
        // The first option lies on the row's strip; the other two have strips of their own.
        if (i > 0) {
            int x = settingsRects[rect][0], y = settingsRects[rect][1];
            // This strip starts 40 pixels left of the option, not 20, which leaves room for the
            // marker.
            DrawTintedRect(x - 40, y - 10, 750, y + 30, 60, 60, 60, BlendAdd, 128);
        }
        DrawControl(rect, RCLICK_OPTION_TEXTS[i], HOVER_RCLICK_HIDE + i);
    }
    // An out-of-range value draws no marker and so never indexes a rectangle outside the three
    // options.
    if (rightClickAction >= RCLICK_HIDE_WINDOW && rightClickAction <= RCLICK_SYSTEM_MENU) {
        const int* option = settingsRects[RECT_RCLICK_HIDE + rightClickAction];
        DrawTextAt(option[0] - 30, option[1], MARKER_TEXT, GetColorValue(155, 0, 0), 0);
    }
}

static void DrawSettingsScreen()
{
    ClearDrawTarget();
    DrawMenuBackdrop();
    // A dark panel blended over the backdrop at opacity 128; the row strips are added on top of
    // it.
    DrawTintedRect(20, 30, 780, 490, 60, 60, 60, BlendAlpha, 128);

    DrawRowLabel(RECT_WINDOW_LABEL, WINDOW_LABEL);
    DrawControl(RECT_WINDOW_MODE, OnOff(windowMode), HOVER_WINDOW_MODE);

    DrawRowLabel(RECT_SPEED_LABEL, SPEED_LABEL);
    DrawControl(RECT_SPEED_SLOW, SLOW_TEXT, HOVER_SPEED_SLOW);
    DrawControl(RECT_SPEED_FAST, FAST_TEXT, HOVER_SPEED_FAST);
    DrawSpeedBar();

    DrawRowLabel(RECT_SKIP_LABEL, SKIP_LABEL);
    DrawControl(RECT_SKIP_UNREAD, OnOff(skipUnread), HOVER_SKIP_UNREAD);

    DrawRowLabel(RECT_MUSIC_LABEL, MUSIC_LABEL);
    DrawControl(RECT_VOLUME_DOWN, QUIETER_TEXT, HOVER_VOLUME_DOWN);
    DrawControl(RECT_VOLUME_UP, LOUDER_TEXT, HOVER_VOLUME_UP);
    DrawVolumeBar();
    DrawControl(RECT_BGM_SWITCH, OnOff(bgmOn), HOVER_BGM_SWITCH);

    DrawRowLabel(RECT_RCLICK_LABEL, RCLICK_LABEL);
    DrawRightClickOptions();

    DrawBackButton();
}

static void HitTestSettings()
{
    // Later hits overwrite earlier ones, so where rectangles overlap, the volume controls, the
    // music switch and the back button (tested afterward) win over this table.
    static const struct { int rect, hover; } CONTROLS[] = {
        { RECT_SPEED_SLOW, HOVER_SPEED_SLOW }, { RECT_SPEED_FAST, HOVER_SPEED_FAST },
        { RECT_SKIP_UNREAD, HOVER_SKIP_UNREAD }, { RECT_RCLICK_HIDE, HOVER_RCLICK_HIDE },
        { RECT_RCLICK_SKIP, HOVER_RCLICK_SKIP }, { RECT_RCLICK_MENU, HOVER_RCLICK_MENU },
        { RECT_WINDOW_MODE, HOVER_WINDOW_MODE },
    };
    // Cleared every frame so that moving off a control removes both its highlight and its click.
    hoverId = HOVER_NONE;
    for (const auto& c : CONTROLS)
        if (HitTestRect(settingsRects[c.rect]))
            hoverId = c.hover;
    // With the music switched off the volume cannot be changed.
    if (bgmOn == 1) {
        // These are skipped while the music is off, so the volume controls stay blue and clicks on
        // them reach the default case of ActOnControl.
        if (HitTestRect(settingsRects[RECT_VOLUME_DOWN]))
            hoverId = HOVER_VOLUME_DOWN;
        if (HitTestRect(settingsRects[RECT_VOLUME_UP]))
            hoverId = HOVER_VOLUME_UP;
    }
    if (HitTestRect(settingsRects[RECT_BGM_SWITCH]))
        hoverId = HOVER_BGM_SWITCH;
    if (HitTestRect(backButtonRect))
        hoverId = HOVER_BACK;
}

static void ChangeVolume(int step)
{
    bgmVolume += step;
    // Clamps after the step, so a click on the louder control at 100 gives 110 and then 100.
    if (bgmVolume < 0)
        bgmVolume = 0;
    if (bgmVolume > BGM_VOLUME_MAX)
        bgmVolume = BGM_VOLUME_MAX;
    // A sound that is playing changes its loudness at once.
    ApplySoundVolumes();
}

// Every control writes the save file, also when its value was already at a limit;
// none of them starts the click cooldown.
static void ActOnControl()
{
    switch (hoverId) {
    case HOVER_SPEED_SLOW:
        // SLOW raises the value and FAST lowers it; each is limited to the range 0 to
        // MESSAGE_SPEED_MAX.
        if (++messageSpeed > MESSAGE_SPEED_MAX)
            messageSpeed = MESSAGE_SPEED_MAX;
        break;
    case HOVER_SPEED_FAST:
        if (--messageSpeed < 0)
            messageSpeed = 0;
        break;
    case HOVER_SKIP_UNREAD:
        skipUnread = skipUnread == 1 ? 0 : 1;
        break;
    case HOVER_RCLICK_HIDE:
    case HOVER_RCLICK_SKIP:
    case HOVER_RCLICK_MENU:
        // Maps hover 4, 5 or 6 to 0, 1 or 2; for example, HOVER_RCLICK_MENU gives 0 + (6 - 4) =
        // RCLICK_SYSTEM_MENU.
        rightClickAction = RCLICK_HIDE_WINDOW + (hoverId - HOVER_RCLICK_HIDE);
        break;
    case HOVER_WINDOW_MODE:
        // The switch reloads every picture inside this frame; the screen goes on in the new mode.
        if (windowMode == 1) {
            EnterFullScreenMode();
            windowMode = 0;
        } else {
            EnterWindowedMode();
            windowMode = 1;
        }
        break;
    case HOVER_VOLUME_DOWN:
        ChangeVolume(-BGM_VOLUME_STEP);
        break;
    case HOVER_VOLUME_UP:
        ChangeVolume(BGM_VOLUME_STEP);
        break;
    case HOVER_BGM_SWITCH:
        bgmOn = bgmOn == 1 ? 0 : 1;
        // Called after the flip so the new on or off state takes effect on what is playing.
        ApplySoundVolumes();
        break;
    default:
        // Returns before the save, so a click on empty space (HOVER_NONE) writes nothing.
        return;
    }
    SaveSystemData(0);
}

static void LeaveSettings()
{
    RunToLeave(SCENE_SETTINGS, ReturnScene(), 0);
    // Unlike ActOnControl, leaving starts the click cooldown, so the screen that is returned to
    // waits clickCooldownLength frames before reading clicks.
    clickCooldown = clickCooldownLength;
}

int SettingsScene()
{
    // The phase flags are tested in the order enter, run, leave within one call. When an earlier
    // block sets a later flag, that later block also runs in the same frame.
    if (scenePhase[SCENE_SETTINGS][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_SETTINGS, PHASE_ENTER, 1);
        EnterToRun(SCENE_SETTINGS);
    }
    if (scenePhase[SCENE_SETTINGS][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_SETTINGS, PHASE_RUN, 1);
        DrawSettingsScreen();
        HitTestSettings();
        // A left release on the back button and a right release both leave; any other left release
        // goes to ActOnControl.
        if (clickCooldown == 0) {
            if (IsReleaseClick()) {
                if (hoverId == HOVER_BACK)
                    LeaveSettings();
                else
                    ActOnControl();
            }
            if (IsRightRelease())
                LeaveSettings();
        }
    }
    if (scenePhase[SCENE_SETTINGS][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_SETTINGS, PHASE_LEAVE, 1);
        FinishLeave(SCENE_SETTINGS);
    }
    // The result is always 0; unlike the title and the system menu, this screen never ends the
    // program.
    return 0;
}
