// Plain files: synchronous reads, and asynchronous ones served by the file's reader thread in
// the order they were given, each read all or nothing.
#include "platform/file.h"
#include "platform/sys.h"
#include "../harness/temp_folder.h"

#include <random>
#include <string.h>

namespace {

// i * 7 alone would repeat every 256 bytes; the i / 251 term shifts it every 251 bytes, so a read
// from a wrong offset gives different bytes. For example, i = 251 gives (1757 + 1) & 0xFF = 222,
// not 1757 & 0xFF = 221.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = (char)((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// An asynchronous read returns before its bytes arrive, so the buffer and the end flag are only
// checked once the file reports idle.
void WaitUntilIdle(PlainFile* file)
{
    while (!PlainFileIsIdle(file)) SysSleep(0);
}

class PlainFileTest : public TempFolderTest {};

// The three refusals are checked in both modes; closing a null file gives -1.
TEST_F(PlainFileTest, OpenRefusesWhatIsNotAReadableFile)
{
    MakeFolder("folder");
    for (int async = 0; async <= 1; ++async) {
        EXPECT_EQ(PlainFileOpen("missing.bin", 0, 1, async), nullptr);
        EXPECT_EQ(PlainFileOpen("folder", 0, 1, async), nullptr);
        EXPECT_EQ(PlainFileOpen(nullptr, 0, 1, async), nullptr);
    }
    EXPECT_EQ(PlainFileClose(nullptr), -1);
}

TEST_F(PlainFileTest, SynchronousReadsCountWholeItems)
{
    MakeFile("ten.bin", "0123456789");
    PlainFile* file = PlainFileOpen("TEN.BIN", 0, 1, 0);
    ASSERT_NE(file, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(PlainFileIsIdle(file), 1);
    EXPECT_EQ(PlainFileRead(buffer, 4, 2, file), 2u);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(PlainFileTell(file), 8);
    EXPECT_EQ(PlainFileEof(file), 0);
    EXPECT_EQ(PlainFileRead(buffer, 4, 1, file), 0u);  // two bytes were left
    EXPECT_EQ(PlainFileEof(file), -1);
    // Origin 2 counts from the end: 10 - 3 = 7. The seek also clears the end flag that the short
    // read set.
    EXPECT_EQ(PlainFileSeek(file, -3, 2), 0);
    EXPECT_EQ(PlainFileEof(file), 0);
    EXPECT_EQ(PlainFileTell(file), 7);
    // Origin 1 counts from the current position: 7 + 1 = 8, which leaves "89".
    EXPECT_EQ(PlainFileSeek(file, 1, 1), 0);
    EXPECT_EQ(PlainFileRead(buffer, 1, 2, file), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(PlainFileClose(file), 0);
}

TEST_F(PlainFileTest, AsynchronousReadIsAllOrNothing)
{
    MakeFile("ten.bin", "0123456789");
    // The result and tellAfter are known as soon as the read is given; eof and the buffer's bytes
    // only once it has finished. For example, {8, 1, 3} needs 3 bytes where 2 remain, so it
    // returns 0, writes nothing, leaves the position at 8 and sets eof to -1. A size of 0 reads
    // nothing and sets no end.
    struct Case {
        int64_t position;
        size_t size, count;
        size_t result;
        int eof;
        int64_t tellAfter;
        const char* bytes;  // what the buffer holds afterwards
    } cases[] = {
        {0, 10, 1, 1, 0, 10, "0123456789"},
        {0, 11, 1, 0, -1, 0, "----------"},
        {4, 2, 3, 3, 0, 10, "456789----"},
        {8, 1, 3, 0, -1, 8, "----------"},
        {8, 1, 2, 2, 0, 10, "89--------"},
        {10, 1, 1, 0, -1, 10, "----------"},
        {3, 0, 5, 0, 0, 3, "----------"},
        {2, SIZE_MAX / 2, 4, 0, -1, 2, "----------"},  // a size that overflows reads nothing
    };
    PlainFile* file = PlainFileOpen("ten.bin", 0, 1, 1);
    ASSERT_NE(file, nullptr);
    for (const Case& c : cases) {
        // Labels each case by its numbers; {4, 2, 3}, for instance, shows as 4023.
        SCOPED_TRACE(c.position * 1000 + c.size * 10 + c.count);
        // The dashes show exactly which bytes the read wrote.
        char buffer[11] = "----------";
        ASSERT_EQ(PlainFileSeek(file, c.position, 0), 0);
        EXPECT_EQ(PlainFileRead(buffer, c.size, c.count, file), c.result);
        EXPECT_EQ(PlainFileTell(file), c.tellAfter);  // moved as soon as the read is given
        WaitUntilIdle(file);
        EXPECT_EQ(PlainFileEof(file), c.eof);
        EXPECT_STREQ(buffer, c.bytes);
    }
    // A seek clears the end flag; a position before the start is refused.
    EXPECT_EQ(PlainFileSeek(file, -3, 2), 0);
    EXPECT_EQ(PlainFileEof(file), 0);
    EXPECT_EQ(PlainFileTell(file), 7);
    // 7 - 8 = -1 lies before the start, so the seek fails and the position stays at 7.
    EXPECT_EQ(PlainFileSeek(file, -8, 1), -1);
    EXPECT_EQ(PlainFileTell(file), 7);
    EXPECT_EQ(PlainFileClose(file), 0);
}

TEST_F(PlainFileTest, AsynchronousReadsCompleteInOrder)
{
    const std::string content = Pattern(1 << 20);
    MakeFile("data.bin", content);
    PlainFile* file = PlainFileOpen("DATA.BIN", 0, 1, 1);
    ASSERT_NE(file, nullptr);

    // Two reads into the same buffer: the later one's bytes are what stays.
    char same[64];
    // The seek and the second read are given while the first read may still be queued; serving
    // them in order makes the offset-500000 bytes land last.
    PlainFileRead(same, 64, 1, file);
    PlainFileSeek(file, 500000, 0);
    PlainFileRead(same, 64, 1, file);
    WaitUntilIdle(file);
    EXPECT_EQ(std::string(same, 64), content.substr(500000, 64));

    // Many reads at random places, given without waiting in between.
    std::mt19937 random(5);
    std::string gathered(300 * 1000, '\0');
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        // Keeping the offset below size - 1000 lets every 1000-byte read fit wholly in the file.
        int64_t at = random() % (content.size() - 1000);
        ASSERT_EQ(PlainFileSeek(file, at, 0), 0);
        // 500 × 2 bytes go into slice i of gathered; the count 2 is returned at once, before any
        // byte arrives.
        ASSERT_EQ(PlainFileRead(&gathered[i * 1000], 500, 2, file), 2u);
        EXPECT_EQ(PlainFileTell(file), at + 1000);
        expected += content.substr(at, 1000);
    }
    WaitUntilIdle(file);
    EXPECT_TRUE(gathered == expected);
    EXPECT_EQ(PlainFileClose(file), 0);
}

TEST_F(PlainFileTest, CloseWaitsForTheQueuedRead)
{
    // With 8 MiB in a single read, a close that returned before the reader finished would leave
    // the buffer short; three rounds make that likelier to show.
    const std::string content = Pattern(8 << 20);
    MakeFile("big.bin", content);
    for (int round = 0; round < 3; ++round) {
        std::string buffer(content.size(), '\0');
        PlainFile* file = PlainFileOpen("big.bin", 0, 1, 1);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(PlainFileRead(&buffer[0], content.size(), 1, file), 1u);
        EXPECT_EQ(PlainFileClose(file), 0);
        EXPECT_TRUE(buffer == content);
    }
}

TEST_F(PlainFileTest, TheTableAndTheSizeQuery)
{
    MakeFile("ten.bin", "0123456789");
    EXPECT_EQ(QueryFileSize("TEN.bin"), 10);
    EXPECT_EQ(QueryFileSize("none.bin"), -1);

    // The table's entries behave like the plain functions. fileOpen reports failure as handle 0,
    // and fileRead returns whole items.
    const FileAccessTable& plain = PLAIN_FILE_ACCESS_TABLE;
    FileHandle file = plain.fileOpen("ten.bin", 0, 1, 0);
    ASSERT_NE(file, 0u);
    char buffer[8];
    EXPECT_EQ(plain.fileRead(buffer, 4, 2, file), 2);  // whole items, not bytes
    EXPECT_EQ(plain.fileTell(file), 8);
    EXPECT_EQ(plain.fileSeek(file, 0, 2), 0);
    EXPECT_EQ(plain.fileTell(file), 10);
    EXPECT_EQ(plain.fileIsIdle(file), 1);
    EXPECT_EQ(plain.fileRead(buffer, 1, 1, file), 0);
    EXPECT_EQ(plain.fileEof(file), -1);
    EXPECT_EQ(plain.fileClose(file), 0);
    EXPECT_EQ(plain.fileOpen("none.bin", 0, 1, 0), 0u);

    char cwd[MAX_PATH];
    EXPECT_EQ(plain.getCurrentDir(cwd), 0);
    EXPECT_EQ(std::string(cwd), WindowsFolder());
    FileFindInfo info;
    // Only ten.bin matches "*.BIN", so the next step returns -1.
    FindHandle find = plain.findFirst("*.BIN", &info);
    ASSERT_NE(find, -1);
    EXPECT_STREQ(info.fileName, "ten.bin");
    EXPECT_EQ(plain.findNext(find, &info), -1);
    EXPECT_EQ(plain.findClose(find), 0);
}

}  // namespace

// The same reads and seeks on a plain file: what each returned, the bytes it gave, tell and eof.
static std::string ReadTrace(const char* path, int async)
{
    // Runs one fixed list of reads and seeks, including a seek before the start and one past the
    // end, and writes down each result with the buffer, tell and eof. Two files that give the same
    // trace behave the same through these calls.
    PlainFile* file = PlainFileOpen(path, 0, 1, async);
    if (!file) return "not opened";
    std::string trace;
    char buffer[32];
    auto note = [&](const std::string& what, long long result) {
        // Waiting here first makes an asynchronous trace comparable line by line with a
        // synchronous one.
        WaitUntilIdle(file);
        trace += what + "=" + std::to_string(result) + " [" + std::string(buffer, sizeof buffer) + "] tell " +
                 std::to_string(PlainFileTell(file)) + " eof " + std::to_string(PlainFileEof(file)) + "\n";
    };
    auto read = [&](size_t size, size_t count) {
        // Refilling with dots before each read shows exactly which bytes that read wrote.
        memset(buffer, '.', sizeof buffer);
        note("read " + std::to_string(size) + "x" + std::to_string(count), (long long)PlainFileRead(buffer, size, count, file));
    };
    auto seek = [&](int64_t offset, int origin) {
        note("seek " + std::to_string(offset) + "/" + std::to_string(origin), PlainFileSeek(file, offset, origin));
    };
    read(4, 2);
    read(4, 1);
    seek(-3, 2);
    read(1, 3);
    read(1, 1);
    seek(-20, 0);
    seek(2, 0);
    read(3, 3);
    seek(100, 0);
    read(1, 1);
    seek(-4, 1);
    read(2, 1);
    trace += "close=" + std::to_string(PlainFileClose(file));
    return trace;
}

TEST_F(PlainFileTest, AMemoryFileReadsAsTheDiskDoesAndHidesTheRest)
{
    const std::string bytes = "0123456789";
    MakeFile("ten.bin", bytes);
    MakeFolder("sub");
    for (int async = 0; async <= 1; ++async) {
        SCOPED_TRACE(async);
        std::string disk = ReadTrace("ten.bin", async);
        // The file is registered under backslashes and mixed case and opened with a slash and
        // other case, so the memory lookup ignores both.
        PlainFilesFromMemory("mem\\TEN.bin", bytes.data(), bytes.size());
        EXPECT_EQ(PlainFilesInMemory(), 1);
        EXPECT_EQ(ReadTrace("MEM/ten.BIN", async), disk);
        // Nothing on disk is seen meanwhile, files or folders.
        EXPECT_EQ(PlainFileOpen("ten.bin", 0, 1, async), nullptr);
        FileFindInfo info;
        EXPECT_EQ(PlainFindFirst("*", &info), -1);
        // Null arguments drop the memory files, and the disk is seen again with the same trace as
        // before.
        PlainFilesFromMemory(nullptr, nullptr, 0);
        EXPECT_EQ(PlainFilesInMemory(), 0);
        EXPECT_EQ(ReadTrace("ten.bin", async), disk);
    }
    // An empty file too.
    MakeFile("empty.bin", "");
    for (int async = 0; async <= 1; ++async) {
        std::string disk = ReadTrace("empty.bin", async);
        // A memory file with null data and size 0 has to trace just like an empty file on disk.
        PlainFilesFromMemory("empty.bin", nullptr, 0);
        EXPECT_EQ(ReadTrace("empty.bin", async), disk);
        PlainFilesFromMemory(nullptr, nullptr, 0);
    }
}
