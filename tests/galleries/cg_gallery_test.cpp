// The CG gallery inside the running game: the grid as drawn, its hit test, the viewer's variants,
// the click cooldown and the ways back to the title.
#include <gtest/gtest.h>
#include <map>
#include <math.h>
#include <string.h>
#include "gallery_drive.h"
#include "expect_draws.h"
#include "game/state.h"
#include "game/layouts.h"
#include "platform/input.h"

namespace {

struct Cell {
    int k, x, y, cg, start, last;
};
const Cell CELLS[] = {
    { 1, 50, 50, 1, 0, 11 },   { 2, 240, 50, 3, 0, 2 },    { 3, 430, 50, 4, 0, 2 },
    { 4, 620, 50, 5, 1, 11 },  { 5, 50, 200, 6, 1, 3 },    { 6, 240, 200, 7, 1, 14 },
    { 7, 430, 200, 8, 0, 3 },  { 8, 620, 200, 9, 1, 14 },  { 9, 50, 350, 10, 0, 0 },
    { 10, 240, 350, 11, 0, 0 }, { 11, 430, 350, 12, 0, 4 },
};

int CentreX(const Cell& c) { return c.x + 80; }
int CentreY(const Cell& c) { return c.y + 60; }

// The grid of a frame with the given unlocked CGs, hover and frameCount.
std::vector<DrawCall> ExpectedGrid(const std::vector<int>& unlockedCgs, int hover, int f)
{
    std::vector<DrawCall> w;
    w.push_back(Rotated(0, 0, FAKE_TITLE_BG, 20));
    w.push_back(Blended(Stretched(30, 30, 850, 500, FAKE_EFFECT, 60), BlendAlpha, 128));
    for (const Cell& c : CELLS) {
        bool unlocked = false;
        for (int n : unlockedCgs)
            unlocked = unlocked || n == c.cg;
        if (unlocked) {
            w.push_back(Stretched(c.x, c.y, c.x + 160, c.y + 120, FAKE_EFFECT, 0));
            w.push_back(Stretched(c.x, c.y, c.x + 160, c.y + 120, FakeThumb(c.cg), hover == c.k ? 255 : 90));
        } else {
            w.push_back(Rect(c.x, c.y, c.x + 160, c.y + 120, 0, 0, 0));
        }
    }
    DrawCall back = Rotated(440, 515, FAKE_BACK_BUTTON);
    if (hover == HOVER_BACK) {
        back.r = back.g = (int)(sin(4 * f * 3.14159 / 180) * 45 + 205);
    }
    w.push_back(back);
    int title = FAKE_TITLE_BUTTON_BASE + 4;
    if (f < 20)
        w.push_back(Blended(Stretched(2 * f, 480 + 2 * f, 186 - 2 * f, 588 - 2 * f, title), BlendAlpha, 55 + 10 * f));
    else
        w.push_back(Stretched(40, 520, 146, 548, title));
    return w;
}

TEST(CgGallery, GridDrawsLockedAndUnlockedCellsAndTheTitleZoom)
{
    // Frames 1-3 over cell 4 (unlocked), 4-6 over cell 2 (locked), then the back button.
    GalleryDrive d;
    d.frames = 40;
    d.mouse = { { 1, CentreX(CELLS[3]), CentreY(CELLS[3]) }, { 4, CentreX(CELLS[1]), CentreY(CELLS[1]) },
                { 7, 540, 540 } };
    d.setup = [] {
        cgUnlocked[1] = cgUnlocked[5] = cgUnlocked[12] = 1;
        cgUnlocked[2] = 1;  // CG 2 has no cell
    };
    std::map<int, int> hover;
    d.observe = [&](int k) { hover[k] = hoverId; };
    ASSERT_EQ(0, RunGallery(d));

    const std::vector<int> unlocked = { 1, 5, 12 };
    // Frame 1 is the first of the run phase (frameCount 0); highlights follow the previous frame's hover.
    ExpectDrawCalls(PresentedDrawCalls(1), ExpectedGrid(unlocked, -2, 0));
    ExpectDrawCalls(PresentedDrawCalls(2), ExpectedGrid(unlocked, 4, 1));
    ExpectDrawCalls(PresentedDrawCalls(5), ExpectedGrid(unlocked, 2, 4));
    ExpectDrawCalls(PresentedDrawCalls(8), ExpectedGrid(unlocked, HOVER_BACK, 7));
    ExpectDrawCalls(PresentedDrawCalls(20), ExpectedGrid(unlocked, HOVER_BACK, 19));
    ExpectDrawCalls(PresentedDrawCalls(21), ExpectedGrid(unlocked, HOVER_BACK, 20));
    ExpectDrawCalls(PresentedDrawCalls(40), ExpectedGrid(unlocked, HOVER_BACK, 39));
    for (int f : { 1, 2, 5, 21 })
        ExpectNeutralAfter(f);
    EXPECT_EQ(4, hover[1]);
    EXPECT_EQ(2, hover[4]);
    EXPECT_EQ(HOVER_BACK, hover[7]);
}

TEST(CgGallery, HitTestIsStrictAndCoversTheEmptyTwelfthPosition)
{
    struct Probe {
        int x, y, hover;
    } probes[] = {
        { 51, 51, 1 },    { 50, 100, HOVER_NONE }, { 209, 169, 1 }, { 210, 100, HOVER_NONE },
        { 100, 170, HOVER_NONE }, { 700, 110, 4 }, { 51, 200, HOVER_NONE }, { 51, 201, 5 },
        { 779, 469, 12 }, { 620, 400, HOVER_NONE }, { 700, 410, 12 }, { 441, 516, HOVER_BACK },
        { 640, 540, HOVER_NONE }, { 20, 20, HOVER_NONE },
    };
    GalleryDrive d;
    d.frames = (int)(sizeof probes / sizeof probes[0]);
    for (int i = 0; i < d.frames; i++)
        d.mouse.push_back({ i + 1, probes[i].x, probes[i].y });
    std::map<int, int> hover;
    d.observe = [&](int k) { hover[k] = hoverId; };
    ASSERT_EQ(0, RunGallery(d));
    for (int i = 0; i < d.frames; i++)
        EXPECT_EQ(probes[i].hover, hover[i + 1]) << "mouse at " << probes[i].x << ", " << probes[i].y;
}

// Opens cell c at frame 3 and releases the left button every 10 frames after that.
TEST(CgGallery, ViewerStartsAtTheCellsStartVariantAndWrapsAfterItsLast)
{
    for (const Cell& c : CELLS) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.k);
        int steps = c.last + 2;  // around once and one more
        GalleryDrive d;
        d.frames = 3 + 10 * steps + 2;
        d.mouse = { { 1, CentreX(c), CentreY(c) }, { 20, 540, 540 } };  // later clicks over the back button
        d.holds.push_back({ 2, 3, MouseLeft });
        for (int i = 1; i <= steps; i++)
            d.holds.push_back({ 2 + 10 * i, 3 + 10 * i, MouseLeft });
        d.setup = [&] {
            for (const Cell& other : CELLS)
                cgUnlocked[other.cg] = 1;
        };
        std::map<int, int> sub, hover;
        d.observe = [&](int k) {
            sub[k] = subState;
            hover[k] = hoverId;
        };
        ASSERT_EQ(0, RunGallery(d));

        EXPECT_EQ(0, sub[2]);
        EXPECT_EQ(c.k, sub[3]);
        // The opening frame still shows the grid; the viewer starts in the next with the start variant.
        EXPECT_NE(nullptr, PresentedDrawOf(3, FAKE_TITLE_BG));
        int expected = c.start;
        for (int i = 0; i <= steps; i++) {
            int from = 4 + 10 * i, to = from + 9;
            for (int f = from; f <= to && f <= d.frames; f++) {
                std::vector<const TraceEntry*> draws = PresentedDrawCalls(f);
                ASSERT_EQ(1u, draws.size()) << "frame " << f;
                ExpectDrawCalls(draws, { Rotated(0, 0, FakeCg(c.cg, expected)) });
            }
            expected = expected + 1 > c.last ? 0 : expected + 1;
        }
        // No hit test in the viewer: the hover of the grid stays, and clicks over the back button only step.
        EXPECT_EQ(c.k, hover[d.frames]);
        EXPECT_EQ(c.k, sub[d.frames]);
    }
}

TEST(CgGallery, CooldownFollowsOnlyClicksThatActed)
{
    const Cell& locked = CELLS[0];  // CG 1 stays locked
    const Cell& open = CELLS[1];    // CG 3
    GalleryDrive d;
    d.frames = 50;
    d.mouse = { { 1, CentreX(locked), CentreY(locked) }, { 4, 700, 410 }, { 6, 20, 20 },
                { 8, CentreX(open), CentreY(open) } };
    d.holds = {
        { 2, 3, MouseLeft },    // on a locked cell: nothing, no cooldown
        { 4, 5, MouseLeft },    // on the empty twelfth position
        { 6, 7, MouseLeft },    // outside every cell
        { 8, 9, MouseLeft },    // opens cell 2 at variant 0
        { 17, 18, MouseLeft },  // 9 frames later: ignored
        { 19, 20, MouseLeft },  // variant 1
        { 28, 29, MouseRight }, // 9 frames later: ignored
        { 30, 31, MouseRight }, // back to the grid, variant kept
        { 40, 41, MouseLeft },  // opens again at the start variant
    };
    d.setup = [] { cgUnlocked[3] = 1; };
    std::map<int, int> sub, variant, cooldown;
    d.observe = [&](int k) {
        sub[k] = subState;
        variant[k] = cgVariant;
        cooldown[k] = clickCooldown;
    };
    ASSERT_EQ(0, RunGallery(d));

    for (int f : { 3, 5, 7 }) {
        EXPECT_EQ(0, cooldown[f]) << "frame " << f;
        EXPECT_EQ(0, sub[f]) << "frame " << f;
    }
    EXPECT_EQ(2, sub[9]);
    EXPECT_EQ(0, variant[9]);
    EXPECT_EQ(9, cooldown[9]);  // set to 10, lowered at the end of the frame
    EXPECT_EQ(0, variant[18]);
    EXPECT_EQ(1, variant[20]);
    EXPECT_EQ(2, sub[29]);
    EXPECT_EQ(0, sub[31]);
    EXPECT_EQ(1, variant[31]);
    EXPECT_EQ(9, cooldown[31]);
    EXPECT_NE(nullptr, PresentedDrawOf(32, FAKE_TITLE_BG));  // the grid again, in the same visit
    EXPECT_EQ(2, sub[41]);
    EXPECT_EQ(0, variant[41]);
    EXPECT_NE(nullptr, PresentedDrawOf(42, FakeCg(3, 0)));
    EXPECT_TRUE(InGallery(SCENE_CG_GALLERY));
}

TEST(CgGallery, BackButtonAndRightReleaseInTheGridReturnToTheTitle)
{
    const Cell& open = CELLS[1];
    struct Case {
        const char* name;
        int x, y;
        std::vector<Hold> holds;
        bool leaves;
    } cases[] = {
        { "left release on the back button", 540, 540, { { 3, 5, MouseLeft } }, true },
        { "right release in the grid", 300, 300, { { 3, 5, MouseRight } }, true },
        { "right button held, not released", 300, 300, { { 3, 99, MouseRight } }, false },
        { "left release beside the back button", 640, 540, { { 3, 5, MouseLeft } }, false },
        { "both released over an unlocked cell", CentreX(open), CentreY(open),
          { { 3, 5, MouseLeft }, { 4, 5, MouseRight } }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GalleryDrive d;
        d.frames = 12;
        d.mouse = { { 1, c.x, c.y } };
        d.holds = c.holds;
        d.setup = [] { cgUnlocked[3] = 1; };
        std::map<int, bool> running, title;
        std::map<int, int> cooldown, sub;
        d.observe = [&](int k) {
            running[k] = InGallery(SCENE_CG_GALLERY);
            title[k] = TitleStarted();
            cooldown[k] = clickCooldown;
            sub[k] = subState;
        };
        ASSERT_EQ(0, RunGallery(d));
        EXPECT_TRUE(running[4]);
        if (!c.leaves) {
            EXPECT_TRUE(running[12]);
            EXPECT_FALSE(title[12]);
            continue;
        }
        // Left in frame 5: the run, the leave and the hand-over in that frame, the title from the next.
        EXPECT_FALSE(running[5]);
        EXPECT_TRUE(title[5]);
        EXPECT_EQ(SCENE_TITLE, nextScene);
        EXPECT_EQ(0, sub[5]);
        EXPECT_EQ(9, cooldown[5]);
        for (int p = 0; p < 3; p++) {
            EXPECT_EQ(0, scenePhase[SCENE_CG_GALLERY][p]);
            EXPECT_EQ(0, phaseEntered[SCENE_CG_GALLERY][p]);
        }
    }
}

}  // namespace
