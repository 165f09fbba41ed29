// The story tables and their fill at start-up. The content (text, counts, speakers) is
// worked out when the game is built; the fill only copies it, measuring nothing.
#include "script_tables.h"

#include "story_content.h"

#include <string.h>

// Each cell holds one zero-terminated line of at most LINE_BYTES - 1 characters. Lines past a
// page's lineCount are not written by the fill and keep their zero start.
char scriptText[MAX_SCENARIOS][MAX_PAGES][MAX_PAGE_LINES][LINE_BYTES];
int lineCharCount[MAX_SCENARIOS][MAX_PAGES][MAX_PAGE_LINES];
// lineDone and pageRead start cleared by the fill; the reader sets them as lines and pages are
// finished.
byte lineDone[MAX_SCENARIOS][MAX_PAGES][MAX_PAGE_LINES];
int pageLineCount[MAX_SCENARIOS][MAX_PAGES];
byte pageRead[MAX_SCENARIOS][MAX_PAGES];
// Only the first SCENARIO_COUNT scenarios receive a count from the fill; the rest keep the zero of
// static initialization.
int scenarioPageCount[MAX_SCENARIOS];
char speakerNames[5][NAME_BYTES];
char pageSpeaker[MAX_SCENARIOS][MAX_PAGES][NAME_BYTES];

// The gallery reads labels by replay number starting at 1, so slot 0 of these 24 is not read by
// its list.
const char* const REPLAY_LABELS[24] = {
    STORY_REPLAY_LABEL_TEXT[0],  STORY_REPLAY_LABEL_TEXT[1],  STORY_REPLAY_LABEL_TEXT[2],
    STORY_REPLAY_LABEL_TEXT[3],  STORY_REPLAY_LABEL_TEXT[4],  STORY_REPLAY_LABEL_TEXT[5],
    STORY_REPLAY_LABEL_TEXT[6],  STORY_REPLAY_LABEL_TEXT[7],  STORY_REPLAY_LABEL_TEXT[8],
    STORY_REPLAY_LABEL_TEXT[9],  STORY_REPLAY_LABEL_TEXT[10], STORY_REPLAY_LABEL_TEXT[11],
    STORY_REPLAY_LABEL_TEXT[12], STORY_REPLAY_LABEL_TEXT[13], STORY_REPLAY_LABEL_TEXT[14],
    STORY_REPLAY_LABEL_TEXT[15], STORY_REPLAY_LABEL_TEXT[16], STORY_REPLAY_LABEL_TEXT[17],
    STORY_REPLAY_LABEL_TEXT[18], STORY_REPLAY_LABEL_TEXT[19], STORY_REPLAY_LABEL_TEXT[20],
    STORY_REPLAY_LABEL_TEXT[21], STORY_REPLAY_LABEL_TEXT[22], STORY_REPLAY_LABEL_TEXT[23],
};

// A copy that never runs past its row, whatever the source holds.
static void CopyText(char* dest, const char* src, size_t destBytes) {
    // strnlen stops at destBytes - 1, so a 50-byte source copied into a 40-byte row keeps 39
    // bytes, and the terminator lands at index 39. destBytes must be at least 1.
    size_t n = strnlen(src, destBytes - 1);
    memcpy(dest, src, n);
    dest[n] = '\0';
}

void FillScriptTables() {
    for (int k = 0; k < STORY_SPEAKER_COUNT; ++k) CopyText(speakerNames[k], STORY_SPEAKER_POOL[k], NAME_BYTES);
    for (int s = 0; s < SCENARIO_COUNT; ++s) {
        const StoryScenario& sc = STORY_SCENARIOS[s];
        scenarioPageCount[s] = sc.pageCount;
        for (int p = 0; p < sc.pageCount; ++p) {
            // The pages of scenario s form a contiguous run in STORY_PAGES starting at
            // sc.firstPage, so page p is found at firstPage + p.
            const StoryPage& page = STORY_PAGES[sc.firstPage + p];
            // page.speaker indexes the shared pool, and each page keeps its own copy of the name.
            CopyText(pageSpeaker[s][p], STORY_SPEAKER_POOL[page.speaker], NAME_BYTES);
            pageLineCount[s][p] = page.lineCount;
            pageRead[s][p] = 0;
            for (int l = 0; l < page.lineCount; ++l) {
                CopyText(scriptText[s][p][l], page.lines[l], LINE_BYTES);
                lineCharCount[s][p][l] = page.charCounts[l];
                lineDone[s][p][l] = 0;
            }
        }
    }
}
