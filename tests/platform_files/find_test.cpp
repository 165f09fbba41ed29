// Plain find over a real folder: * and ?, letters in either case, Shift-JIS names, and what
// each found name reports.
#include "platform/file.h"
#include "platform/sys.h"
#include "../harness/temp_folder.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// Every test gets the same few files: names that differ only in case, a name that contains ".png"
// without ending in it, a Shift-JIS name, and a subfolder to search into.
class FindTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Only this file has content, so the info test can expect a size of 5 from sizeLow.
        MakeFile("a.png", "12345");
        MakeFile("B.PNG", "");
        MakeFile("c.txt", "");
        MakeFile("ab.png.bak", "");
        MakeFile("\x95\x5C.png", "");  // Shift-JIS name whose second byte is a backslash
        // "*" in the top folder lists "sub" but never "sub/inner.png"; reaching the inner file
        // needs a pattern with a folder part.
        MakeFolder("sub");
        MakeFile("sub/inner.png", "");
    }

    // Gathers every name the find gives, in the order it gives them, or an empty list when
    // PlainFindFirst returns -1. The expected lists are in byte order: "B.PNG" (0x42) comes before
    // "a.png" (0x61), and the name starting with 0x95 comes last.
    std::vector<std::string> FindAll(const std::string& pattern)
    {
        std::vector<std::string> names;
        FileFindInfo info;
        FindHandle find = PlainFindFirst(pattern.c_str(), &info);
        // A first call that fails gives no handle, so there is nothing to step through or close.
        if (find == -1) return names;
        do names.push_back(info.fileName);
        while (PlainFindNext(find, &info) == 0);
        EXPECT_EQ(PlainFindNext(find, &info), -1);  // and it stays at the end
        EXPECT_EQ(PlainFindClose(find), 0);
        return names;
    }
};

TEST_F(FindTest, PatternsMatchNamesInEitherCase)
{
    typedef std::vector<std::string> Names;
    // Both "*.png" and "*.PNG" match all three png names, because case is ignored. "*.png*" also
    // takes "ab.png.bak". "*" adds "." and "..". A missing folder, or a pattern ending in a
    // separator, finds nothing.
    struct Case {
        std::string pattern;
        Names names;
    } cases[] = {
        {"*.png", {"B.PNG", "a.png", "\x95\x5C.png"}},
        {"*.PNG", {"B.PNG", "a.png", "\x95\x5C.png"}},
        {"?.TXT", {"c.txt"}},
        {"a*", {"a.png", "ab.png.bak"}},
        {"*.png*", {"B.PNG", "a.png", "ab.png.bak", "\x95\x5C.png"}},
        {"*", {".", "..", "B.PNG", "a.png", "ab.png.bak", "c.txt", "sub", "\x95\x5C.png"}},
        {"\x95\x5C*", {"\x95\x5C.png"}},
        {"?.png", {"B.PNG", "a.png", "\x95\x5C.png"}},  // ? takes a double-byte character whole
        {"SUB\\*.png", {"inner.png"}},
        {"sub/i?ner.*", {"inner.png"}},
        {"nothing*", {}},
        {"missing\\*", {}},
        {"sub\\", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FindAll(c.pattern), c.names) << c.pattern;
    // An absolute Windows path whose folder part is in the wrong case still lists the real "sub",
    // with "." and "..".
    EXPECT_EQ(FindAll(WindowsFolder() + "\\SUB\\*"), (Names{".", "..", "inner.png"}));
}

TEST_F(FindTest, InfoGivesKindSizeAndLocalTimes)
{
    // 4 March 2021, 05:06:07 local time.
    struct tm local = {};
    local.tm_year = 121;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    // -1 lets mktime decide daylight saving, so the stored time reads back as 05:06:07 local.
    local.tm_isdst = -1;
    // utimensat takes the access time first and the modification time second; both get the same
    // moment.
    struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "a.png", times, 0), 0);

    FileFindInfo info;
    // 0x7F in every byte makes a field the find forgot to fill show up as a wrong value instead of
    // a lucky zero.
    memset(&info, 0x7F, sizeof info);
    // The pattern's case differs from the file's, but fileName reports the name as it is on disk.
    FindHandle find = PlainFindFirst("A.PNG", &info);
    ASSERT_NE(find, -1);
    EXPECT_STREQ(info.fileName, "a.png");
    EXPECT_EQ(info.isDirectory, 0);
    EXPECT_EQ(info.sizeLow, 5u);
    EXPECT_EQ(info.sizeHigh, 0u);
    EXPECT_EQ(info.lastWriteTime.year, 2021);
    EXPECT_EQ(info.lastWriteTime.month, 3);
    EXPECT_EQ(info.lastWriteTime.day, 4);
    EXPECT_EQ(info.lastWriteTime.hour, 5);
    EXPECT_EQ(info.lastWriteTime.minute, 6);
    EXPECT_EQ(info.lastWriteTime.second, 7);
    // utimensat does not set the creation time, so only a lower bound is checked.
    EXPECT_GE(info.creationTime.year, 2021);
    PlainFindClose(find);

    find = PlainFindFirst("s?b", &info);
    ASSERT_NE(find, -1);
    EXPECT_EQ(info.isDirectory, 1);
    PlainFindClose(find);

    // Without an info to fill the find still runs.
    find = PlainFindFirst("*.txt", nullptr);
    ASSERT_NE(find, -1);
    EXPECT_EQ(PlainFindNext(find, nullptr), -1);
    PlainFindClose(find);
    // A next on the failure handle -1 reports -1 as well.
    EXPECT_EQ(PlainFindNext(-1, &info), -1);
}

}  // namespace
