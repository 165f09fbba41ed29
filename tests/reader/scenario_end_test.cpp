// The end of a scenario: every branch of the decision, what it records, and the save file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "reader_drive.h"
#include "game/state.h"
#include "game/script_tables.h"
#include "game/reader.h"
#include "platform/input.h"
#include "../harness/game_run.h"
#include "../harness/trace_query.h"

namespace {

struct EndCase {
    const char* name;
    int scenario, days, route, lvl;
    bool replay;
    // expected
    int next, scenarioAfter, daysAfter, pending, replayFlag, cgFlag, routeAfter;
    bool saved;
};

// Marks a flag column as no flag, so that case expects the whole unlock array to stay zero. In the
// table below, a non-replay end of events 4 to 9 with more than one day left costs a day. It sets
// gaugePending to that event's gain (140 for 4, 20 for 6), unlocks replay flag scenario minus 3
// and clears routeFlag. Scenarios 1, 3 and 4 at one day or none read on into 27, or 28 at level 2
// or higher, or 29 when the route is set.
const int NONE = -1;

// gaugePending starts at 999 and routeFlag at the case's value, so "unchanged" shows.
const EndCase END_CASES[] = {
    // name                 s  days rt lv replay  next           s-after days pend  rep cg  route saved
    {"replay, 7 days",      4,  7,  1, 0, true,  SCENE_REPLAY_GALLERY, 4, 7, 999, NONE, NONE, 1, false},
    {"replay, 1 day",       4,  1,  0, 0, true,  SCENE_REPLAY_GALLERY, 4, 1, 999, NONE, NONE, 0, false},
    {"replay, 0 days",     12,  0,  0, 3, true,  SCENE_REPLAY_GALLERY, 12, 0, 999, NONE, NONE, 0, false},
    {"event 4, 7 days",     4,  7,  1, 0, false, SCENE_HUB,     4, 6, 140, 1, 1, 0, true},
    {"event 4, 2 days",     4,  2,  0, 0, false, SCENE_HUB,     4, 1, 140, 1, 1, 0, true},
    {"event 5",             5,  5,  0, 0, false, SCENE_HUB,     5, 4,  60, 2, 1, 0, true},
    {"event 6",             6,  5,  0, 0, false, SCENE_HUB,     6, 4,  20, 3, 1, 0, true},
    {"event 7",             7,  5,  0, 0, false, SCENE_HUB,     7, 4, 140, 4, 3, 0, true},
    {"event 8",             8,  5,  0, 0, false, SCENE_HUB,     8, 4,  80, 5, 3, 0, true},
    {"event 9",             9,  3,  1, 4, false, SCENE_HUB,     9, 2,  60, 6, 3, 0, true},
    {"event 4, 1 day, lv0", 4,  1,  0, 0, false, SCENE_READER, 27, 1, 999, NONE, NONE, 0, true},
    {"event 4, 1 day, lv1", 4,  1,  0, 1, false, SCENE_READER, 27, 1, 999, NONE, NONE, 0, true},
    {"event 4, 1 day, lv2", 4,  1,  0, 2, false, SCENE_READER, 28, 1, 999, NONE, NONE, 0, true},
    {"event 4, 1 day, lv5", 4,  1,  0, 5, false, SCENE_READER, 28, 1, 999, NONE, NONE, 0, true},
    {"event 4, 1 day, rt",  4,  1,  1, 0, false, SCENE_READER, 29, 1, 999, NONE, NONE, 1, true},
    {"event 4, 0 days",     4,  0,  0, 3, false, SCENE_READER, 28, 0, 999, NONE, NONE, 0, true},
    {"prologue, 1 day",     1,  1,  1, 5, false, SCENE_READER, 29, 1, 999, NONE, NONE, 1, true},
    {"hub intro, 0 days",   3,  0,  0, 0, false, SCENE_READER, 27, 0, 999, NONE, NONE, 0, true},
    {"ending, 1 day",      28,  1,  0, 2, false, SCENE_TITLE,  28, 1, 999, NONE, NONE, 0, true},
    {"test scenario",       0,  7,  1, 0, false, SCENE_TITLE,   0, 7, 999, NONE, NONE, 1, true},
    {"prologue",            1,  7,  1, 0, false, SCENE_READER,  2, 7, 999, NONE, NONE, 0, true},
    {"prologue 2",          2,  7,  1, 0, false, SCENE_READER,  3, 7, 999, NONE, NONE, 0, true},
    {"hub intro",           3,  7,  1, 0, false, SCENE_HUB,     3, 7, 999, NONE, NONE, 0, true},
    {"event 12",           12,  4,  1, 2, false, SCENE_HUB,    12, 4, 999, NONE, NONE, 1, true},
    {"event 26",           26,  4,  0, 5, false, SCENE_HUB,    26, 4, 999, NONE, NONE, 0, true},
    {"ending 27",          27,  7,  0, 0, false, SCENE_TITLE,  27, 7, 999, NONE, NONE, 0, true},
    {"ending 29",          29,  3,  1, 0, false, SCENE_TITLE,  29, 3, 999, NONE, NONE, 1, true},
    {"rest 30",            30,  5,  1, 0, false, SCENE_HUB,    30, 5, 999, NONE, NONE, 1, true},
    {"rest 32",            32,  2,  0, 0, false, SCENE_HUB,    32, 2, 999, NONE, NONE, 0, true},
    {"past the story",     50,  7,  0, 0, false, SCENE_TITLE,  50, 7, 999, NONE, NONE, 0, true},
};

// Counts the save file as present only at 12,395 bytes, where the layout's last field ends (12,385
// plus 10), so a partly written file reads as absent.
bool FileExists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && st.st_size == 12395;
}

// Sums the flag bytes; a total of 1, together with the indexed check that follows, means exactly
// that flag and no other was set.
int UnlockedCount(const byte* flags)
{
    int n = 0;
    for (int i = 0; i < MAX_UNLOCK_FLAGS; i++) n += flags[i];
    return n;
}

// The decision itself, called as the advance step calls it, with the position already on page 0.
TEST(ScenarioEnd, EveryBranchOfTheDecision)
{
    for (const EndCase& c : END_CASES) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so a save file written by an earlier case cannot satisfy the
        // saved column.
        std::string folder = MakeGameFolder(false);
        ScopedWorkingFolder inFolder(folder);
        ResetGameState();
        currentScenario = c.scenario;
        daysLeft = c.days;
        routeFlag = (byte)c.route;
        level = c.lvl;
        // 999 is no gain the table expects, so any write to gaugePending shows.
        gaugePending = 999;
        sceneArgs[0] = c.replay ? SCENE_REPLAY_GALLERY : SCENE_HUB;
        // 77 in the second argument checks that the decision rewrites only the first one.
        sceneArgs[1] = 77;
        // The run phase starts at 1 so that its clearing, with the leave phase at 1, shows the
        // reader was told to leave.
        scenePhase[SCENE_READER][PHASE_RUN] = 1;

        EndScenario();

        EXPECT_EQ(c.next, nextScene);
        EXPECT_EQ(SCENE_READER, sceneArgs[0]);
        EXPECT_EQ(77, sceneArgs[1]);
        EXPECT_EQ(0, scenePhase[SCENE_READER][PHASE_RUN]);
        EXPECT_EQ(1, scenePhase[SCENE_READER][PHASE_LEAVE]);
        EXPECT_EQ(c.scenarioAfter, currentScenario);
        EXPECT_EQ(c.daysAfter, daysLeft);
        EXPECT_EQ(c.pending, gaugePending);
        EXPECT_EQ(c.routeAfter, routeFlag);
        EXPECT_EQ(c.replayFlag == NONE ? 0 : 1, UnlockedCount(replayUnlocked));
        EXPECT_EQ(c.cgFlag == NONE ? 0 : 1, UnlockedCount(cgUnlocked));
        if (c.replayFlag != NONE) {
            EXPECT_EQ(1, replayUnlocked[c.replayFlag]);
        }
        if (c.cgFlag != NONE) {
            EXPECT_EQ(1, cgUnlocked[c.cgFlag]);
        }
        // Replay ends are the only rows expected to leave no save file.
        EXPECT_EQ(c.saved, FileExists("prgss.dat"));
        RemoveGameFolder(folder);
    }
}

// Two event ends with no hub between them leave only the second gain pending.
TEST(ScenarioEnd, SecondGainReplacesTheFirst)
{
    std::string folder = MakeGameFolder(false);
    ScopedWorkingFolder inFolder(folder);
    ResetGameState();
    daysLeft = 7;
    sceneArgs[0] = SCENE_HUB;
    currentScenario = 4;
    // From 7 days the first end leaves 6 days and 140 pending.
    EndScenario();
    currentScenario = 6;
    // The second end leaves 5 days and 20 pending, not 160, so a later gain replaces the earlier
    // one instead of adding to it.
    EndScenario();
    EXPECT_EQ(20, gaugePending);
    EXPECT_EQ(5, daysLeft);
    RemoveGameFolder(folder);
}

// In the game: Ctrl through the last page of event 4 from the hub records the end and goes to the
// hub; the same scenario as a replay returns to the gallery with nothing recorded or saved.
TEST(ScenarioEnd, ThroughTheReader)
{
    // returnScene is the scene the reader is started with; days, replayFlag (the value of
    // replayUnlocked[1], scenario 4's flag) and saved are expected after the end.
    struct Case {
        int returnScene;
        int next, days, replayFlag;
        bool saved;
    } cases[] = {{SCENE_HUB, SCENE_HUB, 6, 1, true}, {SCENE_REPLAY_GALLERY, SCENE_REPLAY_GALLERY, 7, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returnScene);
        int endFrame = -1, next = -1, ret = -1, cause = 0;
        bool saved = false;
        ReaderDrive d;
        d.scenario = 4;
        d.returnScene = c.returnScene;
        // Thirty frames leave time to skip through the last page after the jump at frame 2.
        d.frames = 30;
        d.setup = [] { daysLeft = 7; };
        // Frames 0 and 1 run with no input; from frame 2 on the position jumps to the last page
        // once and left Ctrl is held, which skips through it.
        d.input = [&](int k) {
            if (k == 2) currentPage = scenarioPageCount[4] - 1;  // the last page
            HoldKey(DIK_LCONTROL, k >= 2);
        };
        d.observe = [&](int k) {
            // Captures only the first frame at which the run phase drops to 0: the scene choice,
            // the exit cause and whether the file is already on disk at that moment.
            if (endFrame < 0 && scenePhase[SCENE_READER][PHASE_RUN] == 0) {
                endFrame = k;
                next = nextScene;
                ret = sceneArgs[0];
                cause = sceneArgs[2];
                saved = FileExists("prgss.dat");
            }
        };
        ASSERT_EQ(0, RunReader(d));
        // The end must have happened, and not on frame 0, before the keys were pressed.
        ASSERT_GT(endFrame, 0);
        EXPECT_EQ(c.next, next);
        EXPECT_EQ(SCENE_READER, ret);
        EXPECT_EQ(EXIT_CAUSE_NONE, cause);
        EXPECT_EQ(c.days, daysLeft);
        EXPECT_EQ(c.replayFlag, replayUnlocked[1]);
        EXPECT_EQ(c.saved, saved);
        // The end resets the position to page 0, as the first test assumes when it calls
        // EndScenario directly.
        EXPECT_EQ(0, currentPage);
    }
}

}  // namespace
