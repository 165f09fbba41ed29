// The story tables, filled once at start-up from the Shift-JIS content built into the program.
#pragma once
#include "state.h"

enum {
    MAX_SCENARIOS = 100, MAX_PAGES = 100, MAX_PAGE_LINES = 6, LINE_BYTES = 512, NAME_BYTES = 64,
    SCENARIO_COUNT = 33, REPLAY_SCENARIO_OFFSET = 3
};
enum {
    SCENARIO_TEST = 0, SCENARIO_PROLOGUE = 1, SCENARIO_PROLOGUE_2 = 2, SCENARIO_HUB_INTRO = 3,
    FIRST_EVENT_SCENARIO = 4, LAST_EVENT_SCENARIO = 26, SCENARIO_ENDING_LOW = 27,
    SCENARIO_ENDING_HIGH = 28, SCENARIO_ENDING_ROUTE = 29, FIRST_REST_SCENARIO = 30,
    LAST_REST_SCENARIO = 32
};

extern char scriptText[MAX_SCENARIOS][MAX_PAGES][MAX_PAGE_LINES][LINE_BYTES];
extern int lineCharCount[MAX_SCENARIOS][MAX_PAGES][MAX_PAGE_LINES];
extern byte lineDone[MAX_SCENARIOS][MAX_PAGES][MAX_PAGE_LINES];
extern int pageLineCount[MAX_SCENARIOS][MAX_PAGES];
extern byte pageRead[MAX_SCENARIOS][MAX_PAGES];
extern int scenarioPageCount[MAX_SCENARIOS];
extern char speakerNames[5][NAME_BYTES];
extern char pageSpeaker[MAX_SCENARIOS][MAX_PAGES][NAME_BYTES];

// The replay labels of the replay gallery, Shift-JIS; [k] for replay k = 1..23, [0] empty.
extern const char* const REPLAY_LABELS[24];

void FillScriptTables();
