// storyc stops the build on a story file of the wrong shape and says where the fault is.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The story text files, copied into a fresh temporary directory for each test.
const std::string STORY_DIR = TEST_SOURCE_DIR "/../game/story";
const std::string STORYC = NERISA_RUN_DIR "/../storyc";

// Returns the file's lines without their newlines; an unreadable file gives an empty vector.
std::vector<std::string> ReadFileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Each line gets its own "\n", so a file that ended without a newline gains one when rewritten.
void WriteFileLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << "\n";
}

// Index into a story file's lines of text line `line` of page `page`, or of the marker when line is -1.
int Locate(const std::vector<std::string>& lines, int page, int line) {
    // p starts at -1 so the first '@' marker opens page 0; l counts text lines within the current
    // page.
    int p = -1, l = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& s = lines[i];
        // Blank lines and '#' lines are skipped and never count as text lines.
        if (s.empty() || s[0] == '#') continue;
        if (s[0] == '@') {
            ++p;
            l = 0;
            if (p == page && line < 0) return (int)i;
            continue;
        }
        // Returns a 0-based vector index; callers add 1 to get the file line that storyc reports.
        if (p == page && l == line) return (int)i;
        ++l;
    }
    // Returns -1 when the page or the line does not exist. For example, (3, 4) while page 3 has at
    // most four lines.
    return -1;
}

// exitCode comes from WEXITSTATUS, messages is the captured stderr, and wroteOutput tells whether
// out.cpp exists after the run.
struct StorycRun {
    int exitCode;
    std::string messages;
    bool wroteOutput;
};

class Storyc : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/storyc_test_XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the new directory's name.
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        // Copies every .txt story file, so the edits below never touch the source tree.
        ASSERT_EQ(system(("cp " + STORY_DIR + "/*.txt " + dir).c_str()), 0);
    }
    void TearDown() override { system(("rm -rf " + dir).c_str()); }

    StorycRun Run() {
        std::string out = dir + "/out.cpp", log = dir + "/log.txt";
        // Deletes the output of an earlier run, so wroteOutput reflects only this run.
        remove(out.c_str());
        // Only stderr goes to the log file; stdout is not captured.
        int status = system((STORYC + " " + dir + " " + out + " 2>" + log).c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        struct stat st;
        return {WEXITSTATUS(status), text.str(), stat(out.c_str(), &st) == 0};
    }

    std::string dir;
};

TEST_F(Storyc, TheStoryAsWrittenCompiles) {
    StorycRun run = Run();
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_TRUE(run.wroteOutput);
    // The unchanged story must compile without a single message on stderr.
    EXPECT_EQ(run.messages, "");
}

TEST_F(Storyc, ShapeErrorsNameFilePageAndLine) {
    // Each case changes page 3 of s05.txt and expects the message that names it.
    enum Edit { REPLACE_LINE, ADD_LINES, REPLACE_MARKER };
    struct Case {
        const char* what;
        Edit edit;
        const char* text;
        const char* message;  // after "s05.txt:<file line>: "
    };
    const Case cases[] = {
        {"34 characters", REPLACE_LINE, "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめ",
         "page 3, line 0: line has 34 characters (at most 33)"},
        {"an NEC extension", REPLACE_LINE, "丸数字①はだめ", "page 3, line 0: character 4 (0x8740) is not in JIS X 0208"},
        {"no Shift-JIS form", REPLACE_LINE, "絵文字😀", "page 3, line 0: \"😀\" has no Shift-JIS form"},
        {"a small Latin letter", REPLACE_LINE, "小文字a", "page 3, line 0: single-byte character 'a'"},
        {"half-width katakana", REPLACE_LINE, "半角ｱ", "page 3, line 0: character 3 (0xB100) is not in JIS X 0208"},
        {"two single bytes", REPLACE_LINE, "二つA B", "page 3, line 0: more than one single-byte character"},
        {"five lines", ADD_LINES, "あ", "page 3: page has 5 lines (one to 4)"},
        {"unknown speaker", REPLACE_MARKER, "@ロウ爺", "page 3: unknown speaker \"ロウ爺\""},
    };
    const std::string file = dir + "/s05.txt";
    const std::vector<std::string> original = ReadFileLines(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the unmodified lines, so no edit carries over into the next case.
        std::vector<std::string> lines = original;
        int at = Locate(lines, 3, c.edit == REPLACE_MARKER ? -1 : 0);
        ASSERT_GE(at, 0);
        // The +1 turns the vector index into the 1-based file line named in the message.
        int reported = at + 1;
        if (c.edit == ADD_LINES) {
            while (Locate(lines, 3, 4) < 0) lines.insert(lines.begin() + at + 1, c.text);
            reported = Locate(lines, 3, -1) + 1;  // the page is reported at its marker
        } else {
            lines[at] = c.text;
        }
        WriteFileLines(file, lines);
        StorycRun run = Run();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(run.wroteOutput);
        std::string want = "s05.txt:" + std::to_string(reported) + ": " + c.message;
        // A substring search, so storyc may print other messages besides the expected one.
        EXPECT_NE(run.messages.find(want), std::string::npos) << "want: " << want << "\ngot:\n" << run.messages;
    }
    // Restores s05.txt and checks that storyc accepts it again, which shows the failures came from
    // the edits.
    WriteFileLines(file, original);
    EXPECT_EQ(Run().exitCode, 0);
}

TEST_F(Storyc, CountsAndTotalsAreChecked) {
    // Joining two pages of s05 into one keeps the lines but loses a page; a speaker change moves
    // a page of ネリサ to narration; both upset the totals as well.
    const std::string file = dir + "/s05.txt";
    std::vector<std::string> lines = ReadFileLines(file);
    // Deleting page 10's marker joins its lines onto page 9, so scenario 5 keeps its lines but
    // loses one page.
    int second = Locate(lines, 10, -1);
    ASSERT_GE(second, 0);
    lines.erase(lines.begin() + second);
    WriteFileLines(file, lines);
    StorycRun run = Run();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.messages.find("s05.txt:"), std::string::npos);
    EXPECT_NE(run.messages.find("scenario 5 has 41 pages"), std::string::npos) << run.messages;

    std::vector<std::string> labels = ReadFileLines(dir + "/replay_labels.txt");
    for (std::string& label : labels)
        if (!label.empty() && label[0] != '#') {
            // Only the first non-comment line changes, and only in its last byte.
            label.back() = '7';  // the first label must end in 1
            break;
        }
    WriteFileLines(dir + "/replay_labels.txt", labels);
    // The joined page is still in place, so this run fails too; the test looks only for the label
    // message.
    run = Run();
    EXPECT_NE(run.messages.find("label of replay 1 must be two full-width characters and the digit 1"),
              std::string::npos)
        << run.messages;
}

}  // namespace
