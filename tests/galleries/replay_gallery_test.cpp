// The replay gallery inside the running game: the list, labels and preview as drawn, the hit test,
// the start of a replay, its return to the gallery and the ways back to the title.
#include <gtest/gtest.h>
#include <map>
#include <math.h>
#include <string.h>
#include <unistd.h>
#include "gallery_drive.h"
#include "expect_draws.h"
#include "game/state.h"
#include "game/script_tables.h"
#include "platform/input.h"

namespace {

// Entries fill columns of 15, each 170 apart. For example, k = 23 gives column (22 / 15) = 1 and
// row 22 % 15 = 7, so x = 220 and y = 40 + 210 = 250.
int EntryX(int k) { return 50 + 170 * ((k - 1) / 15); }
int EntryY(int k) { return 40 + 30 * ((k - 1) % 15); }
// Entries are 150 by 20, so the centre sits at an offset of (75, 10).
int EntryCentreX(int k) { return EntryX(k) + 75; }
int EntryCentreY(int k) { return EntryY(k) + 10; }

std::vector<DrawCall> ExpectedList(const std::vector<int>& unlocked, int hover, int f)
{
    std::vector<DrawCall> w;
    w.push_back(Rotated(0, 0, FAKE_TITLE_BG, 20));
    w.push_back(Blended(Stretched(30, 30, 850, 500, FAKE_EFFECT, 60), BlendAlpha, 128));
    // Only 23 labels are drawn, although the hit test also answers for the empty positions after
    // them.
    for (int k = 1; k <= 23; k++) {
        int x = EntryX(k), y = EntryY(k);
        bool open = false;
        for (int u : unlocked)
            open = open || u == k;
        w.push_back(Rect(x, y, x + 150, y + 20, 80, 80, 80));
        std::string label = open ? REPLAY_LABELS[k] : "???";
        w.push_back(Text(x + 51, y + 1, label, 0, 0, 0));
        if (!open)
            w.push_back(Text(x + 50, y, label, 150, 150, 150));
        else if (hover == 100 + k)
            w.push_back(Text(x + 50, y, label, 255, 100, 100));
        else
            w.push_back(Text(x + 50, y, label, 255, 255, 255));
    }
    w.push_back(Rect(410, 40, 770, 310, 0, 0, 0));
    // The preview appears only when the hovered entry is unlocked. A hovered locked entry such as
    // 102 leaves the black frame empty.
    for (int u : unlocked)
        if (hover == 100 + u)
            w.push_back(Stretched(410, 40, 770, 310, FakePreview(u), 150));
    DrawCall back = Rotated(440, 515, FAKE_BACK_BUTTON);
    // The back button pulses at 205 + 45 sin(4f degrees). For example, f = 19 gives sin 76° ≈
    // 0.970, so 205 + 43.7, truncated to 248.
    if (hover == HOVER_BACK)
        back.r = back.g = (int)(sin(4 * f * 3.14159 / 180) * 45 + 205);
    w.push_back(back);
    int title = FAKE_TITLE_BUTTON_BASE + 5;
    // The title button shrinks in from its full size by 2 pixels a frame as alpha rises by 10. At
    // f = 0 it is (0, 480)-(185, 588) with alpha 55; at f = 19 it is (38, 518)-(147, 550) with
    // alpha 245. From f = 20 it stays fixed and unblended.
    if (f < 20)
        w.push_back(Blended(Stretched(2 * f, 480 + 2 * f, 185 - 2 * f, 588 - 2 * f, title), BlendAlpha, 55 + 10 * f));
    else
        w.push_back(Stretched(40, 520, 145, 548, title));
    return w;
}

TEST(ReplayGallery, ListShowsLabelsOfUnlockedReplaysAndThePreviewUnderTheMouse)
{
    // Over unlocked 5 (frames 1-3), locked 2 (4-6), unlocked 23 in the second column (7-9),
    // the empty position 124 (10-12), the back button (13-).
    GalleryDrive d;
    d.scene = SCENE_REPLAY_GALLERY;
    d.frames = 25;
    // The centre of entry 24 falls on an empty position that still gets hover 124.
    d.mouse = { { 1, EntryCentreX(5), EntryCentreY(5) }, { 4, EntryCentreX(2), EntryCentreY(2) },
                { 7, EntryCentreX(23), EntryCentreY(23) }, { 10, EntryCentreX(24), EntryCentreY(24) },
                { 13, 540, 540 } };
    d.setup = [] { replayUnlocked[1] = replayUnlocked[5] = replayUnlocked[23] = 1; };
    std::map<int, int> hover;
    d.observe = [&](int k) { hover[k] = hoverId; };
    ASSERT_EQ(0, RunGallery(d));

    const std::vector<int> unlocked = { 1, 5, 23 };
    // The drawing in frame k uses the hover from frame k - 1, so frame 1 highlights nothing and
    // frame 2 shows entry 5 with its preview.
    ExpectDrawCalls(PresentedDrawCalls(1), ExpectedList(unlocked, -2, 0));
    ExpectDrawCalls(PresentedDrawCalls(2), ExpectedList(unlocked, 105, 1));
    ExpectDrawCalls(PresentedDrawCalls(5), ExpectedList(unlocked, 102, 4));
    ExpectDrawCalls(PresentedDrawCalls(8), ExpectedList(unlocked, 123, 7));
    // Hover 124 belongs to no unlocked entry, so frame 11 draws no highlight and no preview.
    ExpectDrawCalls(PresentedDrawCalls(11), ExpectedList(unlocked, 124, 10));
    // Frame 20 (f = 19) is the last zoom step, and frame 21 shows the settled button.
    ExpectDrawCalls(PresentedDrawCalls(20), ExpectedList(unlocked, HOVER_BACK, 19));
    ExpectDrawCalls(PresentedDrawCalls(21), ExpectedList(unlocked, HOVER_BACK, 20));
    for (int f : { 1, 2, 8, 21 })
        ExpectNeutralAfter(f);
    EXPECT_EQ(105, hover[1]);
    EXPECT_EQ(102, hover[4]);
    EXPECT_EQ(123, hover[7]);
    EXPECT_EQ(124, hover[10]);
    EXPECT_EQ(HOVER_BACK, hover[13]);
}

TEST(ReplayGallery, HitTestIsStrictAndCoversThirtyPositions)
{
    // The boxes exclude their borders. Entry 1 spans x 50..200 and y 40..60, so (51, 41) and (199,
    // 59) hit it but (50, 50) and (200, 50) do not. y = 60 and y = 70 fall in the gap before entry
    // 2.
    struct Probe {
        int x, y, hover;
    } probes[] = {
        { 51, 41, 101 },  { 50, 50, HOVER_NONE }, { 199, 59, 101 }, { 200, 50, HOVER_NONE },
        { 100, 60, HOVER_NONE }, { 100, 70, HOVER_NONE }, { 100, 71, 102 }, { 125, 470, 115 },
        { 125, 490, HOVER_NONE }, { 221, 41, 116 }, { 210, 50, HOVER_NONE }, { 295, 470, 130 },
        { 380, 470, HOVER_NONE }, { 600, 100, HOVER_NONE },
    };
    GalleryDrive d;
    d.scene = SCENE_REPLAY_GALLERY;
    d.frames = (int)(sizeof probes / sizeof probes[0]);
    for (int i = 0; i < d.frames; i++)
        d.mouse.push_back({ i + 1, probes[i].x, probes[i].y });
    std::map<int, int> hover;
    d.observe = [&](int k) { hover[k] = hoverId; };
    ASSERT_EQ(0, RunGallery(d));
    for (int i = 0; i < d.frames; i++)
        EXPECT_EQ(probes[i].hover, hover[i + 1]) << "mouse at " << probes[i].x << ", " << probes[i].y;
}

TEST(ReplayGallery, ClicksOnLockedOrEmptyEntriesDoNothingAndSetNoCooldown)
{
    GalleryDrive d;
    d.scene = SCENE_REPLAY_GALLERY;
    d.frames = 12;
    // Entry 26 is an empty position at (220, 340). (600, 100) lies outside every entry.
    d.mouse = { { 1, EntryCentreX(2), EntryCentreY(2) }, { 4, EntryCentreX(26), EntryCentreY(26) },
                { 6, 600, 100 } };
    d.holds = { { 2, 3, MouseLeft }, { 4, 5, MouseLeft }, { 6, 7, MouseLeft } };
    d.setup = [] { replayUnlocked[1] = 1; };
    std::map<int, int> cooldown;
    d.observe = [&](int k) { cooldown[k] = clickCooldown; };
    ASSERT_EQ(0, RunGallery(d));
    for (int f : { 3, 5, 7 })
        EXPECT_EQ(0, cooldown[f]) << "frame " << f;
    EXPECT_TRUE(InGallery(SCENE_REPLAY_GALLERY));
    EXPECT_EQ(SCENE_REPLAY_GALLERY, nextScene);
}

// A replay starts from its first page with the reading state cleared, also when the load screen
// was last left with a right click (which leaves an exit cause behind); it plays to its end with
// Ctrl held and comes back to the gallery with the progress and the unlock flags untouched.
TEST(ReplayGallery, ReplayStartsAfreshAndReturnsToTheGalleryUnchanged)
{
    // Setup plants stale reading state, read flags, progress values and an exit cause left by the
    // load screen. The replay must clear the first three kinds and leave the progress untouched.
    const int k = 5, scenario = k + REPLAY_SCENARIO_OFFSET;
    GalleryDrive d;
    d.scene = SCENE_REPLAY_GALLERY;
    d.frames = 400;
    d.mouse = { { 1, EntryCentreX(k), EntryCentreY(k) } };
    d.holds = { { 2, 3, MouseLeft } };
    d.setup = [] {
        replayUnlocked[k] = 1;
        cgUnlocked[3] = 1;
        sceneArgs[1] = SCENE_HUB;
        sceneArgs[2] = EXIT_CAUSE_LOAD;
        currentScenario = 12;
        currentPage = 7;
        currentLine = 1;
        pageRead[scenario][3] = 1;
        pageRead[20][1] = 1;
        lineDone[scenario][0][0] = 1;
        daysLeft = 3;
        gauge = 120;
        level = 1;
        gaugePending = 40;
        routeFlag = 1;
    };
    int readerEntered = -1, backAt = -1;
    std::map<int, int> args0, args2, scenarioAt, pageAt, cooldown;
    bool savedFile = false;
    // Ctrl is held from the frame after the reader is seen entering until the gallery runs again,
    // so the scenario plays to its end without clicks.
    d.input = [&](int f) {
        if (readerEntered > 0 && backAt < 0)
            TestDriveSetKey(DIK_LCONTROL, 1);
        else
            TestDriveSetKey(DIK_LCONTROL, 0);
    };
    d.observe = [&](int f) {
        args0[f] = sceneArgs[0];
        args2[f] = sceneArgs[2];
        scenarioAt[f] = currentScenario;
        pageAt[f] = currentPage;
        cooldown[f] = clickCooldown;
        // The read flags are checked at the moment the reader first runs, which shows they were
        // cleared when the replay started.
        if (readerEntered < 0 && phaseEntered[SCENE_READER][PHASE_RUN]) {
            readerEntered = f;
            EXPECT_EQ(0, pageRead[scenario][3]);
            EXPECT_EQ(0, pageRead[20][1]);
        }
        if (readerEntered > 0 && backAt < 0 && InGallery(SCENE_REPLAY_GALLERY))
            backAt = f;
        // No progress file may appear at any point during the replay.
        savedFile = savedFile || access("prgss.dat", F_OK) == 0;
    };
    ASSERT_EQ(0, RunGallery(d));

    // The release in frame 3 starts the replay; the reader's block comes earlier, so it enters in frame 4.
    EXPECT_EQ(SCENE_REPLAY_GALLERY, args0[3]);
    EXPECT_EQ(EXIT_CAUSE_NONE, args2[3]);
    EXPECT_EQ(scenario, scenarioAt[3]);
    // The cooldown is set to 10 when the replay starts and lowered at the end of the frame.
    EXPECT_EQ(9, cooldown[3]);
    ASSERT_EQ(4, readerEntered);
    EXPECT_EQ(0, pageAt[4]);
    EXPECT_NE(nullptr, PresentedDrawOf(4, FakeCg(3, 0)));  // the event's own picture

    // The end of the scenario hands over in the same frame: the gallery starts again with its zoom.
    ASSERT_GT(backAt, 4);
    // The gallery's previous-scene argument names the reader, which shows the gallery was
    // re-entered from the replay.
    EXPECT_EQ(SCENE_READER, args0[backAt]);
    EXPECT_EQ(0, pageAt[backAt]);
    std::vector<const TraceEntry*> draws = PresentedDrawCalls(backAt);
    ASSERT_FALSE(draws.empty());
    // The last draw is the zoom at frameCount 0: (0, 480) with alpha 55. This proves the gallery
    // restarted from its first frame rather than resuming.
    EXPECT_EQ(TRACE_DRAW_STRETCHED, draws.back()->kind);
    EXPECT_EQ(0, draws.back()->args[0]);
    EXPECT_EQ(480, draws.back()->args[1]);
    EXPECT_EQ(55, draws.back()->blendParam);
    EXPECT_EQ(3, daysLeft);
    EXPECT_EQ(120, gauge);
    EXPECT_EQ(1, level);
    EXPECT_EQ(40, gaugePending);
    EXPECT_EQ(1, routeFlag);
    // Only the flags set in setup remain, so playing the replay unlocked nothing new.
    for (int n = 0; n < MAX_UNLOCK_FLAGS; n++) {
        EXPECT_EQ(n == k ? 1 : 0, replayUnlocked[n]) << n;
        EXPECT_EQ(n == 3 ? 1 : 0, cgUnlocked[n]) << n;
    }
    EXPECT_FALSE(savedFile);
    EXPECT_TRUE(InGallery(SCENE_REPLAY_GALLERY));
}

TEST(ReplayGallery, BackButtonAndRightReleaseReturnToTheTitle)
{
    struct Case {
        const char* name;
        int x, y;
        std::vector<Hold> holds;
        bool leaves;
    } cases[] = {
        { "left release on the back button", 540, 540, { { 3, 5, MouseLeft } }, true },
        { "right release over the list", 300, 300, { { 3, 5, MouseRight } }, true },
        { "right release over an unlocked entry", EntryCentreX(1), EntryCentreY(1), { { 3, 5, MouseRight } }, true },
        { "right button held, not released", 300, 300, { { 3, 99, MouseRight } }, false },
        { "both released over an unlocked entry", EntryCentreX(1), EntryCentreY(1),
          { { 3, 5, MouseLeft }, { 4, 5, MouseRight } }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GalleryDrive d;
        d.scene = SCENE_REPLAY_GALLERY;
        d.frames = 12;
        d.mouse = { { 1, c.x, c.y } };
        d.holds = c.holds;
        d.setup = [] { replayUnlocked[1] = 1; };
        std::map<int, bool> running, title, reader;
        std::map<int, int> cooldown;
        d.observe = [&](int k) {
            running[k] = InGallery(SCENE_REPLAY_GALLERY);
            title[k] = TitleStarted();
            // Reader flags stay off in frames 5 and 6, which shows a left release together with a
            // right one does not start a replay.
            reader[k] = scenePhase[SCENE_READER][PHASE_ENTER] || scenePhase[SCENE_READER][PHASE_RUN];
            cooldown[k] = clickCooldown;
        };
        ASSERT_EQ(0, RunGallery(d));
        EXPECT_TRUE(running[4]);
        if (!c.leaves) {
            EXPECT_TRUE(running[12]);
            EXPECT_FALSE(title[12]);
            continue;
        }
        EXPECT_FALSE(running[5]);
        EXPECT_TRUE(title[5]);
        EXPECT_FALSE(reader[5]);
        EXPECT_FALSE(reader[6]);
        EXPECT_EQ(9, cooldown[5]);
        // Leaving clears the gallery's entered flags, so the next visit runs its enter phase
        // again.
        for (int p = 0; p < 3; p++)
            EXPECT_EQ(0, phaseEntered[SCENE_REPLAY_GALLERY][p]);
    }
}

}  // namespace
