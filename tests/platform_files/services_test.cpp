// The services beside the files: string helpers, the allocator, the log, time, and the
// replacement of a whole file that a crash or a full disk cannot leave half done.
#include "platform/file.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "../harness/temp_folder.h"

#include <algorithm>
#include <dirent.h>
#include <signal.h>
#include <string.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(StringHelpers, ShiftJisAware)
{
    // SjisFindByte skips the second byte of each double-byte character, so an 0x5C or 'A' there is
    // never a match.
    struct FindCase {
        const char* text;
        int byte;
        int at;  // -1: not found
    } finds[] = {
        {"a\\b", '\\', 1},
        {"\x95\x5C\\x", '\\', 2},  // the pair's 0x5C is not a backslash
        {"\x95\x5C", '\\', -1},
        {"\x83\x41" "A", 'A', 2},
        {"", 'a', -1},
    };
    for (const FindCase& c : finds) {
        const char* found = SjisFindByte(c.text, c.byte);
        EXPECT_EQ(found ? (int)(found - c.text) : -1, c.at) << c.text;
    }
    char text[] = "abc\x83\x61z\x95\x5Cq";
    // Only single-byte letters are raised. The 'a' (0x61) after lead byte 0x83 stays, as does the
    // 0x5C after 0x95, and the 'q' after that pair becomes 'Q'.
    SjisUpperCase(text);
    EXPECT_STREQ(text, "ABC\x83\x61Z\x95\x5CQ");

    // These are the edges of the Shift-JIS lead ranges 0x81–0x9F and 0xE0–0xFC; each byte just
    // outside them, 0x80, 0xA0, 0xDF and 0xFD, is refused.
    const unsigned char leads[] = {0x81, 0x9F, 0xE0, 0xFC};
    const unsigned char others[] = {0x00, 0x5C, 0x80, 0xA0, 0xDF, 0xFD};
    for (unsigned char b : leads) EXPECT_EQ(IsSjisLeadByte(b), 1) << (int)b;
    for (unsigned char b : others) EXPECT_EQ(IsSjisLeadByte(b), 0) << (int)b;

    // Both compare case by case and return 1 on any difference, a differing length included.
    EXPECT_EQ(StringsDiffer("abc", "abc"), 0);
    EXPECT_EQ(StringsDiffer("abc", "ABC"), 1);
    EXPECT_EQ(StringsDiffer("abc", "abcd"), 1);
    EXPECT_EQ(BytesDiffer("abcX", "abcY", 3), 0);
    EXPECT_EQ(BytesDiffer("abcX", "abcY", 4), 1);
    char moved[] = "123456";
    // Source and target overlap. A front-to-back byte copy would spread the '1' into "111116"; the
    // expected "112346" needs an overlap-aware move.
    MoveBytes(moved + 1, moved, 4);
    EXPECT_STREQ(moved, "112346");
    FillBytes(moved, 'z', 2);
    EXPECT_STREQ(moved, "zz2346");
    char copy[8];
    CopyString(copy, "copy");
    EXPECT_STREQ(copy, "copy");
    // A null string counts as length 0, and the count is in bytes, so one double-byte character is
    // 2.
    EXPECT_EQ(SysStringLength(nullptr), 0);
    EXPECT_EQ(SysStringLength("\x95\x5C"), 2);
}

TEST(TrackedAllocator, FailsOnceWhereAsked)
{
    // With 2, only the third call, at index 2, fails. The fourth succeeds, so the failure happens
    // once.
    SetTrackedAllocFailure(2);
    void* blocks[4];
    for (void*& block : blocks) block = TrackedAlloc(16, "", 0);
    EXPECT_NE(blocks[0], nullptr);
    EXPECT_NE(blocks[1], nullptr);
    EXPECT_EQ(blocks[2], nullptr);
    EXPECT_NE(blocks[3], nullptr);
    for (void* block : blocks) TrackedFree(block);
    // -1 turns the forced failure off. A zero-byte request still gives a non-null block, and
    // freeing null, including blocks[2] above, is accepted.
    SetTrackedAllocFailure(-1);
    void* block = TrackedAlloc(0, "", 0);
    EXPECT_NE(block, nullptr);
    TrackedFree(block);
    TrackedFree(nullptr);
}

TEST(LocalTime, FileTimesAndNow)
{
    time_t when = 1700000000;
    struct tm local;
    localtime_r(&when, &local);
    DateTimeRecord record;
    // The record holds the local calendar date: year is tm_year + 1900 and month is tm_mon + 1.
    FileTimeToDateTime(when, &record);
    EXPECT_EQ(record.year, local.tm_year + 1900);
    EXPECT_EQ(record.month, local.tm_mon + 1);
    EXPECT_EQ(record.day, local.tm_mday);
    EXPECT_EQ(record.hour, local.tm_hour);
    EXPECT_EQ(record.minute, local.tm_min);
    EXPECT_EQ(record.second, local.tm_sec);

    time_t before = time(nullptr);
    // The clock moves on during the call, so only the year is compared with the earlier time;
    // month and second are range-checked, and second may reach 60 for a leap second.
    ASSERT_EQ(GetLocalDateTime(&record), 0);
    localtime_r(&before, &local);
    EXPECT_EQ(record.year, local.tm_year + 1900);
    EXPECT_TRUE(record.month >= 1 && record.month <= 12);
    EXPECT_TRUE(record.second >= 0 && record.second <= 60);
}

// Collects every line given to the sink; the log test clears it first.
std::vector<std::string> sunk;
void Sink(const char* text) { sunk.push_back(text); }

class LogTest : public TempFolderTest {
protected:
    // Turning the file log and the sink off here keeps a failed test from writing into the next
    // test's folder.
    void TearDown() override
    {
        SetLogFileEnabled(0);
        SetLogSink(nullptr);
        TempFolderTest::TearDown();
    }
};

// The sink gets every text even while the file log is off, but "Log.txt" is only created and
// appended to while it is on; WriteLogText returns 0 for the text written while off.
TEST_F(LogTest, SilentWhileOffAndAppendedWhileOn)
{
    sunk.clear();
    SetLogSink(Sink);
    SetLogFileEnabled(0);
    EXPECT_EQ(WriteLogText("off\n"), 0);
    EXPECT_NE(access("Log.txt", F_OK), 0);

    SetLogFileEnabled(1);
    WriteLogText("\x93\xaf\x8e\x9e\n");  // Shift-JIS bytes go out as they are
    MakeFolder("elsewhere");
    ASSERT_EQ(chdir("elsewhere"), 0);
    WriteLogText("second\n");  // the log stays where it was switched on
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(ReadFile("Log.txt"), "\x93\xaf\x8e\x9e\nsecond\n");
    EXPECT_NE(access("elsewhere/Log.txt", F_OK), 0);
    EXPECT_EQ(sunk, (std::vector<std::string>{"off\n", "\x93\xaf\x8e\x9e\n", "second\n"}));
}

class ReplaceTest : public TempFolderTest {
protected:
    // Leaves out "." and ".." and sorts, so a comparison does not depend on the order readdir
    // gives.
    std::vector<std::string> Entries(const char* path = ".")
    {
        std::vector<std::string> names;
        DIR* dir = opendir(path);
        while (struct dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A replacement keeps the old file's 0640 mode, finds an existing file in another case, and can
// write zero bytes. The last check shows no temporary file left beside the results.
TEST_F(ReplaceTest, WritesAndReplacesWholeFiles)
{
    ASSERT_EQ(SysReplaceFileAtomically("save.dat", "first", 5), 0);
    EXPECT_EQ(ReadFile("save.dat"), "first");
    ASSERT_EQ(chmod("save.dat", 0640), 0);
    ASSERT_EQ(SysReplaceFileAtomically("SAVE.DAT", "second!", 7), 0);  // the file in its own case
    EXPECT_EQ(ReadFile("save.dat"), "second!");
    struct stat info;
    ASSERT_EQ(stat("save.dat", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(SysReplaceFileAtomically("save.dat", "", 0), 0);
    EXPECT_EQ(ReadFile("save.dat"), "");

    MakeFolder("Sub");
    // The wrong-case "sub" in an absolute Windows path resolves to the real "Sub".
    ASSERT_EQ(SysReplaceFileAtomically((WindowsFolder() + "\\sub\\x.dat").c_str(), "x", 1), 0);
    EXPECT_EQ(ReadFile("Sub/x.dat"), "x");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Sub", "save.dat"}));
}

// A missing folder, a UNC path and a target that is a folder each give -1, and the folder keeps
// its contents.
TEST_F(ReplaceTest, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    ASSERT_EQ(SysReplaceFileAtomically("save.dat", "old", 3), 0);
    EXPECT_EQ(SysReplaceFileAtomically("missing\\save.dat", "new", 3), -1);
    EXPECT_EQ(SysReplaceFileAtomically("\\\\server\\share\\save.dat", "new", 3), -1);
    MakeFolder("taken");
    MakeFile("taken/keep", "k");
    EXPECT_EQ(SysReplaceFileAtomically("taken", "new", 3), -1);
    EXPECT_EQ(ReadFile("taken/keep"), "k");

    // A disk that fills up part-way: the child may write at most 4,096 bytes per file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, writing past the limit makes the write fail instead of killing the
        // child. The exit code is 0 only when the replacement reported -1.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string big(10000, 'n');
        _exit(SysReplaceFileAtomically("save.dat", big.data(), big.size()) == -1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile("save.dat"), "old");
    // The old content survives, and no temporary file is left beside it.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"save.dat", "taken"}));
}

// What a writer killed mid-replacement left beside the file goes once that writer has stopped;
// the files of running writers and every name that only looks like theirs stay.
TEST_F(ReplaceTest, ClearsTheTemporariesOfWritersThatNoLongerRun)
{
    // Reaping this child means its pid names a writer that has stopped.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    pid_t running = fork();  // another copy of the game, in the middle of a save
    ASSERT_GE(running, 0);
    if (running == 0) {
        // pause keeps this writer running until the SIGKILL below.
        pause();
        _exit(0);
    }
    const std::string dead = std::to_string(gone), live = std::to_string(running), self = std::to_string(getpid());
    MakeFile("save.dat", "kept");
    // Only "." + exact name + "." + pid + "." + counter counts as stale, with a decimal pid and a
    // counter from 0 to 4294967295, neither carrying a sign, leading zeros or extra characters;
    // the names in kept break one of these rules or belong to a live pid.
    const std::vector<std::string> stale = {".save.dat." + dead + ".0", ".save.dat." + dead + ".4294967295"};
    const std::vector<std::string> kept = {
        ".save.dat." + live + ".0", ".save.dat." + self + ".3",     // writers that still run
        ".save.dat." + dead, ".save.dat." + dead + ".", ".save.dat." + dead + ".0x", ".save.dat." + dead + ".0.1",
        ".save.dat.0" + dead + ".0", ".save.dat." + dead + ".00", ".save.dat." + dead + ".-1",
        ".save.dat.+" + dead + ".0", ".save.dat." + dead + ".4294967296", ".save.dat.99999999999999999999.0",
        ".save.dat.0.0", ".save.dat..0", "save.dat." + dead + ".0", ".SAVE.DAT." + dead + ".0",
        ".save.datx." + dead + ".0", ".other.dat." + dead + ".0", ".save.dat." + dead + ".1 ",
    };
    for (const std::string& name : stale) MakeFile(name, "half");
    for (const std::string& name : kept) MakeFile(name, "keep");
    MakeFolder(".save.dat." + dead + ".7");                                    // not a file
    ASSERT_EQ(symlink("save.dat", (".save.dat." + dead + ".8").c_str()), 0);  // nor a link

    // The return value counts the files removed: here the two stale names, and not the folder or
    // the link.
    EXPECT_EQ(SysRemoveStaleTemporaries("save.dat"), 2);
    std::vector<std::string> expected = kept;
    expected.push_back("save.dat");
    expected.push_back(".save.dat." + dead + ".7");
    expected.push_back(".save.dat." + dead + ".8");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    // A second pass finds nothing left to remove.
    EXPECT_EQ(SysRemoveStaleTemporaries("save.dat"), 0);

    // Once the other writer has stopped its file goes too; so does a stale file in another folder.
    kill(running, SIGKILL);
    ASSERT_EQ(waitpid(running, nullptr, 0), running);
    MakeFolder("Sub");
    MakeFile("Sub/.x.dat." + dead + ".1", "half");
    // The killed writer's ".0" file now counts as stale.
    EXPECT_EQ(SysRemoveStaleTemporaries("save.dat"), 1);
    // The same rule applies in another folder named by an absolute path in the wrong case; a null
    // name removes nothing.
    EXPECT_EQ(SysRemoveStaleTemporaries((WindowsFolder() + "\\sub\\x.dat").c_str()), 1);
    EXPECT_EQ(Entries("Sub"), std::vector<std::string>{});
    EXPECT_EQ(SysRemoveStaleTemporaries(nullptr), 0);
}

}  // namespace
