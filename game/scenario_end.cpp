// The end of a scenario: where the story goes next, and what the first six events record.
#include "state.h"
#include "scene_machine.h"
#include "script_tables.h"
#include "reader.h"
#include "../assets/savefile.h"

enum { RECORDING_EVENT_LAST = 9 };

struct EventEndRow {
    int gain;  // set into gaugePending; the hub adds it over 20 frames
    int cg;    // the CG the scenario shows
};

// Scenarios 4..9; replay k is scenario k + 3.
static const EventEndRow EVENT_END_TABLE[RECORDING_EVENT_LAST - FIRST_EVENT_SCENARIO + 1] = {
    {140, 1}, {60, 1}, {20, 1}, {140, 3}, {80, 3}, {60, 3},
};

int EventEndGain(int scenario)
{
    if (scenario < FIRST_EVENT_SCENARIO || scenario > RECORDING_EVENT_LAST) return 0;
    return EVENT_END_TABLE[scenario - FIRST_EVENT_SCENARIO].gain;
}

int EventEndCg(int scenario)
{
    if (scenario < FIRST_EVENT_SCENARIO || scenario > RECORDING_EVENT_LAST) return 0;
    return EVENT_END_TABLE[scenario - FIRST_EVENT_SCENARIO].cg;
}

static void LeaveFor(int target)
{
    sceneArgs[0] = SCENE_READER;
    RunToLeave(SCENE_READER, target, 0);
}

static int EndingScenario()
{
    if (routeFlag == 1) return SCENARIO_ENDING_ROUTE;
    if (level <= 1) return SCENARIO_ENDING_LOW;
    return SCENARIO_ENDING_HIGH;
}

static int IsEnding(int s)
{
    return s >= SCENARIO_ENDING_LOW && s <= SCENARIO_ENDING_ROUTE;
}

void EndScenario()
{
    int s = currentScenario;

    // A replay goes back to its gallery and leaves the game's progress alone.
    if (sceneArgs[0] == SCENE_REPLAY_GALLERY) {
        LeaveFor(SCENE_REPLAY_GALLERY);
        return;
    }

    // Out of days: whatever ended leads into an ending, and an ending back to the title.
    if (daysLeft <= 1) {
        int target = SCENE_TITLE;
        if (!IsEnding(s)) {
            currentScenario = EndingScenario();
            target = SCENE_READER;
        }
        SaveSystemData(0);
        LeaveFor(target);
        return;
    }

    int target = SCENE_TITLE;  // the test scenario, the endings, and any scenario past the story
    if (s == SCENARIO_PROLOGUE || s == SCENARIO_PROLOGUE_2) {
        routeFlag = 0;
        currentScenario = s + 1;
        target = SCENE_READER;
    } else if (s == SCENARIO_HUB_INTRO) {
        routeFlag = 0;
        target = SCENE_HUB;
    } else if (s >= FIRST_EVENT_SCENARIO && s <= LAST_EVENT_SCENARIO) {
        if (s <= RECORDING_EVENT_LAST) {
            gaugePending = EventEndGain(s);
            daysLeft -= 1;
            replayUnlocked[s - REPLAY_SCENARIO_OFFSET] = 1;
            cgUnlocked[EventEndCg(s)] = 1;
            routeFlag = 0;
        }
        target = SCENE_HUB;
    } else if (s >= FIRST_REST_SCENARIO && s <= LAST_REST_SCENARIO) {
        target = SCENE_HUB;
    }
    SaveSystemData(0);
    LeaveFor(target);
}
