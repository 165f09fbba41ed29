// What stands behind the text: the event CG of each page, the prologue characters with their
// slide-in, and the music on entry, on the cue pages and on leaving.
#include <gtest/gtest.h>
#include <vector>
#include "reader_drive.h"
#include "game/script_tables.h"
#include "game/reader.h"
#include "assets/asset_loader.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "../harness/trace_query.h"

namespace {

const int CG_BASE = 2000, CHAR_BASE = 3000;

int CgHandle(int cg, int variant) { return CG_BASE + 15 * (cg - 1) + variant; }
int CharHandle(int character, int variant) { return CHAR_BASE + 5 * (character - 1) + variant; }

// Handles that name no picture still show in the trace, so each draw tells which picture it is.
void MarkPictures()
{
    for (int n = 0; n < CG_COUNT; n++)
        for (int v = 0; v < CG_VARIANTS; v++) cgImages[n][v] = CgHandle(n + 1, v);
    for (int c = 0; c < 5; c++)
        for (int v = 0; v < 5; v++) charImages[c][v] = CharHandle(c + 1, v);
}

// The pictures drawn in a frame from one family of handles.
std::vector<const TraceEntry*> DrawsBetween(int frame, int low, int high)
{
    std::vector<const TraceEntry*> found;
    for (int i = 0; const TraceEntry* e = TraceFindKind(TRACE_DRAW_ROTATED, frame, i); i++) {
        if (TraceImageOf(e) >= low && TraceImageOf(e) < high) found.push_back(e);
    }
    return found;
}

TEST(ReaderPictures, EventPictureAndCharacterPerPage)
{
    struct Case {
        int s, p;
        int cg, variant;           // cg 0: no event picture
        int character, charVariant;  // character 0: none
    } cases[] = {
        {0, 0, 0, 0, 0, 0}, {3, 2, 0, 0, 0, 0}, {27, 1, 0, 0, 0, 0}, {29, 0, 0, 0, 0, 0}, {30, 0, 0, 0, 0, 0},
        {32, 1, 0, 0, 0, 0},
        {1, 2, 0, 0, 1, 0}, {1, 5, 0, 0, 1, 0}, {1, 6, 0, 0, 2, 1}, {1, 10, 0, 0, 2, 1}, {1, 11, 0, 0, 2, 0},
        {1, 35, 0, 0, 2, 0}, {2, 5, 0, 0, 2, 0}, {2, 6, 0, 0, 3, 0}, {2, 25, 0, 0, 3, 0}, {1, 0, 0, 0, 0, 0},
        {4, 0, 0, 0, 0, 0}, {4, 1, 0, 0, 0, 0}, {4, 2, 1, 1, 0, 0}, {4, 16, 1, 1, 0, 0}, {4, 17, 1, 0, 0, 0},
        {4, 22, 1, 0, 0, 0}, {4, 23, 1, 4, 0, 0}, {4, 35, 1, 4, 0, 0}, {4, 36, 1, 6, 0, 0}, {4, 40, 1, 6, 0, 0},
        {4, 41, 1, 10, 0, 0}, {4, 44, 1, 10, 0, 0},
        {5, 1, 0, 0, 0, 0}, {5, 2, 1, 1, 0, 0}, {5, 29, 1, 7, 0, 0}, {5, 30, 1, 8, 0, 0}, {5, 36, 1, 11, 0, 0},
        {6, 0, 1, 1, 0, 0}, {6, 11, 1, 2, 0, 0}, {6, 23, 1, 5, 0, 0}, {6, 26, 1, 8, 0, 0},
        {7, 4, 0, 0, 0, 0}, {7, 5, 3, 0, 0, 0}, {7, 17, 3, 1, 0, 0}, {7, 27, 3, 2, 0, 0},
        {8, 14, 3, 0, 0, 0}, {8, 15, 3, 1, 0, 0},
        {9, 1, 3, 0, 0, 0}, {9, 2, 3, 1, 0, 0}, {9, 24, 3, 2, 0, 0}, {9, 25, 0, 0, 0, 0}, {9, 29, 0, 0, 0, 0},
        {10, 1, 0, 0, 0, 0}, {10, 2, 4, 0, 0, 0}, {10, 29, 4, 2, 0, 0},
        {11, 31, 4, 2, 0, 0}, {11, 32, 0, 0, 0, 0}, {11, 33, 0, 0, 0, 0},
        {12, 24, 5, 6, 0, 0}, {12, 29, 5, 11, 0, 0}, {13, 22, 5, 11, 0, 0}, {13, 24, 5, 10, 0, 0},
        {14, 0, 11, 0, 0, 0}, {15, 17, 11, 0, 0, 0}, {16, 8, 6, 2, 0, 0}, {17, 5, 6, 3, 0, 0},
        {18, 3, 12, 4, 0, 0}, {18, 4, 12, 3, 0, 0}, {18, 20, 12, 0, 0, 0}, {19, 10, 12, 2, 0, 0},
        {20, 12, 7, 1, 0, 0}, {20, 13, 7, 0, 0, 0}, {20, 39, 7, 14, 0, 0}, {21, 32, 7, 14, 0, 0},
        {22, 10, 8, 1, 0, 0}, {22, 26, 8, 3, 0, 0},
        {23, 0, 8, 2, 0, 0}, {23, 5, 8, 2, 0, 0}, {23, 6, 8, 0, 0, 0}, {23, 23, 8, 0, 0, 0}, {23, 24, 8, 3, 0, 0},
        {23, 31, 8, 3, 0, 0},
        {24, 28, 9, 8, 0, 0}, {24, 30, 9, 12, 0, 0}, {25, 25, 9, 7, 0, 0}, {25, 30, 9, 13, 0, 0},
        {26, 20, 10, 0, 0, 0},
    };
    const int n = sizeof cases / sizeof cases[0];
    ReaderDrive d;
    d.scenario = 4;
    d.page = 5;
    d.frames = n;
    d.trace = true;
    d.setup = MarkPictures;
    d.input = [&](int k) {
        currentScenario = cases[k - 1].s;
        currentPage = cases[k - 1].p;
        currentLine = 0;
    };
    ASSERT_EQ(0, RunReader(d));
    for (int k = 1; k <= n; k++) {
        const Case& c = cases[k - 1];
        SCOPED_TRACE(testing::Message() << "scenario " << c.s << " page " << c.p);
        std::vector<const TraceEntry*> cg = DrawsBetween(k, CG_BASE, CHAR_BASE);
        std::vector<const TraceEntry*> ch = DrawsBetween(k, CHAR_BASE, CHAR_BASE + 25);
        if (c.cg) {
            ASSERT_EQ(1u, cg.size());
            EXPECT_EQ(CgHandle(c.cg, c.variant), TraceImageOf(cg[0]));
            EXPECT_EQ(0, cg[0]->args[0]);
            EXPECT_EQ(0, cg[0]->args[1]);
            EXPECT_EQ(1.0, cg[0]->scale);
            EXPECT_EQ(BlendNone, cg[0]->blendMode);
            EXPECT_EQ(255, cg[0]->brightness[0]);
        } else {
            EXPECT_EQ(0u, cg.size());
        }
        if (c.character) {
            ASSERT_EQ(1u, ch.size());
            EXPECT_EQ(CharHandle(c.character, c.charVariant), TraceImageOf(ch[0]));
            EXPECT_EQ(100, ch[0]->args[0]);
            EXPECT_EQ(0, ch[0]->args[1]);
            EXPECT_EQ(BlendNone, ch[0]->blendMode);
        } else {
            EXPECT_EQ(0u, ch.size());
        }
    }
}

// Page 1 of the prologues slides its character in over 50 frames, 8 pixels a frame, fading in;
// after a turn from page 0 its first frame already has frameCount 1.
TEST(ReaderPictures, SlideInPositionsAndOpacities)
{
    struct Sample {
        int f, x, alpha;  // alpha -1: drawn opaque, no blending
    };
    struct Case {
        int s, enterPage;
        int picture;
        std::vector<Sample> samples;
    } cases[] = {
        {1, 0, CharHandle(1, 1), {{1, -292, 5}, {10, -220, 51}, {49, 92, 249}, {50, 100, -1}, {60, 100, -1}}},
        {2, 0, CharHandle(2, 0), {{1, 492, 5}, {10, 420, 51}, {49, 108, 249}, {50, 100, -1}}},
        {1, 1, CharHandle(1, 1), {{0, -300, 0}, {1, -292, 5}, {25, -100, 127}, {49, 92, 249}, {50, 100, -1}}},
        {2, 1, CharHandle(2, 0), {{0, 500, 0}, {49, 108, 249}, {50, 100, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s * 10 + c.enterPage);
        int turnedAt = -1;
        const int clickAt = 15;
        ReaderDrive d;
        d.scenario = c.s;
        d.page = c.enterPage;
        d.frames = clickAt + 65;
        d.trace = true;
        d.setup = MarkPictures;
        d.input = [&](int k) { HoldButtons(c.enterPage == 0 && k == clickAt ? MouseLeft : 0); };
        d.observe = [&](int k) {
            if (turnedAt < 0 && currentPage == 1) turnedAt = k;
        };
        ASSERT_EQ(0, RunReader(d));
        // Frame k of the run has frameCount k - 1 when entered on page 1; after a turn at T, frame T + f has f.
        int start = c.enterPage == 0 ? turnedAt : 1;
        if (c.enterPage == 0) {
            ASSERT_EQ(clickAt, turnedAt);
            for (int k = 1; k <= turnedAt; k++) EXPECT_EQ(0u, DrawsBetween(k, CHAR_BASE, CHAR_BASE + 25).size()) << k;
        }
        for (const Sample& s : c.samples) {
            int frame = c.enterPage == 0 ? start + s.f : 1 + s.f;
            SCOPED_TRACE(s.f);
            std::vector<const TraceEntry*> ch = DrawsBetween(frame, CHAR_BASE, CHAR_BASE + 25);
            ASSERT_EQ(1u, ch.size());
            EXPECT_EQ(c.picture, TraceImageOf(ch[0]));
            EXPECT_EQ(s.x, ch[0]->args[0]);
            EXPECT_EQ(0, ch[0]->args[1]);
            if (s.alpha < 0) {
                EXPECT_EQ(BlendNone, ch[0]->blendMode);
            } else {
                EXPECT_EQ(BlendAlpha, ch[0]->blendMode);
                EXPECT_EQ(s.alpha, ch[0]->blendParam);
                // The blending is undone right after the character.
                const TraceEntry* next = TraceAt(TraceIndexOf(ch[0]) + 1);
                ASSERT_NE(nullptr, next);
                EXPECT_EQ(TRACE_BLEND, next->kind);
                EXPECT_EQ(BlendNone, next->args[0]);
            }
        }
    }
}

enum { M01 = 1 << SOUND_M01, M02 = 1 << SOUND_M02, M03 = 1 << SOUND_M03, M04 = 1 << SOUND_M04,
       M05 = 1 << SOUND_M05, M06 = 1 << SOUND_M06 };

int MusicPlaying()
{
    int mask = 0;
    for (int i = SOUND_M01; i <= SOUND_M06; i++) mask |= Playing(i) ? 1 << i : 0;
    return mask;
}

// Entering the prologues on their cue pages: the page rules act from the first frame.
TEST(ReaderMusic, EnteringProloguesOnCuePages)
{
    struct Case {
        int s, page;
        int atEntry;
        int laterPage, later;
    } cases[] = {
        {1, 4, 0, 6, M05},            {1, 5, M06, 6, M05 | M06},    {1, 6, M05 | M06, 8, M05 | M06},
        {1, 7, M06, 12, M06},
        {2, 10, 0, 16, M04},          {2, 11, M03, 16, M03 | M04},  {2, 12, M03, 16, M03 | M04},
        {2, 13, M03, 16, M03 | M04},  {2, 14, M03, 16, M03 | M04},  {2, 15, M03, 16, M03 | M04},
        {2, 16, M03 | M04, 18, M03 | M04}, {2, 17, M03, 20, M03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scenario " << c.s << " page " << c.page);
        int atEntry = -1;
        std::vector<int> lastOnPage(40, -1);
        ReaderDrive d;
        d.scenario = c.s;
        d.page = c.page;
        d.frames = 45;
        d.trace = true;
        d.input = [&](int k) { HoldKey(DIK_LCONTROL, k >= 3 && currentPage <= c.laterPage); };
        d.observe = [&](int k) {
            if (k == 1) atEntry = MusicPlaying();
            if (scenePhase[SCENE_READER][PHASE_RUN] && currentScenario == c.s) lastOnPage[currentPage] = MusicPlaying();
        };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(c.atEntry, atEntry);
        EXPECT_EQ(c.later, lastOnPage[c.laterPage]);
        EXPECT_EQ(0, PlaysOf(SOUND_SE01, ANY_FRAME));
        // A track stopped on its cue page was started on entry and stopped in the same frame.
        if ((c.s == 1 && c.page == 4) || (c.s == 2 && c.page == 10)) {
            int track = c.s == 1 ? SOUND_M06 : SOUND_M03;
            EXPECT_EQ(1, PlaysOf(track, 1));
            EXPECT_EQ(1, StopsOf(track, 1));
        }
    }
}

// The entry music by scenario, and what leaving the reader (here for the settings) stops.
TEST(ReaderMusic, EntryAndLeaveByScenario)
{
    struct Case {
        int s;
        int before;   // playing when the reader is entered
        int entered;  // after the first frame
        int left;     // after the reader has been left
        int plays;    // play calls in the first frame
    } cases[] = {
        {0, 0, 0, 0, 0},
        {0, M02, M02, 0, 0},
        {3, M04, M02, M02, 1},
        {3, M02, M02, M02, 1},
        {4, 0, M01, 0, 1},
        {26, 0, M01, 0, 1},
        {27, 0, M04, 0, 1},
        {29, M01, M01 | M04, 0, 1},
        {30, M02, M02, 0, 0},
        {32, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scenario " << c.s << " before " << c.before);
        int entered = -1, left = -1, readerRuns = -1, volume = -1, effectVolume = -1;
        ReaderDrive d;
        d.scenario = c.s;
        d.frames = 18;
        d.trace = true;
        d.setup = [&] {
            for (int i = SOUND_M01; i <= SOUND_M06; i++) {
                if (c.before & (1 << i)) PlaySoundHandle(soundHandles[i], PlayLoop, 1);
            }
            soundBaseVolumes[SOUND_M01] = 1;
            soundBaseVolumes[SOUND_SE01] = 3;
        };
        // The settings button, once the line moves of the first page no longer block clicks.
        d.input = [&](int k) {
            if (k == 14) MoveMouse(BarCentreX(5), BarCentreY(5));
            HoldButtons(k == 16 ? MouseLeft : 0);
        };
        d.observe = [&](int k) {
            if (k == 1) entered = MusicPlaying();
            if (k == 16) {
                left = MusicPlaying();
                readerRuns = scenePhase[SCENE_READER][PHASE_RUN];
                volume = soundBaseVolumes[SOUND_M01];
                effectVolume = soundBaseVolumes[SOUND_SE01];
            }
        };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(c.entered, entered);
        EXPECT_EQ(c.left, left);
        EXPECT_EQ(0, readerRuns);
        EXPECT_EQ(255, volume);
        EXPECT_EQ(200, effectVolume);
        EXPECT_EQ(c.plays, TraceCountKind(TRACE_PLAY_SOUND, 1));
        if (c.s == 3) {
            EXPECT_EQ(1, PlaysOf(SOUND_M02, 1));  // from its beginning, also when it was playing
            EXPECT_EQ(c.before == M02 ? 1 : 0, StopsOf(SOUND_M02, 1));
        }
    }
}

}  // namespace
