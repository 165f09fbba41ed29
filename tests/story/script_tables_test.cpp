// The filled story tables have the shape the reader, the pictures and the save file count on.
#include "game/script_tables.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

namespace {

// Expected page count of each scenario, indexed by scenario number;
// ScenariosHaveTheirPagesAndLines compares scenarioPageCount against it.
const int PAGES[SCENARIO_COUNT] = {2,  36, 26, 9,  45, 42, 31, 33, 37, 30, 35, 34, 37, 27, 20, 18, 34,
                                   28, 24, 21, 45, 34, 32, 32, 41, 33, 21, 11, 12, 14, 3,  3,  2};
// Expected sum of pageLineCount over each scenario's pages, in the same scenario order as PAGES.
const int LINES[SCENARIO_COUNT] = {4,  50, 37, 9,  69, 74, 57, 57, 62, 47, 56, 56, 60, 44, 33, 25, 57,
                                   42, 44, 33, 85, 58, 51, 48, 65, 47, 35, 17, 19, 22, 3,  4,  3};

// Shift-JIS names of the speaker pool, in pool order.
const char* const POOL[5] = {"", "\x83\x6c\x83\x8a\x83\x54", "\x83\x81\x83\x4f", "\x89\xf6\x95\xa8",
                             "\x8b\xb3\x8a\xaf"};

// JIS X 0208 by row and cell: rows 1-8 hold symbols, kana, Latin, Greek and Cyrillic with gaps;
// rows 16-84 the kanji (47 and 84 only partly filled).
bool InJisX0208(int row, int cell) {
    // Each entry is {row, first cell, last cell}, both ends inclusive. A row may have several
    // entries (row 2 has seven), so a cell passes if any entry of its row covers it.
    static const int RANGES[][3] = {{1, 1, 94},  {2, 1, 14},  {2, 26, 33}, {2, 42, 48}, {2, 60, 74}, {2, 82, 89},
                                    {2, 94, 94}, {3, 16, 25}, {3, 33, 58}, {3, 65, 90}, {4, 1, 83},  {5, 1, 86},
                                    {6, 1, 24},  {6, 33, 56}, {7, 1, 33},  {7, 49, 81}, {8, 1, 32},  {47, 1, 51},
                                    {84, 1, 6}};
    // The loop does not stop at the first entry of a row that misses, because a later entry of the
    // same row may still cover the cell.
    for (const auto& r : RANGES)
        if (r[0] == row) {
            if (cell >= r[1] && cell <= r[2]) return true;
        }
    // A row that has listed ranges passes only through them. For example, row 47 cell 52 misses
    // {47, 1, 51} and ends here as false.
    if (row <= 8 || row == 47 || row == 84) return false;
    // The remaining rows count as fully filled only inside 16..83, so rows 9..15 and rows above 84
    // are rejected.
    return row >= 16 && row <= 83;
}

// Walks a Shift-JIS line: counts its characters and its single-byte ones; false on any byte
// that is not JIS X 0208, an ASCII space or a Latin capital.
bool WalkLine(const char* text, int* chars, int* singles) {
    *chars = *singles = 0;
    // Unsigned bytes make lead bytes of 0x80 and up compare as large values instead of negative
    // chars.
    const unsigned char* s = (const unsigned char*)text;
    while (*s) {
        // Only space and 'A'..'Z' pass as single bytes; lowercase letters, digits and punctuation
        // fail at once.
        if (*s < 0x80) {
            if (!(*s == ' ' || (*s >= 'A' && *s <= 'Z'))) return false;
            ++*singles;
            ++*chars;
            ++s;
            continue;
        }
        // s[1] may be the terminating zero. A zero trail byte fails the 0x40 check below, so a
        // line cut after a lead byte returns false without reading past the end.
        int c1 = s[0], c2 = s[1];
        // The lead byte must lie in 0x81..0x9F or 0xE0..0xEF. Half-width katakana such as 0xB1
        // fall in the gap and fail here. 0xED passes here but maps to row 89, which InJisX0208
        // rejects.
        if (c1 < 0x81 || (c1 > 0x9F && c1 < 0xE0) || c1 > 0xEF) return false;
        // The trail byte must lie in 0x40..0xFC and must not be 0x7F.
        if (c2 < 0x40 || c2 == 0x7F || c2 > 0xFC) return false;
        // Shift-JIS to JIS X 0208 row and cell.
        int adjust = c2 < 0x9F;
        // Lead bytes up to 0x9F and those from 0xE0 map to row pairs from different bases. For
        // example, 0x88 gives (0x88 - 0x70) << 1 = 48 before the adjustments.
        int rowOffset = c1 < 0xA0 ? 0x70 : 0xB0;
        // Trail bytes below 0x9F give the odd row of the pair, and those above 0x7F need one more
        // offset to skip the hole at 0x7F. From 0x9F on, the even row starts over at offset 0x7E.
        int cellOffset = adjust ? (c2 > 0x7F ? 0x20 : 0x1F) : 0x7E;
        // Worked example: bytes 0x88 0x9F give adjust 0, so row = 48 - 0 - 32 = 16, and cell =
        // 0x9F - 0x7E - 0x20 = 1.
        int row = ((c1 - rowOffset) << 1) - adjust - 0x20;
        int cell = c2 - cellOffset - 0x20;
        // Every two-byte character is checked against the assigned table, not only against the
        // byte ranges above.
        if (!InJisX0208(row, cell)) return false;
        ++*chars;
        // Both bytes are skipped but chars grows by one, so chars counts characters, not bytes.
        s += 2;
    }
    return true;
}

// Maps the speaker string of scenario s, page p to its index in POOL by string comparison. Returns
// -1 when the string matches none of the five.
int SpeakerOf(int s, int p) {
    for (int k = 0; k < 5; ++k)
        if (strcmp(pageSpeaker[s][p], POOL[k]) == 0) return k;
    return -1;
}

class ScriptTables : public ::testing::Test {
protected:
    // Fills the global tables once for the whole suite, so every test reads the same shared
    // tables. TheFillClearsReadMarksAndLineFlags calls the fill again itself.
    static void SetUpTestSuite() { FillScriptTables(); }
};

TEST_F(ScriptTables, TheJisWalkKnowsTheSet) {
    int chars, singles;
    struct Case { const char* text; bool ok; int chars; };
    const Case cases[] = {
        {"\x81\x40", true, 1},          // ideographic space, row 1
        {"\x82\xa0\x83\x96", true, 2},  // ぁ ヶ
        {"\x88\x9f\x98\x72", true, 2},  // 亜 (row 16) and 腕 (row 47, cell 51)
        {"\x98\x73", false, 0},         // row 47 cell 52: unassigned
        {"\xea\xa4", true, 1},          // 熙, the last cell of row 84
        {"\xea\xa5", false, 0},         // past it
        {"\x87\x40", false, 0},         // ① (row 13, an extension)
        {"\xed\x40", false, 0},         // an IBM extension
        {"\xb1", false, 0},             // half-width katakana
        {"\x82\xa0" "A", true, 2},
        {"a", false, 0},
    };
    for (const Case& c : cases) {
        // The raw bytes go into the trace, so a failure shows which case broke.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WalkLine(c.text, &chars, &singles), c.ok);
        // Counts are compared only for accepted lines, because WalkLine returns at the first bad
        // byte and leaves partial counts.
        if (c.ok) {
            EXPECT_EQ(chars, c.chars);
        }
    }
}

// byLines is indexed by a page's line count, 1..4; indices 0, 5 and 6 stay unused.
TEST_F(ScriptTables, ScenariosHaveTheirPagesAndLines) {
    int byLines[7] = {0};
    int pages = 0, lines = 0;
    for (int s = 0; s < SCENARIO_COUNT; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(scenarioPageCount[s], PAGES[s]);
        int sum = 0;
        for (int p = 0; p < scenarioPageCount[s]; ++p) {
            int n = pageLineCount[s][p];
            // These are ASSERTs, so the test stops before an out-of-range n is used to index
            // byLines.
            ASSERT_GE(n, 1);
            ASSERT_LE(n, 4);
            ++byLines[n];
            sum += n;
        }
        EXPECT_EQ(sum, LINES[s]);
        // Pages past a scenario's count must hold 0 lines, so a loop bounded by MAX_PAGES finds no
        // stray lines.
        for (int p = scenarioPageCount[s]; p < MAX_PAGES; ++p) EXPECT_EQ(pageLineCount[s][p], 0);
        pages += scenarioPageCount[s];
        lines += sum;
    }
    // The pinned totals agree with each other: 405 + 378 + 64 + 5 = 852 pages, and 405 + 2*378 +
    // 3*64 + 4*5 = 1373 lines.
    EXPECT_EQ(pages, 852);
    EXPECT_EQ(lines, 1373);
    EXPECT_EQ(byLines[1], 405);
    EXPECT_EQ(byLines[2], 378);
    EXPECT_EQ(byLines[3], 64);
    EXPECT_EQ(byLines[4], 5);
}

TEST_F(ScriptTables, SpeakersComeFromThePool) {
    // speakerNames must equal POOL in order, so an index from SpeakerOf is also an index into
    // speakerNames.
    for (int k = 0; k < 5; ++k) EXPECT_STREQ(speakerNames[k], POOL[k]);
    int total[5] = {0};
    int meg[SCENARIO_COUNT] = {0}, instructor[SCENARIO_COUNT] = {0}, monster[SCENARIO_COUNT] = {0};
    for (int s = 0; s < SCENARIO_COUNT; ++s)
        for (int p = 0; p < scenarioPageCount[s]; ++p) {
            int k = SpeakerOf(s, p);
            // This is an ASSERT because k indexes total and is compared below.
            ASSERT_GE(k, 0) << "scenario " << s << " page " << p;
            ++total[k];
            if (k == 2) ++meg[s];
            if (k == 3) ++monster[s];
            if (k == 4) ++instructor[s];
            // Scenario 0 and every scenario from FIRST_REST_SCENARIO on may use only pool index 0
            // on each page.
            if (s == 0 || s >= FIRST_REST_SCENARIO) {
                EXPECT_EQ(k, 0) << "scenario " << s << " page " << p;
            }
        }
    // 626 + 215 + 7 + 1 + 3 = 852, so every page is counted exactly once.
    EXPECT_EQ(total[0], 626);
    EXPECT_EQ(total[1], 215);
    EXPECT_EQ(total[2], 7);
    EXPECT_EQ(total[3], 1);
    EXPECT_EQ(total[4], 3);
    EXPECT_EQ(meg[1], 6);
    EXPECT_EQ(meg[6], 1);
    EXPECT_EQ(instructor[1], 3);
    EXPECT_EQ(monster[4], 1);
}

TEST_F(ScriptTables, LinesAreJisCountedAndEndInAnEmptySlot) {
    int singleByteLines = 0, longest = 0;
    for (int s = 0; s < SCENARIO_COUNT; ++s)
        for (int p = 0; p < scenarioPageCount[s]; ++p) {
            SCOPED_TRACE("scenario " + std::to_string(s) + " page " + std::to_string(p));
            int n = pageLineCount[s][p];
            for (int l = 0; l < n; ++l) {
                const char* text = scriptText[s][p][l];
                int chars, singles;
                // This is an ASSERT because chars and singles hold only partial counts when the
                // walk fails.
                ASSERT_TRUE(WalkLine(text, &chars, &singles)) << "line " << l;
                EXPECT_EQ(lineCharCount[s][p][l], chars) << "line " << l;
                // A character takes at most two bytes, so twice the stored count can never be
                // below strlen. This cross-checks lineCharCount against the bytes.
                EXPECT_GE(2 * lineCharCount[s][p][l], (int)strlen(text)) << "line " << l;
                EXPECT_LE(singles, 1);
                EXPECT_GT(chars, 0);
                if (singles) ++singleByteLines;
                if (chars > longest) longest = chars;
            }
            // The completion slot and the spare one after it: empty, counted 0.
            for (int l = n; l < MAX_PAGE_LINES; ++l) {
                // Every slot from n up to MAX_PAGE_LINES - 1 must start with '\0' and be counted
                // 0.
                EXPECT_EQ(scriptText[s][p][l][0], '\0') << "slot " << l;
                EXPECT_EQ(lineCharCount[s][p][l], 0) << "slot " << l;
            }
        }
    // Across the whole story exactly four lines hold a single-byte character, and no line exceeds
    // 33 characters.
    EXPECT_EQ(singleByteLines, 4);
    EXPECT_LE(longest, 33);
}

TEST_F(ScriptTables, ScenariosPastTheStoryAreEmpty) {
    // The slots from SCENARIO_COUNT to MAX_SCENARIOS - 1 must be fully zero: no pages, no speaker,
    // no text and no counts.
    for (int s = SCENARIO_COUNT; s < MAX_SCENARIOS; ++s) {
        EXPECT_EQ(scenarioPageCount[s], 0) << s;
        for (int p = 0; p < MAX_PAGES; ++p) {
            EXPECT_EQ(pageLineCount[s][p], 0);
            EXPECT_EQ(pageSpeaker[s][p][0], '\0');
            for (int l = 0; l < MAX_PAGE_LINES; ++l) {
                // These are ASSERTs so that the nested loops stop at the first bad slot instead of
                // flooding the output.
                ASSERT_EQ(scriptText[s][p][l][0], '\0') << s << " " << p << " " << l;
                ASSERT_EQ(lineCharCount[s][p][l], 0);
            }
        }
    }
}

// Sets every read mark and line flag of the real pages, then refills. Afterwards every slot of the
// full arrays must be 0, so the fill resets pageRead and lineDone, not only the text.
TEST_F(ScriptTables, TheFillClearsReadMarksAndLineFlags) {
    for (int s = 0; s < SCENARIO_COUNT; ++s)
        for (int p = 0; p < scenarioPageCount[s]; ++p) {
            pageRead[s][p] = 1;
            for (int l = 0; l < pageLineCount[s][p]; ++l) lineDone[s][p][l] = 1;
        }
    FillScriptTables();
    for (int s = 0; s < MAX_SCENARIOS; ++s)
        for (int p = 0; p < MAX_PAGES; ++p) {
            ASSERT_EQ(pageRead[s][p], 0) << s << " " << p;
            for (int l = 0; l < MAX_PAGE_LINES; ++l) ASSERT_EQ(lineDone[s][p][l], 0);
        }
}

TEST_F(ScriptTables, ReplayLabelsNameTheirGroups) {
    // First replay of each hub command's group; replay 23 is a group of its own, without a digit.
    const int firsts[] = {1, 4, 7, 9, 11, 13, 17, 19, 21, 23, 24};
    // Index 0 holds an empty label; the replay labels start at 1.
    EXPECT_STREQ(REPLAY_LABELS[0], "");
    std::string names[10];
    // Group g covers replays firsts[g] up to firsts[g+1] - 1. For example, group 0 is replays
    // 1..3, and group 9 is replay 23 alone.
    for (int g = 0; g < 10; ++g)
        for (int k = firsts[g]; k < firsts[g + 1]; ++k) {
            SCOPED_TRACE(k);
            const char* label = REPLAY_LABELS[k];
            int chars, singles;
            ASSERT_TRUE(label != nullptr);
            // Replay 23's label is 4 bytes: two double-byte characters and no digit.
            if (k == 23) {
                ASSERT_EQ(strlen(label), 4u);
            } else {
                ASSERT_EQ(strlen(label), 5u);
                // The digit is the replay's 1-based position in its group. For example, replay 5
                // is the second replay of group 1 (4..6), so its label ends in '2'.
                EXPECT_EQ(label[4], '0' + (k - firsts[g] + 1));
            }
            // The first four bytes form the name, and WalkLine must read them as exactly two
            // characters.
            std::string name(label, 4);
            ASSERT_TRUE(WalkLine(name.c_str(), &chars, &singles));
            EXPECT_EQ(chars, 2);
            // The first replay of a group sets the group's name, and each later replay of the
            // group must repeat it.
            if (k == firsts[g]) names[g] = name;
            EXPECT_EQ(name, names[g]);
        }
    // The ten group names must be pairwise different.
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) EXPECT_NE(names[a], names[b]);
}

}  // namespace
