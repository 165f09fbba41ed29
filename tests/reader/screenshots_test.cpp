// Pictures of the reader for a person to look at, taken with the game's own data: a prologue page
// during the slide-in, an event page with its CG and two lines, the bar with a highlighted button,
// and the hidden window. They land in the harness's output folder.
#include <gtest/gtest.h>
#include <string.h>
#include "reader_drive.h"
#include "game/script_tables.h"
#include "platform/input.h"
#include "platform/testdrive.h"
#include "../harness/game_run.h"
#include "../harness/script.h"

namespace {

void Shot(const char* name)
{
    EXPECT_EQ(0, TestDriveScreenshot(HarnessOutputPath(name))) << name;
}

// A page of an event scenario with a CG, two lines and a named speaker.
int FindTwoLinePage(int s)
{
    for (int p = 2; p < scenarioPageCount[s]; p++) {
        if (pageLineCount[s][p] == 2 && pageSpeaker[s][p][0] != 0) return p;
    }
    return 2;
}

TEST(ReaderScreens, TakeScreenshots)
{
    if (!GameDataAvailable()) GTEST_SKIP() << "the game's data folder has not been built";

    ReaderDrive slide;
    slide.scenario = 1;
    slide.page = 1;
    slide.frames = 26;
    slide.observe = [](int k) {
        if (k == 25) Shot("reader_slide_in.png");
    };
    slide.gameData = true;
    ASSERT_EQ(0, RunReader(slide));

    ReaderDrive event;
    event.scenario = 4;
    event.frames = 30;
    event.gameData = true;
    event.setup = [] { currentPage = FindTwoLinePage(4); };
    event.input = [](int k) {
        if (k == 12) MoveMouse(375, 585);  // over the auto button
        HoldButtons(k >= 20 ? MouseRight : 0);  // the right button hides the window while held
    };
    event.observe = [](int k) {
        if (k == 10) Shot("reader_event_page.png");
        if (k == 14) Shot("reader_bar_highlight.png");
        if (k == 22) Shot("reader_hidden_window.png");
    };
    ASSERT_EQ(0, RunReader(event));
}

}  // namespace
