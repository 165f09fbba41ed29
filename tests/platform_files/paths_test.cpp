// The Windows view of the file system: drive, separators, dots, and names in any letter case,
// with Shift-JIS names whose second byte is a backslash or a letter.
#include "platform/file.h"
#include "platform/sys.h"
#include "../harness/temp_folder.h"

#include <limits.h>
#include <string.h>

namespace {

// Twin and twin differ only in case, and two of the folder names are Shift-JIS characters whose
// second byte is a backslash or an ASCII letter.
class PathTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        MakeFolder("02dat");
        MakeFile("02dat/warning.png", "w");
        MakeFile("02dat.vlk", "v");
        MakeFolder("Mixed");
        MakeFile("Mixed/Sub.TXT", "s");
        MakeFolder("\x95\x5C" "dir");  // the first character's second byte is 0x5C
        MakeFile("\x95\x5C" "dir/File.txt", "f");
        MakeFolder("\x83\x41");  // second byte 'A'
        MakeFile("\x83\x41/x", "x");
        MakeFile("Twin", "1");
        MakeFile("twin", "2");
    }

    // Gives the mapped POSIX path, or "<error>" when MapWindowsPath returns anything but 0.
    std::string Map(const std::string& windows)
    {
        char posix[PATH_MAX];
        if (MapWindowsPath(windows.c_str(), posix, sizeof posix) != 0) return "<error>";
        return posix;
    }
};

TEST_F(PathTest, RelativePathsResolveInTheCurrentFolder)
{
    // Names that exist take their case from the disk. A part that does not exist keeps the case it
    // was given ("missing", "new.dat"). "." and ".." collapse, and a ".." past the start stays as
    // "../". An empty path, or a bare drive, maps to ".".
    struct Case {
        const char* windows;
        const char* posix;
    } cases[] = {
        {"02DAT\\WARNING.PNG", "02dat/warning.png"},
        {"02dat/warning.png", "02dat/warning.png"},
        {"02DAT.VLK", "02dat.vlk"},
        {"mixed\\sub.txt", "Mixed/Sub.TXT"},
        {"\x95\x5C" "DIR\\FILE.TXT", "\x95\x5C" "dir/File.txt"},
        {"\x83\x41\\X", "\x83\x41/x"},
        {"\x83\x61\\x", "\x83\x61/x"},  // a different character, not the same one in lower case
        {"twin", "twin"},               // the exact name wins
        {"TWIN", "Twin"},               // else the smallest of the matches
        {"missing\\Sub.TXT", "missing/Sub.TXT"},
        {"mixed\\new.dat", "Mixed/new.dat"},
        {"02dat\\.\\..\\02DAT\\\\warning.png", "02dat/warning.png"},
        {"..\\x", "../x"},
        {"a\\..\\..\\x", "../x"},
        {"", "."},
        {"C:", "."},
        {"c:02dat", "02dat"},
        {".\\", "."},
    };
    for (const Case& c : cases) EXPECT_EQ(Map(c.windows), c.posix) << c.windows;
}

TEST_F(PathTest, AbsolutePathsStartAtTheRoot)
{
    // Only ASCII a to z is raised, so the mapping has to recover the folder's real case from the
    // disk.
    std::string upper = WindowsFolder();
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = (char)(ch - 'a' + 'A');
    EXPECT_EQ(Map(upper + "\\02DAT\\WARNING.PNG"), folder + "/02dat/warning.png");
    EXPECT_EQ(Map(upper + "\\Mixed\\..\\TWIN"), folder + "/Twin");
    // ".." at the root stays at the root. Any drive letter, "d:" included, maps to "/".
    EXPECT_EQ(Map("C:\\"), "/");
    EXPECT_EQ(Map("\\"), "/");
    EXPECT_EQ(Map("C:\\..\\..\\"), "/");
    EXPECT_EQ(Map("d:/TMP"), "/tmp");
    EXPECT_EQ(Map("\\TMP\\..\\TMP"), "/tmp");
}

// UNC paths of either slash kind are refused. The deep path is 400 × 11 = 4,400 characters, more
// than the PATH_MAX buffer holds on Linux, where PATH_MAX is 4,096.
TEST_F(PathTest, NetworkPathsAndShortBuffersFail)
{
    EXPECT_EQ(Map("\\\\server\\share\\a.png"), "<error>");
    EXPECT_EQ(Map("//server/share"), "<error>");
    char small[8];
    // "02dat/warning.png" needs 18 bytes with its terminator, so an 8-byte buffer fails with -1.
    EXPECT_EQ(MapWindowsPath("02dat\\warning.png", small, sizeof small), -1);
    std::string deep;
    for (int i = 0; i < 400; ++i) deep += "abcdefghij\\";
    EXPECT_EQ(Map(deep), "<error>");
}

// Opening and the size query both go through the same case-blind lookup, including into a
// Shift-JIS folder named in another case.
TEST_F(PathTest, OpensFindNamesInAnyCase)
{
    PlainFile* file = PlainFileOpen("MIXED\\SUB.TXT", 0, 1, 0);
    ASSERT_NE(file, nullptr);
    char c = 0;
    EXPECT_EQ(PlainFileRead(&c, 1, 1, file), 1u);
    EXPECT_EQ(c, 's');
    PlainFileClose(file);
    EXPECT_EQ(QueryFileSize("\x95\x5C" "DIR\\file.TXT"), 1);
}

TEST_F(PathTest, CurrentFolderInWindowsForm)
{
    char buffer[MAX_PATH];
    // SysGetCurrentDir returns the length of the path it wrote, and 0 when the buffer is too
    // small, as with 4 bytes here.
    int length = SysGetCurrentDir(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer), WindowsFolder());
    EXPECT_EQ(length, (int)WindowsFolder().size());
    EXPECT_EQ(SysGetCurrentDir(4, buffer), 0);

    ASSERT_EQ(PlainGetCurrentDir(buffer), 0);
    EXPECT_EQ(std::string(buffer), WindowsFolder());

    // SysSetCurrentDir returns 1 or 0. PlainSetCurrentDir returns 0 or -1, and it refuses a file.
    EXPECT_EQ(SysSetCurrentDir("02DAT"), 1);
    SysGetCurrentDir(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer), WindowsFolder() + "\\02dat");
    EXPECT_EQ(SysSetCurrentDir("no such folder"), 0);
    // This also puts the current folder back to the temp folder for the checks below.
    EXPECT_EQ(PlainSetCurrentDir(WindowsFolder().c_str()), 0);
    EXPECT_EQ(PlainSetCurrentDir("02dat\\warning.png"), -1);

    // Until the override is cleared with nullptr, the reported folder is the given text, whatever
    // the real current folder is.
    SysOverrideCurrentDir("C:\\GAMES\\X");
    SysGetCurrentDir(sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "C:\\GAMES\\X");
    SysOverrideCurrentDir(nullptr);
    SysGetCurrentDir(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer), WindowsFolder());

    ASSERT_EQ(chdir("/"), 0);
    SysGetCurrentDir(sizeof buffer, buffer);
    // The POSIX root is reported as drive C's root.
    EXPECT_STREQ(buffer, "C:\\");
}

}  // namespace
