// The story as built into the program: Shift-JIS text with its counts, worked out from the
// story files when the game is built (tools/storyc) and copied into the script tables at start-up.
#pragma once
#include "script_tables.h"

enum {
    STORY_PAGE_LINES = 4, STORY_SPEAKER_COUNT = 5, REPLAY_LABEL_COUNT = 23, REPLAY_LABEL_BYTES = 8
};

struct StoryPage {
    int speaker;                             // index into the speaker pool
    int lineCount;                           // 1 to STORY_PAGE_LINES
    const char* lines[STORY_PAGE_LINES];     // NUL-terminated Shift-JIS; null past lineCount
    int charCounts[STORY_PAGE_LINES];        // characters per line; a single-byte one counts 1
};

struct StoryScenario {
    int firstPage;  // index into STORY_PAGES
    int pageCount;
};

extern const char STORY_SPEAKER_POOL[STORY_SPEAKER_COUNT][NAME_BYTES];
extern const char STORY_REPLAY_LABEL_TEXT[REPLAY_LABEL_COUNT + 1][REPLAY_LABEL_BYTES];
extern const StoryPage STORY_PAGES[];
extern const int STORY_PAGE_TOTAL;
extern const StoryScenario STORY_SCENARIOS[SCENARIO_COUNT];
