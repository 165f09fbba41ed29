// What stands behind the reader's text: the event CG of the page, the prologue characters with
// their slide-in, and the music with its page cues.
#include "state.h"
#include "scene_machine.h"
#include "script_tables.h"
#include "reader.h"
#include "../assets/asset_loader.h"
#include "../platform/draw.h"
#include "../platform/sound.h"

// NO_VARIANT lies outside the variant indices 0..14 used for cgImages, so it can mark a blank
// range. MAX_PICTURE_RANGES bounds each row, and the longest rows (scenarios 20 and 25) use all 8
// entries.
enum { NO_VARIANT = -1, MAX_PICTURE_RANGES = 8 };

// A range starts at firstPage and lasts until the next range's firstPage, or to the scenario's end
// for the last one.
struct PictureRange {
    int firstPage;
    int variant;  // NO_VARIANT: nothing drawn on these pages
};

struct EventPictureRow {
    int cg;  // 1..12
    PictureRange ranges[MAX_PICTURE_RANGES];  // ascending first pages; unused entries have firstPage 0
    // Only the first rangeCount entries are scanned. This matters because a zero-filled unused
    // entry (firstPage 0, variant 0) would otherwise match every page and show variant 0.
    int rangeCount;
};

// One row per event scenario 4..26; each range runs up to the next one, the last to the end.
static const EventPictureRow EVENT_PICTURE_TABLE[LAST_EVENT_SCENARIO - FIRST_EVENT_SCENARIO + 1] = {
    {1, {{0, NO_VARIANT}, {2, 1}, {17, 0}, {23, 4}, {36, 6}, {41, 10}}, 6},             // 4
    {1, {{0, NO_VARIANT}, {2, 1}, {14, 0}, {20, 4}, {26, 7}, {30, 8}, {36, 11}}, 7},    // 5
    {1, {{0, 1}, {7, 0}, {11, 2}, {18, 4}, {23, 5}, {26, 8}}, 6},                       // 6
    {3, {{0, NO_VARIANT}, {5, 0}, {17, 1}, {27, 2}}, 4},                                // 7
    {3, {{0, 0}, {15, 1}}, 2},                                                          // 8
    {3, {{0, 0}, {2, 1}, {22, 2}, {25, NO_VARIANT}}, 4},                                // 9
    {4, {{0, NO_VARIANT}, {2, 0}, {29, 2}}, 3},                                         // 10
    {4, {{0, 0}, {24, 2}, {32, NO_VARIANT}}, 3},                                        // 11
    {5, {{0, 0}, {14, 2}, {20, 5}, {24, 6}, {29, 11}}, 5},                              // 12
    {5, {{0, 0}, {5, 2}, {8, 1}, {14, 5}, {17, 7}, {22, 11}, {24, 10}}, 7},             // 13
    {11, {{0, 0}}, 1},                                                                  // 14
    {11, {{0, 0}}, 1},                                                                  // 15
    {6, {{0, 0}, {8, 2}}, 2},                                                           // 16
    {6, {{0, 0}, {5, 3}}, 2},                                                           // 17
    {12, {{0, 4}, {4, 3}, {11, 1}, {20, 0}}, 4},                                        // 18
    {12, {{0, 5}, {10, 2}}, 2},                                                         // 19
    {7, {{0, 0}, {7, 1}, {13, 0}, {17, 4}, {25, 3}, {31, 7}, {36, 10}, {39, 14}}, 8},   // 20
    {7, {{0, 0}, {5, 2}, {11, 4}, {16, 5}, {21, 7}, {29, 10}, {32, 14}}, 7},            // 21
    {8, {{0, 2}, {7, 1}, {11, 0}, {26, 3}}, 4},                                         // 22
    {8, {{0, 2}, {6, 0}, {24, 3}}, 3},                                                  // 23
    {9, {{0, 0}, {3, 5}, {9, 6}, {17, 9}, {28, 8}, {30, 12}}, 6},                       // 24
    {9, {{0, 0}, {3, 1}, {6, 5}, {8, 4}, {10, 7}, {17, 10}, {25, 7}, {30, 13}}, 8},     // 25
    {10, {{0, 0}}, 1},                                                                  // 26
};

// The prologue characters: scenario, first page, character (1-based) and variant; the last row
// whose first page is reached wins. Page 0 shows nothing; page 1 slides its picture in.
struct CharacterLayerRow {
    // character is 1-based here; CharacterPictureFor subtracts 1 to get the charImages row.
    int scenario, firstPage, character, variant;
};
// Rows of one scenario are listed in ascending first page, which the last-match rule relies on.
// For example, scenario 1 at page 8 matches the rows starting at 1, 2 and 6, so the last of these
// wins: character 2, variant 1.
static const CharacterLayerRow CHARACTER_LAYER_TABLE[] = {
    {1, 1, 1, 1}, {1, 2, 1, 0}, {1, 6, 2, 1}, {1, 11, 2, 0},
    {2, 1, 2, 0}, {2, 6, 3, 0},
};

int EventPictureFor(int scenario, int page, int* cg, int* variant)
{
    // Scenarios outside 4..26 return 0 without touching *cg or *variant.
    if (scenario < FIRST_EVENT_SCENARIO || scenario > LAST_EVENT_SCENARIO) return 0;
    const EventPictureRow& row = EVENT_PICTURE_TABLE[scenario - FIRST_EVENT_SCENARIO];
    // The loop visits every range and keeps the last one whose firstPage is reached. For scenario
    // 4, page 20 reaches the ranges at 0, 2 and 17, giving CG 1 variant 0. Page 1 reaches only the
    // range at 0, which is NO_VARIANT, so the function returns 0.
    int found = NO_VARIANT;
    for (int i = 0; i < row.rangeCount; i++) {
        if (page >= row.ranges[i].firstPage) found = row.ranges[i].variant;
    }
    // Outputs are written only on success, so a caller's initial values survive a 0 return.
    if (found == NO_VARIANT) return 0;
    *cg = row.cg;
    *variant = found;
    return 1;
}

int CharacterPictureFor(int scenario, int page, int* charIndex, int* variant)
{
    // found stays 0 when no row of the scenario has been reached, as on page 0, since every row
    // starts at page 1 or later. The outputs are then left untouched.
    int found = 0;
    for (const CharacterLayerRow& row : CHARACTER_LAYER_TABLE) {
        if (row.scenario == scenario && page >= row.firstPage) {
            *charIndex = row.character - 1;
            *variant = row.variant;
            found = 1;
        }
    }
    return found;
}

static void PlayMusic(int index)
{
    PlaySoundHandle(soundHandles[index], PlayLoop, 1);
}

static void StopPlayingMusic()
{
    // Only m01..m06 are checked, and only those that report playing are stopped; se01 (index 6) is
    // left alone.
    for (int i = SOUND_M01; i <= SOUND_M06; i++) {
        if (IsSoundPlaying(soundHandles[i]) == 1) StopSoundHandle(soundHandles[i]);
    }
}

void PlayEntryMusic()
{
    int s = currentScenario;
    if (s == SCENARIO_PROLOGUE) {
        PlayMusic(SOUND_M06);
    } else if (s == SCENARIO_PROLOGUE_2) {
        PlayMusic(SOUND_M03);
    } else if (s == SCENARIO_HUB_INTRO) {
        // Only this branch stops the running tracks before starting its own, so m02 begins alone.
        StopPlayingMusic();
        PlayMusic(SOUND_M02);
    } else if (s >= FIRST_EVENT_SCENARIO && s <= LAST_EVENT_SCENARIO) {
        PlayMusic(SOUND_M01);
    } else if (s >= SCENARIO_ENDING_LOW && s <= SCENARIO_ENDING_ROUTE) {
        PlayMusic(SOUND_M04);
    }
    // The test scenario and the rest scenarios start nothing: a rest is read under the hub's music.
}

static void DrawCharacterLayer()
{
    int s = currentScenario, p = currentPage;
    if (s != SCENARIO_PROLOGUE && s != SCENARIO_PROLOGUE_2) return;
    if (p == 0) {
        frameCount = 0;  // the slide on page 1 counts from the turn
        return;
    }
    int c = 0, v = 0;
    if (!CharacterPictureFor(s, p, &c, &v)) return;
    ImageHandle picture = charImages[c][v];
    int f = frameCount;
    // Worked example: at f = 0 the offset is 8 * 50 = 400, so the first prologue's picture starts
    // at x = -300 and slides right, while the second's starts at 500 and slides left. At f = 49
    // the offset is 8 (x = 92 or 108). From frame 50 on, the picture sits at 100. The alpha is
    // FadeValue(f, 0.02) = f * 5.1 truncated, so f = 10 gives 51 and f = 49 gives 249.
    if (p == 1 && f < SLIDE_IN_FRAMES) {
        int offset = SLIDE_STEP * (SLIDE_IN_FRAMES - f);
        int x = (s == SCENARIO_PROLOGUE) ? CHARACTER_X - offset : CHARACTER_X + offset;
        SetBlendMode(BlendAlpha, FadeValue(f, 0.02));
        DrawPicture(x, 0, picture);
        // Blending is turned off again so that later drawing in this frame is opaque.
        SetBlendMode(BlendNone, 0);
        return;
    }
    DrawPicture(CHARACTER_X, 0, picture);
}

// This runs on every frame the page is shown, so each cue first checks the track's state: it stops
// a track only while it plays and starts one only while it is silent. Without that check, the
// looping track would restart every frame.
static void RunPageCues()
{
    int s = currentScenario, p = currentPage;
    if (s == SCENARIO_PROLOGUE && p == 4) {
        if (IsSoundPlaying(soundHandles[SOUND_M06]) == 1) StopSoundHandle(soundHandles[SOUND_M06]);
    } else if (s == SCENARIO_PROLOGUE && p == 6) {
        if (IsSoundPlaying(soundHandles[SOUND_M05]) == 0) PlayMusic(SOUND_M05);
    } else if (s == SCENARIO_PROLOGUE_2 && p == 10) {
        if (IsSoundPlaying(soundHandles[SOUND_M03]) == 1) StopSoundHandle(soundHandles[SOUND_M03]);
    } else if (s == SCENARIO_PROLOGUE_2 && p == 16) {
        if (IsSoundPlaying(soundHandles[SOUND_M04]) == 0) PlayMusic(SOUND_M04);
    }
}

void DrawReaderPictures()
{
    int cg = 0, variant = 0;
    if (EventPictureFor(currentScenario, currentPage, &cg, &variant)) {
        // cg is 1-based (1..12), so its cgImages row is cg - 1. The event picture goes down first,
        // the character layer is drawn over it, and the page cues run last.
        DrawPicture(0, 0, cgImages[cg - 1][variant]);
    }
    DrawCharacterLayer();
    RunPageCues();
}

void PlayAdvanceCue()
{
    if (currentScenario == SCENARIO_PROLOGUE && currentPage == 4) {
        // PlayBackground plays se01 alongside the looping music instead of waiting for it to
        // finish.
        PlaySoundHandle(soundHandles[SOUND_SE01], PlayBackground, 1);
    }
}

void StopMusicOnLeave()
{
    // The hub introduction's music carries on into the hub.
    if (currentScenario != SCENARIO_HUB_INTRO) StopPlayingMusic();
    // Every leave resets the base volumes, m01..m06 to 255 and se01 to 200. This happens even
    // after the hub introduction, whose music keeps playing.
    for (int i = SOUND_M01; i <= SOUND_M06; i++) soundBaseVolumes[i] = 255;
    soundBaseVolumes[SOUND_SE01] = 200;
}
