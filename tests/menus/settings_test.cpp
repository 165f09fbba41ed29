// The settings screen: every control applies at once and writes the save file, the window
// mode goes through the two mode switches, the volume follows the loader's law, the music
// switch gates the volume buttons, the bars and the marker, and the two ways back.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "menu_drive.h"
#include "assets/asset_loader.h"
#include "assets/savefile.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/testdrive.h"
#include "../harness/trace_query.h"

namespace {

// Centres of the controls.
const int WINDOW_X = 430, WINDOW_Y = 70;
const int SLOW_X = 430, SLOW_Y = 130;
const int FAST_X = 630, FAST_Y = 130;
const int SKIP_X = 430, SKIP_Y = 195;
const int DOWN_X = 430, DOWN_Y = 260;
const int UP_X = 630, UP_Y = 260;
const int BGM_X = 700, BGM_Y = 260;
// The index of each row in this array equals the rightClickAction value that clicking it sets: row
// 0 sets 0, row 1 sets 1, row 2 sets 2, as the cases in the first test show.
const int RCLICK_X = 525, RCLICK_Y[3] = { 330, 390, 450 };
const int BACK_X = 540, BACK_Y = 540;

// Offsets of the settings in the save file.
const long WINDOW_AT = 12150, SKIP_AT = 12151, RCLICK_AT = 12152, SPEED_AT = 12256, VOLUME_AT = 12260,
           BGM_AT = 12264;

// Builds a drive that starts directly in the settings scene. The return scene and replay return
// are what the screen later hands back through nextScene and sceneArgs when it is left. Defaults
// make it return to the title.
MenuDrive Settings(int returnScene = SCENE_TITLE, int replayReturn = 0)
{
    MenuDrive d;
    d.scene = SCENE_SETTINGS;
    d.returnScene = returnScene;
    d.replayReturn = replayReturn;
    return d;
}

// Converts a UTF-8 literal so it can be compared with the text the draw trace records. On a
// negative result the function returns "?", which matches no drawn label, so a failed conversion
// shows up as a mismatch rather than a comparison against an unfilled buffer.
std::string Sjis(const char* utf8)
{
    char out[256];
    return Utf8ToSjis(utf8, out, sizeof out) < 0 ? std::string("?") : std::string(out);
}

// The six settings in one fixed order, so a case table can give a whole state as a brace list such
// as { 0, 2, 1, 30, 1, 0 } for window, speed, skip, volume, bgm and rclick.
struct SettingValues {
    int window, speed, skip, volume, bgm, rclick;
};

// Writes a whole state into the globals the screen reads. The window, skip and music fields are
// narrowed to byte because those globals are bytes.
void Apply(const SettingValues& v)
{
    windowMode = (byte)v.window;
    messageSpeed = v.speed;
    skipUnread = (byte)v.skip;
    bgmVolume = v.volume;
    bgmOn = (byte)v.bgm;
    rightClickAction = v.rclick;
}

// Reads the same six globals back in the SettingValues field order, so the result can be compared
// with Same against an expected state.
SettingValues Current()
{
    return { windowMode, messageSpeed, skipUnread, bgmVolume, bgmOn, rightClickAction };
}

// Reads the six settings from the save file at the offsets above: the three switches as single
// bytes and speed, volume and right-click as ints. The field order matches SettingValues, not the
// order of the offsets.
SettingValues FromFile()
{
    return { SaveFileByte(WINDOW_AT), SaveFileInt(SPEED_AT), SaveFileByte(SKIP_AT),
             SaveFileInt(VOLUME_AT), SaveFileByte(BGM_AT), SaveFileInt(RCLICK_AT) };
}

// Field-by-field equality over all six settings.
bool Same(const SettingValues& a, const SettingValues& b)
{
    return a.window == b.window && a.speed == b.speed && a.skip == b.skip && a.volume == b.volume &&
           a.bgm == b.bgm && a.rclick == b.rclick;
}

// Formats a state for failure messages, so a mismatch shows every field rather than only the
// boolean from Same.
std::string Describe(const SettingValues& v)
{
    return "window " + std::to_string(v.window) + " speed " + std::to_string(v.speed) + " skip " +
           std::to_string(v.skip) + " volume " + std::to_string(v.volume) + " bgm " + std::to_string(v.bgm) +
           " rclick " + std::to_string(v.rclick);
}

TEST(SettingsScreen, EveryControlAppliesAtOnceAndWritesTheSaveFile)
{
    // Starting state for most cases: windowed 0, speed 2, skip on, volume 30, music on, right
    // click 0. Each case changes one field from a state like this.
    const SettingValues base = { 0, 2, 1, 30, 1, 0 };
    // Each case gives the state before the click and the state expected after it. SLOW raises
    // speed by one and stops at 5, FAST lowers it and stops at 0, the volume buttons move by 10
    // within 0 to 100, the skip and music switches toggle, and the right-click rows set the value
    // of their index.
    const struct { const char* name; int x, y; SettingValues before, after; } cases[] = {
        { "SLOW", SLOW_X, SLOW_Y, base, { 0, 3, 1, 30, 1, 0 } },
        { "SLOW at 5", SLOW_X, SLOW_Y, { 0, 5, 1, 30, 1, 0 }, { 0, 5, 1, 30, 1, 0 } },
        { "FAST", FAST_X, FAST_Y, base, { 0, 1, 1, 30, 1, 0 } },
        { "FAST at 0", FAST_X, FAST_Y, { 0, 0, 1, 30, 1, 0 }, { 0, 0, 1, 30, 1, 0 } },
        { "skip off", SKIP_X, SKIP_Y, base, { 0, 2, 0, 30, 1, 0 } },
        { "skip on", SKIP_X, SKIP_Y, { 0, 2, 0, 30, 1, 0 }, base },
        { "quieter", DOWN_X, DOWN_Y, base, { 0, 2, 1, 20, 1, 0 } },
        { "quieter at 0", DOWN_X, DOWN_Y, { 0, 2, 1, 0, 1, 0 }, { 0, 2, 1, 0, 1, 0 } },
        { "louder", UP_X, UP_Y, { 0, 2, 1, 90, 1, 0 }, { 0, 2, 1, 100, 1, 0 } },
        { "louder at 100", UP_X, UP_Y, { 0, 2, 1, 100, 1, 0 }, { 0, 2, 1, 100, 1, 0 } },
        { "music off", BGM_X, BGM_Y, base, { 0, 2, 1, 30, 0, 0 } },
        { "music on", BGM_X, BGM_Y, { 0, 2, 1, 30, 0, 0 }, base },
        { "right click skips", RCLICK_X, RCLICK_Y[1], base, { 0, 2, 1, 30, 1, 1 } },
        { "right click menu", RCLICK_X, RCLICK_Y[2], base, { 0, 2, 1, 30, 1, 2 } },
        { "right click hides", RCLICK_X, RCLICK_Y[0], { 0, 2, 1, 30, 1, 2 }, base },
    };
    // Every case runs a fresh drive, so the save file and globals of one case do not carry into
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDrive d = Settings();
        // Four frames, 0 to 3; the click lands in frame 3, the last one observed.
        d.frames = 4;
        d.setup = [&] { Apply(c.before); };
        d.input = [&](int k) { ClickAt(k, 3, c.x, c.y); };
        d.observe = [&](int k) {
            // In frame 2, before the click, the save file must not exist yet. This proves that the
            // file seen in frame 3 was written by the click and not by opening the screen.
            if (k == 2) { EXPECT_EQ(-1, SaveFileSize()); }
            if (k != 3) return;
            EXPECT_TRUE(Same(c.after, Current())) << Describe(Current());
            // Even a click that changes nothing, such as SLOW at 5 or louder at 100, must write
            // the full-size file.
            EXPECT_EQ(SAVE_FILE_SIZE, SaveFileSize()) << "written also at a limit";
            // The file must hold the same values as the globals, so the write happens after the
            // change in the same frame.
            EXPECT_TRUE(Same(c.after, FromFile())) << Describe(FromFile());
            EXPECT_EQ(0, clickCooldown) << "the controls start no cooldown";
            // The screen stays in its run phase after a control click; only the back button and a
            // right release leave it.
            EXPECT_EQ(1, scenePhase[SCENE_SETTINGS][PHASE_RUN]);
        };
        ASSERT_EQ(0, RunMenu(d));
    }
}

// The window switch toggles windowMode and reloads image group 0 and then group 1 inside the
// click's own frame, setting sound volumes as part of that reload.
TEST(SettingsScreen, WindowModeGoesThroughTheModeSwitchesAndReloadsBothGroups)
{
    // Returns to the hub. No cooldown is expected from control clicks, so a second click two
    // frames later must act again.
    MenuDrive d = Settings(SCENE_HUB);
    d.frames = 8;
    d.input = [](int k) {
        ClickAt(k, 3, WINDOW_X, WINDOW_Y);
        ClickAt(k, 5, WINDOW_X, WINDOW_Y);  // the controls start no cooldown
    };
    // The first click switches to mode 1 and the second back to 0. Each time both the global and
    // the save-file byte change in the click frame.
    d.observe = [](int k) {
        if (k == 3) {
            EXPECT_EQ(1, windowMode);
            EXPECT_EQ(1, SaveFileByte(WINDOW_AT));
        }
        if (k == 5) {
            EXPECT_EQ(0, windowMode);
            EXPECT_EQ(0, SaveFileByte(WINDOW_AT));
        }
    };
    ASSERT_EQ(0, RunMenu(d));
    // For each click frame, look for the first load of a group-0 image and of a group-1 image.
    for (int f : {3, 5}) {
        SCOPED_TRACE(f);
        // Group 0, then group 1 with its volumes, inside the frame of the click.
        const TraceEntry* boot = nullptr;
        const TraceEntry* main = nullptr;
        for (int i = 0; i < TraceCount(); i++) {
            const TraceEntry* e = TraceAt(i);
            if (e->frame != f || e->kind != TRACE_LOAD_IMAGE) continue;
            if (!boot && std::string(e->text).find("warning.png") != std::string::npos) boot = e;
            if (!main && std::string(e->text).find("eff01.png") != std::string::npos) main = e;
        }
        ASSERT_NE(nullptr, boot);
        ASSERT_NE(nullptr, main);
        // Group 0 must be loaded before group 1.
        EXPECT_LT(TraceIndexOf(boot), TraceIndexOf(main));
        // Reloading group 1 sets seven volumes, the same count the volume buttons produce.
        EXPECT_EQ(7, TraceCountKind(TRACE_SOUND_VOLUME, f));
        // The reload finishes in the click frame; the next frame loads nothing.
        EXPECT_EQ(0, TraceCountKind(TRACE_LOAD_IMAGE, f + 1));
    }
    // Frame 4, between the two clicks, loads no image, so the loads come only from the switch.
    EXPECT_EQ(0, TraceCountKind(TRACE_LOAD_IMAGE, 4));
}

// Each volume click must retune every loaded sound at once, the playing track included, using base
// x bgmVolume / 100 with integer division.
TEST(SettingsScreen, VolumeButtonsFollowTheLoadersVolumeLaw)
{
    // Base volumes 255 for the music, 200 for the effect; volume = base x bgmVolume / 100.
    const struct { int x, y, before, after, music, effect, musicAttenuation, effectAttenuation; } cases[] = {
        { UP_X, UP_Y, 30, 40, 102, 80, -397, -503 },
        { UP_X, UP_Y, 90, 100, 255, 200, 0, -105 },
        { UP_X, UP_Y, 100, 100, 255, 200, 0, -105 },
        { DOWN_X, DOWN_Y, 10, 0, 0, 0, -10000, -10000 },
    };
    // Worked case: 30 -> 40 gives 255*40/100 = 102 for the music and 200*40/100 = 80 for the
    // effect. At 100 both stay at their base values, and going down from 10 reaches 0, which
    // silences both.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        // Returns to the reader with sounds loaded, so the handles exist and can be tuned.
        MenuDrive d = Settings(SCENE_READER);
        d.sounds = true;
        d.frames = 4;
        d.setup = [&] {
            bgmVolume = c.before;
            // The starting volume is applied before the looping track starts, so any change seen
            // in frame 3 comes from the click.
            ApplySoundVolumes();
            PlaySoundHandle(soundHandles[0], PlayLoop, 1);
        };
        d.input = [&](int k) { ClickAt(k, 3, c.x, c.y); };
        d.observe = [&](int k) {
            if (k != 3) return;
            EXPECT_EQ(c.after, bgmVolume);
            // Handles 0 and 5 both take the music attenuation and handle 6 takes the effect
            // attenuation. The last assertion in the case checks the track keeps playing through
            // the change.
            EXPECT_EQ(c.musicAttenuation, GetSoundAttenuation(soundHandles[0])) << "the playing track at once";
            EXPECT_EQ(c.musicAttenuation, GetSoundAttenuation(soundHandles[5]));
            EXPECT_EQ(c.effectAttenuation, GetSoundAttenuation(soundHandles[6]));
            EXPECT_EQ(1, IsSoundPlaying(soundHandles[0]));
        };
        ASSERT_EQ(0, RunMenu(d));
        // Exactly seven volume sets in the click frame. The first six carry the music value and
        // the seventh carries the effect value, matching handles 0 to 5 and 6.
        ASSERT_EQ(7, TraceCountKind(TRACE_SOUND_VOLUME, 3));
        for (int i = 0; i < 7; i++) {
            const TraceEntry* e = TraceFindKind(TRACE_SOUND_VOLUME, 3, i);
            EXPECT_EQ(i < 6 ? c.music : c.effect, e->args[0]) << i;
        }
    }
}

// With music off, the volume buttons neither hover nor act, and the bar is drawn grey at its full
// length. Switching music back on restores the colour and the stored volume.
TEST(SettingsScreen, MusicSwitchOffGreysTheBarAndLocksTheVolumeButtons)
{
    MenuDrive d = Settings();
    d.frames = 12;
    // The mouse rests on "大" from the start, so any hover on the volume buttons would show in the
    // drawn colour.
    d.mouseX = UP_X;
    d.mouseY = UP_Y;
    d.setup = [] {
        bgmOn = 0;
        bgmVolume = 50;
    };
    d.input = [](int k) {
        // Clicks on both volume buttons in frames 3 and 5 must be ignored; the music switch
        // clicked in frame 8 turns music on.
        ClickAt(k, 3, UP_X, UP_Y);
        ClickAt(k, 5, DOWN_X, DOWN_Y);
        ClickAt(k, 8, BGM_X, BGM_Y);
    };
    d.observe = [](int k) {
        // Up to frame 5 nothing hovers, the volume stays 50 and no file is written, because
        // ignored clicks do not save.
        if (k <= 5) {
            EXPECT_EQ(HOVER_NONE, hoverId);
            EXPECT_EQ(50, bgmVolume);
            EXPECT_EQ(-1, SaveFileSize());
        }
        if (k == 8) { EXPECT_EQ(1, bgmOn); }
    };
    ASSERT_EQ(0, RunMenu(d));
    // Only the switch itself sets volumes: switched on again, the music comes back at 50%.
    EXPECT_EQ(7, TraceCountKind(TRACE_SOUND_VOLUME, ANY_FRAME));
    ASSERT_EQ(7, TraceCountKind(TRACE_SOUND_VOLUME, 8));
    EXPECT_EQ(127, TraceFindKind(TRACE_SOUND_VOLUME, 8, 0)->args[0]);
    // "大" under the mouse stays dark blue; the bar keeps its length in grey.
    const TraceEntry* up = TextAt(3, 600, 245);
    ASSERT_NE(nullptr, up);
    EXPECT_EQ(GetColorValue(0, 0, 150), (ColorValue)up->args[2]);
    // The right edge 431 + 81 comes from 50*162/100 = 81, the same length formula the draw test
    // uses.
    const TraceEntry* bar = StretchedAt(3, 430, 243, 431 + 81, 265);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(70, bar->brightness[0]);
    EXPECT_EQ(70, bar->brightness[1]);
    EXPECT_EQ(70, bar->brightness[2]);
    // Switched on again, the bar takes its colour.
    bar = StretchedAt(10, 430, 243, 431 + 81, 265);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(127, bar->brightness[0]);
    EXPECT_EQ(120, bar->brightness[1]);
    EXPECT_EQ(128, bar->brightness[2]);
}

// Turning music off silences the six music handles without stopping the playing track. The effect
// on handle 6 keeps the attenuation it has at volume 100.
TEST(SettingsScreen, MusicSwitchOffSilencesTheTracksButNotTheEffect)
{
    // Starts at full volume with track 0 looping, so the switch has something to silence.
    MenuDrive d = Settings(SCENE_READER);
    d.sounds = true;
    d.frames = 5;
    d.setup = [] {
        bgmVolume = 100;
        ApplySoundVolumes();
        PlaySoundHandle(soundHandles[0], PlayLoop, 1);
    };
    d.input = [](int k) { ClickAt(k, 3, BGM_X, BGM_Y); };
    d.observe = [](int k) {
        if (k != 3) return;
        EXPECT_EQ(0, bgmOn);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(-10000, GetSoundAttenuation(soundHandles[i])) << i;
        EXPECT_EQ(-105, GetSoundAttenuation(soundHandles[6]));
        EXPECT_EQ(1, IsSoundPlaying(soundHandles[0])) << "silenced, not stopped";
    };
    ASSERT_EQ(0, RunMenu(d));
}

// Checks the drawn layout in frame 2 for four setting states: backdrop, panel, row strips, labels,
// control colours, the two bars and the right-click marker.
TEST(SettingsScreen, DrawsRowsBarsAndTheMarker)
{
    // Cases cover both speed limits, both volume limits, each right-click value and music off,
    // which switches the volume bar to grey.
    const struct { int speed, volume, bgm, rclick; } cases[] = {
        { 0, 0, 1, 0 }, { 5, 100, 1, 1 }, { 2, 30, 1, 2 }, { 3, 70, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " volume " << c.volume);
        MenuDrive d = Settings();
        d.frames = 3;
        // The mouse sits on the skip switch, which shows "ON" here, so that control is the one
        // expected in red.
        d.mouseX = SKIP_X;
        d.mouseY = SKIP_Y;
        d.setup = [&] {
            messageSpeed = c.speed;
            bgmVolume = c.volume;
            bgmOn = (byte)c.bgm;
            rightClickAction = c.rclick;
        };
        ASSERT_EQ(0, RunMenu(d));
        const int f = 2;
        // The title background is drawn rotated at the origin with brightness 20 under an
        // alpha-blended panel.
        const TraceEntry* backdrop = RotatedAt(f, 0, 0);
        ASSERT_NE(nullptr, backdrop);
        EXPECT_EQ(titleBgImage, backdrop->args[4]);
        EXPECT_EQ(20, backdrop->brightness[0]);
        const TraceEntry* panel = StretchedAt(f, 20, 30, 780, 490);
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(BlendAlpha, panel->blendMode);

        // Row strips and shadowed labels.
        const struct { int x, y; const char* label; } rows[] = {
            { 80, 50, "ウィンドウモード" }, { 80, 115, "メッセージスピード" }, { 80, 180, "未読スキップ" },
            { 80, 245, "BGM音量" }, { 80, 310, "右クリック設定" },
        };
        for (const auto& r : rows) {
            const TraceEntry* strip = StretchedAt(f, r.x - 20, r.y - 10, 750, r.y + 30);
            ASSERT_NE(nullptr, strip) << r.label;
            EXPECT_EQ(BlendAdd, strip->blendMode);
            const TraceEntry* text = TextAt(f, r.x, r.y);
            ASSERT_NE(nullptr, text);
            EXPECT_EQ(Sjis(r.label), text->text);
            EXPECT_EQ(GetColorValue(255, 255, 255), (ColorValue)text->args[2]);
            EXPECT_NE(nullptr, TextAt(f, r.x + 1, r.y + 1));
        }
        // Extra strips behind the second and third right-click options at y 370 and 430.
        EXPECT_NE(nullptr, StretchedAt(f, 360, 360, 750, 400));
        EXPECT_NE(nullptr, StretchedAt(f, 360, 420, 750, 460));

        // Controls: the hovered one red, the others dark blue, no shadow.
        const struct { int x, y; const char* text; bool hovered; } controls[] = {
            { 400, 50, "OFF", false }, { 400, 115, "SLOW", false }, { 600, 115, "FAST", false },
            { 400, 180, "ON", true }, { 400, 245, "小", false }, { 600, 245, "大", false },
            { 670, 245, c.bgm ? "ON" : "OFF", false }, { 400, 310, "メッセージ枠を消す", false },
            { 400, 370, "スキップ", false }, { 400, 430, "メニュー表示", false },
        };
        for (const auto& ctl : controls) {
            const TraceEntry* text = TextAt(f, ctl.x, ctl.y);
            ASSERT_NE(nullptr, text) << ctl.text;
            EXPECT_EQ(Sjis(ctl.text), text->text);
            ColorValue want = ctl.hovered ? GetColorValue(255, 0, 0) : GetColorValue(0, 0, 150);
            EXPECT_EQ(want, (ColorValue)text->args[2]) << ctl.text;
            EXPECT_EQ(nullptr, TextAt(f, ctl.x + 1, ctl.y + 1)) << ctl.text;
        }

        // The bars.
        int steps = 5 - c.speed;
        // Speed 0 draws to 591 and speed 5 to 451, so the bar shortens by 28 per step.
        const TraceEntry* speedBar = StretchedAt(f, 450, 113, 591 - 28 * c.speed, 135);
        ASSERT_NE(nullptr, speedBar);
        EXPECT_EQ(steps * 50, speedBar->brightness[0]);
        EXPECT_EQ(70, speedBar->brightness[1]);
        EXPECT_EQ(255 - steps * 50, speedBar->brightness[2]);
        EXPECT_EQ(BlendNone, speedBar->blendMode);
        // Volume 30 gives 431 + 30*162/100 = 479 and red 30*255/100 = 76. With music off the red
        // channel is 70 and the green channel is 70 instead of 120.
        const TraceEntry* volumeBar = StretchedAt(f, 430, 243, 431 + c.volume * 162 / 100, 265);
        ASSERT_NE(nullptr, volumeBar);
        int red = c.bgm ? c.volume * 255 / 100 : 70;
        EXPECT_EQ(red, volumeBar->brightness[0]);
        EXPECT_EQ(c.bgm ? 120 : 70, volumeBar->brightness[1]);
        EXPECT_EQ(BlendNone, volumeBar->blendMode);

        // One marker, beside the chosen option.
        int markers = 0;
        for (int i = 0; i < TraceCount(); i++) {
            const TraceEntry* e = TraceAt(i);
            if (e->frame == f && e->kind == TRACE_DRAW_TEXT && Sjis("→") == e->text) {
                markers++;
                EXPECT_EQ(370, e->args[0]);
                EXPECT_EQ(310 + 60 * c.rclick, e->args[1]);
                EXPECT_EQ(GetColorValue(155, 0, 0), (ColorValue)e->args[2]);
            }
        }
        EXPECT_EQ(1, markers);
        // The back button is drawn as a rotated image, not text.
        EXPECT_NE(nullptr, RotatedAt(f, 440, 515)) << "the back button";
    }
}

TEST(SettingsScreen, BackButtonAndRightReleaseReturnWithACooldown)
{
    // args0 is the scene the settings were opened from. A replay-gallery origin with args1 set to
    // the reader returns to the reader, while the others return to args0 itself.
    const struct { int args0, args1, target; } returns[] = {
        { SCENE_TITLE, 0, SCENE_TITLE },
        { SCENE_HUB, 0, SCENE_HUB },
        { SCENE_READER, 0, SCENE_READER },
        { SCENE_REPLAY_GALLERY, SCENE_READER, SCENE_READER },
    };
    for (const auto& r : returns) {
        for (bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << "from " << r.args0 << (right ? " right release" : " back button"));
            MenuDrive d = Settings(r.args0, r.args1);
            d.frames = 5;
            // A chosen exit cause must come back unchanged in sceneArgs[2].
            d.exitCause = EXIT_CAUSE_LOAD;
            d.input = [&](int k) {
                if (right) {
                    // RightClickAt releases the right button over the skip switch; skipUnread must
                    // stay 1, so the release does not also toggle it.
                    RightClickAt(k, 3, SKIP_X, SKIP_Y);  // over a control: still only the exit
                } else {
                    ClickAt(k, 3, BACK_X, BACK_Y);
                }
            };
            d.observe = [&](int k) {
                if (k != 3) return;
                // By the click frame the screen has left its run phase without entering its leave
                // phase.
                EXPECT_EQ(0, scenePhase[SCENE_SETTINGS][PHASE_RUN]);
                EXPECT_EQ(0, phaseEntered[SCENE_SETTINGS][PHASE_LEAVE]);
                EXPECT_EQ(r.target, nextScene);
                // sceneArgs[0] carries the original return scene, even in the replay case where
                // nextScene differs from it.
                EXPECT_EQ(r.args0, sceneArgs[0]);
                EXPECT_EQ(EXIT_CAUSE_LOAD, sceneArgs[2]);
                // Leaving sets a cooldown of 9 frames.
                EXPECT_EQ(9, clickCooldown);
                EXPECT_EQ(1, skipUnread);
                EXPECT_EQ(-1, SaveFileSize()) << "leaving writes nothing";
            };
            ASSERT_EQ(0, RunMenu(d));
        }
    }

    // A release where there is no control does nothing and starts no cooldown; a right release
    // waits for a running cooldown.
    MenuDrive d = Settings(SCENE_HUB);
    // A clean run starting with no cooldown.
    d.frames = 8;
    d.setup = [] { clickCooldown = 0; };
    d.input = [](int k) {
        // The left click at (300, 500) hits no control: it starts no cooldown and writes no file.
        ClickAt(k, 3, 300, 500);
        // The cooldown is forced to 3 in frame 4. The right release in frame 5 must then be
        // ignored and the screen keeps running.
        if (k == 4) clickCooldown = 3;
        RightClickAt(k, 5, 300, 500);
    };
    d.observe = [](int k) {
        if (k == 3) {
            EXPECT_EQ(0, clickCooldown);
            EXPECT_EQ(-1, SaveFileSize());
        }
        if (k == 5) { EXPECT_EQ(1, scenePhase[SCENE_SETTINGS][PHASE_RUN]) << "held back by the cooldown"; }
    };
    ASSERT_EQ(0, RunMenu(d));
}

}  // namespace
