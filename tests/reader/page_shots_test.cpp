// Every page of chosen scenarios as the reader shows it, complete, over its picture, for a writer
// to check the words against the pictures. Runs only when asked:
//   NERISA_PAGE_SHOTS="20 21" build/test_reader --gtest_filter=PageShots.*
// writes s20_p00.png ... into the harness's output folder (NERISA_TEST_OUTPUT).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include "reader_drive.h"
#include "game/script_tables.h"
#include "platform/input.h"
#include "platform/testdrive.h"
#include "../harness/script.h"

namespace {

enum { SETTLE_FRAMES = 30 };  // a prologue picture's slide-in ends well before this

void ShootScenario(int scenario)
{
    bool shot[MAX_PAGES] = {};
    int page = -1, framesOnPage = 0, pressedAt = -100;
    bool done = false;
    ReaderDrive d;
    d.scenario = scenario;
    d.frames = 60 * MAX_PAGES;
    d.gameData = true;
    d.input = [&](int k) {
        HoldButtons(0);
        if (done || currentScenario != scenario || !scenePhase[SCENE_READER][PHASE_RUN]) {
            done = k > 2;
            return;
        }
        if (currentPage != page) {
            page = currentPage;
            framesOnPage = 0;
        }
        framesOnPage++;
        // A click completes the line or turns the page once the page has been taken.
        bool ready = framesOnPage > SETTLE_FRAMES && (shot[page] || !PageComplete());
        if (ready && k - pressedAt > 12) {
            HoldButtons(MouseLeft);
            pressedAt = k;
        }
    };
    d.observe = [&](int) {
        if (done || currentScenario != scenario || page < 0 || page != currentPage) return;
        if (framesOnPage >= SETTLE_FRAMES && PageComplete() && !shot[page]) {
            char name[64];
            snprintf(name, sizeof name, "s%02d_p%02d.png", scenario, page);
            EXPECT_EQ(0, TestDriveScreenshot(HarnessOutputPath(name))) << name;
            shot[page] = true;
        }
    };
    ASSERT_EQ(0, RunReader(d));
    for (int p = 0; p < scenarioPageCount[scenario]; p++) EXPECT_TRUE(shot[p]) << "s" << scenario << " p" << p;
}

TEST(PageShots, ChosenScenarios)
{
    const char* list = getenv("NERISA_PAGE_SHOTS");
    if (!list || !*list) GTEST_SKIP() << "NERISA_PAGE_SHOTS names no scenario";
    if (!GameDataAvailable()) GTEST_SKIP() << "the game's data folder has not been built";
    char* end = nullptr;
    for (long s = strtol(list, &end, 10); end != list; s = strtol(list, &end, 10)) {
        list = end;
        if (s > 0 && s < SCENARIO_COUNT) ShootScenario((int)s);
    }
}

}  // namespace
