// storyc: the story compiler. Reads the UTF-8 story files (s00.txt ... s32.txt and
// replay_labels.txt), checks that they have exactly the shape the game is built around,
// converts them to Shift-JIS and writes a C++ source holding the tables' content and counts.
//
//   storyc <story folder> <output .cpp>
//
// Story file format, one file per scenario:
//   # comment                   (ignored; so are empty lines)
//   @                           starts a narration page
//   @ネリサ                     starts a page spoken by ネリサ (any name of the speaker pool)
//   text line                   one to four of them per page, written as shown
//
// Every shape error is reported as "<file>:<file line>: page P, line L: <what>" and makes
// storyc exit with 1 without writing its output, so the build stops.
#include "jis0208.h"

#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Thirty-three scenarios match the files s00.txt to s32.txt; a page holds at most 4 lines of at
// most 33 characters, and 23 replay labels are read.
enum { SCENARIOS = 33, MAX_LINES_PER_PAGE = 4, MAX_LINE_CHARS = 33, REPLAYS = 23 };

// Pages and lines of every scenario.
const int SCENARIO_PAGES[SCENARIOS] = {2,  36, 26, 9,  45, 42, 31, 33, 37, 30, 35, 34, 37, 27, 20, 18, 34,
                                       28, 24, 21, 45, 34, 32, 32, 41, 33, 21, 11, 12, 14, 3,  3,  2};
// SCENARIO_PAGES sums to 852 pages and SCENARIO_LINES to 1373 lines, the same totals the tables
// below give: 405 + 378 + 64 + 5 = 852 pages and 405 + 2 × 378 + 3 × 64 + 4 × 5 = 1373 lines.
const int SCENARIO_LINES[SCENARIOS] = {4,  50, 37, 9,  69, 74, 57, 57, 62, 47, 56, 56, 60, 44, 33, 25, 57,
                                       42, 44, 33, 85, 58, 51, 48, 65, 47, 35, 17, 19, 22, 3,  4,  3};
// Pages of one, two, three and four lines over the whole story.
const int PAGES_BY_LINE_COUNT[MAX_LINES_PER_PAGE + 1] = {0, 405, 378, 64, 5};
const int SINGLE_BYTE_LINES = 4;

// The speaker pool, in the order of the game's speakerNames table.
const char* const SPEAKERS[5] = {"", "ネリサ", "メグ", "怪物", "教官"};
enum { NARRATION = 0, NERISA = 1, MEG = 2, MONSTER = 3, INSTRUCTOR = 4 };
// Pages per speaker over the story; they also add to 852, and the 7, 1 and 3 agree with the
// per-scenario counts CheckSpeakers requires.
const int SPEAKER_PAGES[5] = {626, 215, 7, 1, 3};

// The replay groups: the replays that one hub command starts. Replay 23 stands alone (no digit).
const int REPLAY_GROUP_FIRST[] = {1, 4, 7, 9, 11, 13, 17, 19, 21, 23};
// The number of entries in REPLAY_GROUP_FIRST; the groups' sizes are 3, 3, 2, 2, 2, 4, 2, 2, 2 and
// 1, which add to 23.
const int REPLAY_GROUP_COUNT = 10;

// One text line after conversion: its Shift-JIS bytes, its character count where a double-byte
// pair and a single byte each count as one, its line in the source file for messages, and whether
// it holds a single-byte character.
struct Line {
    std::string sjis;
    int chars;
    int fileLine;
    bool hasSingleByte;
};

struct Page {
    int speaker;
    int fileLine;
    std::vector<Line> lines;
};

struct Scenario {
    std::string fileName;
    std::vector<Page> pages;
};

// Every reported fault adds one here; main writes nothing when it is above zero, so the checks go
// on after a fault and a run lists all of them.
int errorCount = 0;

void Error(const std::string& file, int fileLine, int page, int line, const std::string& what) {
    ++errorCount;
    if (page < 0)
        fprintf(stderr, "%s:%d: %s\n", file.c_str(), fileLine, what.c_str());
    else if (line < 0)
        fprintf(stderr, "%s:%d: page %d: %s\n", file.c_str(), fileLine, page, what.c_str());
    else
        fprintf(stderr, "%s:%d: page %d, line %d: %s\n", file.c_str(), fileLine, page, line, what.c_str());
}

// Returns false only when the file cannot be opened; a trailing carriage return is cut, so CRLF
// files read like LF ones. Comment and empty lines are kept, so the caller's line numbers match
// the file.
bool ReadLines(const std::string& path, std::vector<std::string>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out->push_back(line);
    }
    return true;
}

// UTF-8 to CP932 with iconv. Returns false and the offending UTF-8 sequence when a character
// has no Shift-JIS form.
bool ToShiftJis(const std::string& utf8, std::string* sjis, std::string* bad) {
    // A new converter is opened on every call; when iconv has no UTF-8 to CP932 conversion at all,
    // storyc stops with status 2, unlike the status 1 of shape errors.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) {
        fprintf(stderr, "storyc: iconv cannot convert UTF-8 to CP932\n");
        exit(2);
    }
    std::vector<char> inBuf(utf8.begin(), utf8.end());
    // Each character takes at most two CP932 bytes and at least one UTF-8 byte, so twice the input
    // size plus a margin holds any output.
    std::vector<char> outBuf(utf8.size() * 2 + 8);
    char* in = inBuf.data();
    size_t inLeft = inBuf.size();
    char* out = outBuf.data();
    size_t outLeft = outBuf.size();
    bool ok = true;
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == (size_t)-1) {
        ok = false;
        // On failure, in points at the first unconverted byte; the sequence length is read from
        // its lead byte (4 from 0xF0, 3 from 0xE0, 2 from 0xC0) and clipped to the bytes left, so
        // a cut-off sequence still yields what remains.
        size_t n = 1;
        unsigned char c = (unsigned char)*in;
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        *bad = std::string(in, in + (n < inLeft ? n : inLeft));
    }
    iconv_close(cd);
    if (ok) sjis->assign(outBuf.data(), out);
    return ok;
}

bool IsAllowedSingleByte(unsigned char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }

// Checks one converted line and counts its characters. Reports every fault it finds.
void CheckLine(const std::string& file, int fileLine, int page, int lineNo, Line* line) {
    const std::string& s = line->sjis;
    int chars = 0, singles = 0;
    // Bytes below 0x80 are single characters; any other byte is read as the lead of a two-byte
    // pair, together with the byte after it.
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x80) {
            if (!IsAllowedSingleByte(c)) {
                char what[96];
                snprintf(what, sizeof what, "single-byte character '%c' (0x%02X); only a space or A-Z may stand alone", c >= 0x20 ? c : '?', c);
                Error(file, fileLine, page, lineNo, what);
            }
            ++singles;
            ++chars;
            ++i;
            continue;
        }
        // A lead byte that ends the line, or a pair outside JIS X 0208, is reported with its
        // position, counted as one character and skipped: two bytes, or one when nothing follows.
        if (i + 1 >= s.size() || !IsJisX0208ShiftJis(c, (unsigned char)s[i + 1])) {
            char what[96];
            snprintf(what, sizeof what, "character %d (0x%02X%02X) is not in JIS X 0208", chars + 1, c,
                     i + 1 < s.size() ? (unsigned char)s[i + 1] : 0);
            Error(file, fileLine, page, lineNo, what);
            ++chars;
            i += (i + 1 < s.size()) ? 2 : 1;
            continue;
        }
        ++chars;
        i += 2;
    }
    // Space and A-Z both count as single bytes, so a line holding a letter and a space fails here.
    if (singles > 1) Error(file, fileLine, page, lineNo, "more than one single-byte character");
    if (chars > MAX_LINE_CHARS)
        Error(file, fileLine, page, lineNo,
              "line has " + std::to_string(chars) + " characters (at most " + std::to_string(MAX_LINE_CHARS) + ")");
    if (chars == 0) Error(file, fileLine, page, lineNo, "empty line");
    // The count is stored even when faults were reported; Generate writes it out only when the run
    // has no errors.
    line->chars = chars;
    line->hasSingleByte = singles > 0;
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// A missing file is one error and leaves the scenario with no pages, so the story-wide counts
// report it again.
void ParseScenario(const std::string& dir, int number, Scenario* sc) {
    char name[16];
    snprintf(name, sizeof name, "s%02d.txt", number);
    sc->fileName = name;
    std::vector<std::string> text;
    if (!ReadLines(dir + "/" + name, &text)) {
        Error(name, 0, -1, -1, "cannot read the file");
        return;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string& raw = text[i];
        int fileLine = (int)i + 1;
        if (raw.empty() || raw[0] == '#') continue;
        if (raw[0] == '@') {
            Page page;
            page.fileLine = fileLine;
            page.speaker = -1;
            std::string who = raw.substr(1);
            // The name after '@' must equal a pool name byte for byte, so a space after '@' makes
            // the name unknown.
            for (int k = 0; k < 5; ++k)
                if (who == SPEAKERS[k]) page.speaker = k;
            if (page.speaker < 0) {
                Error(name, fileLine, (int)sc->pages.size(), -1, "unknown speaker \"" + who + "\"");
                // An unknown speaker is reported and the page is kept as narration, so the speaker
                // stays a valid index for the counts in CheckSpeakers.
                page.speaker = NARRATION;
            }
            sc->pages.push_back(page);
            continue;
        }
        if (sc->pages.empty()) {
            Error(name, fileLine, -1, -1, "text before the first page marker '@'");
            continue;
        }
        Page& page = sc->pages.back();
        int pageNo = (int)sc->pages.size() - 1;
        int lineNo = (int)page.lines.size();
        if (IsBlank(raw)) {
            Error(name, fileLine, pageNo, lineNo, "line of blanks only");
            continue;
        }
        Line line;
        line.fileLine = fileLine;
        std::string bad;
        // A line that fails conversion is reported and left off its page, so the page's and
        // scenario's line counts will also come out short.
        if (!ToShiftJis(raw, &line.sjis, &bad)) {
            Error(name, fileLine, pageNo, lineNo, "\"" + bad + "\" has no Shift-JIS form");
            continue;
        }
        CheckLine(name, fileLine, pageNo, lineNo, &line);
        page.lines.push_back(line);
    }
    int lines = 0;
    for (size_t p = 0; p < sc->pages.size(); ++p) {
        const Page& page = sc->pages[p];
        int n = (int)page.lines.size();
        if (n < 1 || n > MAX_LINES_PER_PAGE)
            Error(name, page.fileLine, (int)p, -1,
                  "page has " + std::to_string(n) + " lines (one to " + std::to_string(MAX_LINES_PER_PAGE) + ")");
        lines += n;
    }
    if ((int)sc->pages.size() != SCENARIO_PAGES[number] || lines != SCENARIO_LINES[number]) {
        char what[128];
        snprintf(what, sizeof what, "scenario %d has %d pages and %d lines; it must have %d pages and %d lines",
                 number, (int)sc->pages.size(), lines, SCENARIO_PAGES[number], SCENARIO_LINES[number]);
        Error(name, (int)text.size(), -1, -1, what);
    }
}

// The speakers each scenario may use, and how many pages of the rarer ones it must have.
void CheckSpeakers(const std::vector<Scenario>& story) {
    int total[5] = {0, 0, 0, 0, 0};
    for (int s = 0; s < SCENARIOS; ++s) {
        const Scenario& sc = story[s];
        int count[5] = {0, 0, 0, 0, 0};
        for (size_t p = 0; p < sc.pages.size(); ++p) {
            int who = sc.pages[p].speaker;
            ++count[who];
            ++total[who];
            bool narrationOnly = s == 0 || s >= 30;
            if (narrationOnly && who != NARRATION)
                Error(sc.fileName, sc.pages[p].fileLine, (int)p, -1, "this scenario is narration only");
        }
        // Rarer speakers are pinned per scenario: six MEG pages in scenario 1 and one in 6, three
        // INSTRUCTOR pages in 1, one MONSTER page in 4, and none elsewhere.
        int wantMeg = s == 1 ? 6 : s == 6 ? 1 : 0;
        int wantInstructor = s == 1 ? 3 : 0;
        int wantMonster = s == 4 ? 1 : 0;
        if (count[MEG] != wantMeg)
            Error(sc.fileName, 1, -1, -1, "scenario " + std::to_string(s) + " has " + std::to_string(count[MEG]) +
                                              " pages of メグ; it must have " + std::to_string(wantMeg));
        if (count[INSTRUCTOR] != wantInstructor)
            Error(sc.fileName, 1, -1, -1, "scenario " + std::to_string(s) + " has " +
                                              std::to_string(count[INSTRUCTOR]) + " pages of 教官; it must have " +
                                              std::to_string(wantInstructor));
        if (count[MONSTER] != wantMonster)
            Error(sc.fileName, 1, -1, -1, "scenario " + std::to_string(s) + " has " + std::to_string(count[MONSTER]) +
                                              " pages of 怪物; it must have " + std::to_string(wantMonster));
    }
    for (int k = 0; k < 5; ++k)
        if (total[k] != SPEAKER_PAGES[k])
            Error("story", 0, -1, -1, std::string("the story has ") + std::to_string(total[k]) + " pages of " +
                                          (k == 0 ? "narration" : SPEAKERS[k]) + "; it must have " +
                                          std::to_string(SPEAKER_PAGES[k]));
}

void CheckTotals(const std::vector<Scenario>& story) {
    int byCount[MAX_LINES_PER_PAGE + 1] = {0, 0, 0, 0, 0};
    int singleLines = 0;
    for (const Scenario& sc : story)
        for (const Page& page : sc.pages) {
            // Pages with zero or more than four lines were reported in ParseScenario and are left
            // out here, which also keeps the index inside byCount.
            if (page.lines.size() >= 1 && page.lines.size() <= MAX_LINES_PER_PAGE) ++byCount[page.lines.size()];
            for (const Line& line : page.lines)
                if (line.hasSingleByte) ++singleLines;
        }
    for (int n = 1; n <= MAX_LINES_PER_PAGE; ++n)
        if (byCount[n] != PAGES_BY_LINE_COUNT[n])
            Error("story", 0, -1, -1, "the story has " + std::to_string(byCount[n]) + " pages of " + std::to_string(n) +
                                          " lines; it must have " + std::to_string(PAGES_BY_LINE_COUNT[n]));
    if (singleLines != SINGLE_BYTE_LINES)
        Error("story", 0, -1, -1, "the story has " + std::to_string(singleLines) +
                                      " lines with a single-byte character; it must have " +
                                      std::to_string(SINGLE_BYTE_LINES));
}

// replay_labels.txt: one label per line for replays 1 to 23, in order. A label is two
// full-width characters naming the group, then the replay's number within its group as one
// ASCII digit; the group of replay 23 has one replay and no digit.
void ParseReplayLabels(const std::string& dir, std::string labels[REPLAYS + 1]) {
    const char* name = "replay_labels.txt";
    std::vector<std::string> text;
    if (!ReadLines(dir + "/" + name, &text)) {
        Error(name, 0, -1, -1, "cannot read the file");
        return;
    }
    int replay = 0;
    std::string groupName[REPLAY_GROUP_COUNT];
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string& raw = text[i];
        int fileLine = (int)i + 1;
        if (raw.empty() || raw[0] == '#') continue;
        // Every non-comment line takes the next replay number, even one that later fails, so the
        // labels after it keep their numbers.
        if (++replay > REPLAYS) {
            Error(name, fileLine, -1, -1, "more than 23 labels");
            break;
        }
        std::string sjis, bad;
        if (!ToShiftJis(raw, &sjis, &bad)) {
            Error(name, fileLine, -1, -1, "\"" + bad + "\" has no Shift-JIS form");
            continue;
        }
        // The group is the last one whose first replay is at most this one. Replay 12 lies in the
        // group from 11, which has 13 − 11 = 2 replays, so its label takes 5 bytes ending in the
        // digit 12 − 11 + 1 = 2. Replay 23 is a group of one: 4 bytes and no digit.
        int group = 0;
        while (group + 1 < REPLAY_GROUP_COUNT && REPLAY_GROUP_FIRST[group + 1] <= replay) ++group;
        int groupSize = (group + 1 < REPLAY_GROUP_COUNT ? REPLAY_GROUP_FIRST[group + 1] : REPLAYS + 1) -
                        REPLAY_GROUP_FIRST[group];
        std::string want = std::string("two full-width characters") +
                           (groupSize > 1 ? " and the digit " + std::to_string(replay - REPLAY_GROUP_FIRST[group] + 1)
                                          : " and no digit");
        bool ok = sjis.size() == (groupSize > 1 ? 5u : 4u);
        // Each of the first two byte pairs must be a JIS X 0208 character; the size check before
        // it guarantees those bytes exist.
        for (int k = 0; ok && k < 2; ++k)
            ok = IsJisX0208ShiftJis((unsigned char)sjis[2 * k], (unsigned char)sjis[2 * k + 1]);
        if (ok && groupSize > 1) ok = sjis[4] == '0' + (replay - REPLAY_GROUP_FIRST[group] + 1);
        if (!ok) {
            Error(name, fileLine, -1, -1, "label of replay " + std::to_string(replay) + " must be " + want);
            continue;
        }
        std::string prefix = sjis.substr(0, 4);
        if (groupName[group].empty()) {
            for (int g = 0; g < group; ++g)
                if (groupName[g] == prefix)
                    Error(name, fileLine, -1, -1, "label of replay " + std::to_string(replay) + " names another group");
            groupName[group] = prefix;
        } else if (groupName[group] != prefix) {
            Error(name, fileLine, -1, -1,
                  "label of replay " + std::to_string(replay) + " must name its group like the replays before it");
        }
        labels[replay] = sjis;
    }
    if (replay < REPLAYS) Error(name, (int)text.size(), -1, -1, "fewer than 23 labels");
}

// A C++ string literal for Shift-JIS bytes: bytes outside printable ASCII as octal escapes.
std::string Literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += (char)c;
        } else {
            char esc[8];
            snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
        }
    }
    return out + "\"";
}

// Writes the speaker pool, then the replay labels, then every page of every scenario in one flat
// array; each scenario's first page index and page count are collected in scen along the way and
// written last.
std::string Generate(const std::vector<Scenario>& story, const std::string labels[REPLAYS + 1]) {
    std::ostringstream out;
    out << "// Generated by storyc from the story files; edit those instead.\n"
           "#include \"game/story_content.h\"\n\n";
    std::string pool[5];
    for (int k = 0; k < 5; ++k) {
        std::string bad;
        ToShiftJis(SPEAKERS[k], &pool[k], &bad);
    }
    out << "const char STORY_SPEAKER_POOL[STORY_SPEAKER_COUNT][NAME_BYTES] = {";
    for (int k = 0; k < 5; ++k) out << (k ? ", " : "") << Literal(pool[k]);
    out << "};\n\n";
    out << "const char STORY_REPLAY_LABEL_TEXT[REPLAY_LABEL_COUNT + 1][REPLAY_LABEL_BYTES] = {\n    \"\"";
    for (int r = 1; r <= REPLAYS; ++r) out << ",\n    " << Literal(labels[r]);
    out << "};\n\n";
    int first = 0;
    std::ostringstream scen;
    out << "const StoryPage STORY_PAGES[] = {\n";
    for (int s = 0; s < SCENARIOS; ++s) {
        const Scenario& sc = story[s];
        // first is the running total of pages: scenario 0 starts at 0 with 2 pages, scenario 1 at
        // 2 with 36, and scenario 2 at 38.
        scen << "    {" << first << ", " << sc.pages.size() << "},\n";
        out << "    // " << sc.fileName << "\n";
        for (const Page& page : sc.pages) {
            out << "    {" << page.speaker << ", " << page.lines.size() << ", {";
            // Every page row has four text slots and four counts; slots past the page's lines get
            // nullptr and 0.
            for (int l = 0; l < MAX_LINES_PER_PAGE; ++l)
                out << (l ? ", " : "") << (l < (int)page.lines.size() ? Literal(page.lines[l].sjis) : "nullptr");
            out << "}, {";
            for (int l = 0; l < MAX_LINES_PER_PAGE; ++l)
                out << (l ? ", " : "") << (l < (int)page.lines.size() ? page.lines[l].chars : 0);
            out << "}},\n";
        }
        first += (int)sc.pages.size();
    }
    out << "};\n\nconst int STORY_PAGE_TOTAL = " << first << ";\n\n";
    out << "const StoryScenario STORY_SCENARIOS[SCENARIO_COUNT] = {\n" << scen.str() << "};\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: storyc <story folder> <output .cpp>\n");
        return 2;
    }
    std::string dir = argv[1], outPath = argv[2];
    std::vector<Scenario> story(SCENARIOS);
    for (int s = 0; s < SCENARIOS; ++s) ParseScenario(dir, s, &story[s]);
    CheckSpeakers(story);
    CheckTotals(story);
    std::string labels[REPLAYS + 1];
    ParseReplayLabels(dir, labels);
    if (errorCount > 0) {
        fprintf(stderr, "storyc: %d shape error%s in the story; nothing written\n", errorCount,
                errorCount == 1 ? "" : "s");
        // Any output from an earlier run is removed, so a failed check cannot leave the build with
        // stale tables.
        remove(outPath.c_str());
        return 1;
    }
    std::string code = Generate(story, labels);
    std::string tmp = outPath + ".tmp";
    // The code goes to a .tmp file first and is renamed onto the output only after a complete
    // write and close, so the output path never holds a partial file.
    FILE* f = fopen(tmp.c_str(), "wb");
    bool written = f && fwrite(code.data(), 1, code.size(), f) == code.size();
    if (f && fclose(f) != 0) written = false;
    if (!written) {
        fprintf(stderr, "storyc: cannot write %s: %s\n", tmp.c_str(), strerror(errno));
        remove(tmp.c_str());
        return 1;
    }
    if (rename(tmp.c_str(), outPath.c_str()) != 0) {
        fprintf(stderr, "storyc: cannot write %s: %s\n", outPath.c_str(), strerror(errno));
        return 1;
    }
    return 0;
}
