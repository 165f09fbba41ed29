// Find first / next / close, inside an archive and on disk, and the wildcard rule.
#include "archive_test_util.h"
#include "platform/sys.h"

// MatchWildcard returns 0 on a match and -1 otherwise. A star takes at least one character and
// stops at the first place where the rest of the pattern can begin, with no retry: "A.B.PNG" fails
// "*.PNG" because the star stops at the first dot, and "A" fails "A*". Letters are compared
// exactly, so "a.png" does not match "A.PNG"; an empty name or an empty pattern never matches.
TEST(Wildcard, ShortestStarNoBacktracking) {
    const struct {
        const char* name;
        const char* pattern;
        int result;
    } cases[] = {
        {"A.PNG", "*.PNG", 0},   {"A.B.PNG", "*.PNG", -1}, {"AB", "A*", 0},        {"A", "A*", -1},
        {"A.PNG", "?.PNG", 0},   {"AB.PNG", "?.PNG", -1},  {"A.PNG", "*", 0},      {".", "*", 0},
        {".", "*.PNG", -1},      {"..", "*.*", 0},        {"AB", "A**", 0},       {"ABC", "*C", 0},
        {"ABC", "A?", -1},       {"A", "A?", -1},          {"A.PNG", "A.PNG", 0},  {"A.PNG", "a.png", -1},
        {"\x95\x5C.PNG", "\x95\x5C.*", 0}, {"\x95\x5D.PNG", "\x95\x5C.*", -1},   {"X", "", -1},
        {"", "*", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchWildcard(c.name, c.pattern), c.result) << c.name << " / " << c.pattern;
}

// Only a backslash separates the folder from the name: '/' and ':' stay in the folder, a leading
// backslash gives an empty folder, a trailing one an empty name, and the pair \x95\x5C is kept
// whole although its second byte is the backslash code.
TEST(Wildcard, SplitDirectoryAndName) {
    char name[MAX_PATH], folder[MAX_PATH];
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {{"SUB\\*.PNG", "SUB", "*.PNG"}, {"*", "", "*"}, {"\\X", "", "X"}, {"A/B:C\\D", "A/B:C", "D"},
                 {"\x95\x5C*", "", "\x95\x5C*"}, {"A\\B\\", "A\\B", ""}};
    for (const auto& c : cases) {
        SplitDirectoryAndName(c.path, name, folder);
        EXPECT_EQ(std::string(folder), c.folder) << c.path;
        EXPECT_EQ(std::string(name), c.name) << c.path;
    }
}

// a.png's times are Unix seconds in 100-ns ticks counted from 1601, the Windows file time form,
// set one hour apart; Sub holds A.B.PNG, which has two dots.
class Find : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        PackNode tree = DirectoryNode();
        PackNode& a = AddPackFile(tree, "a.png", Bytes(5, 'a'));
        a.creationTime = (1700000000ull + 11644473600ull) * 10000000ull;
        a.lastWriteTime = (1700003600ull + 11644473600ull) * 10000000ull;
        AddPackFile(tree, "B.TXT", Bytes(7, 'b'));
        AddPackFile(tree, "Sub\\c.png", Bytes(3, 'c'));
        AddPackFile(tree, "Sub\\A.B.PNG", Bytes(2, 'd'));
        WriteArchive("02dat.vlk", tree, gameOptions);
    }
    // The names are gathered from findFirst through findNext until findNext reports -1; the list
    // then checks that a further findNext is still -1 and that close returns 0.
    std::vector<std::string> List(const char* pattern) {
        std::vector<std::string> names;
        FileFindInfo info;
        FindHandle h = FileAccessFindFirst(pattern, &info);
        if (h == -1) return names;
        do names.push_back(info.fileName);
        while (fileAccessTable.findNext(h, &info) == 0);
        EXPECT_EQ(fileAccessTable.findNext(h, &info), -1);  // stays exhausted
        EXPECT_EQ(fileAccessTable.findClose(h), 0);
        return names;
    }
    static FindHandle FileAccessFindFirst(const char* pattern, FileFindInfo* info) {
        return fileAccessTable.findFirst(pattern, info);
    }
    typedef std::vector<std::string> Names;
};

// Entries come in packing order with "." first; the root has no "..". Folder names and find
// patterns ignore case ("02DAT\SUB", "*.PNG" finds a.png) although MatchWildcard alone compares
// exactly, and after every find is closed the archive has no users.
TEST_F(Find, ListingsInsideTheArchive) {
    EXPECT_EQ(List("02dat\\*"), (Names{".", "a.png", "B.TXT", "Sub"}));
    EXPECT_EQ(List("02dat\\sub\\*"), (Names{".", "..", "c.png", "A.B.PNG"}));
    EXPECT_EQ(List("02dat\\*.PNG"), (Names{"a.png"}));
    EXPECT_EQ(List("02DAT\\SUB\\*.png"), (Names{"c.png"}));  // A.B.PNG: the star stops at the first dot
    EXPECT_EQ(List("02dat\\sub\\*.*"), (Names{"..", "c.png", "A.B.PNG"}));  // "." has nothing after its dot
    EXPECT_EQ(List("02dat\\?.txt"), (Names{"B.TXT"}));
    EXPECT_EQ(List("02dat\\s*"), (Names{"Sub"}));
    EXPECT_EQ(List("02dat\\*.zip"), Names{});
    EXPECT_EQ(archiveModuleState.openArchiveSlots[0]->refCount, 0);
}

// Expected times come from FileTimeToDateTime, so the comparison holds in any local time zone.
TEST_F(Find, InfoOfEachKind) {
    FileFindInfo info;
    FindHandle h = FileAccessFindFirst("02dat\\*", &info);
    ASSERT_NE(h, -1);
    EXPECT_EQ(std::string(info.fileName), ".");
    EXPECT_EQ(info.isDirectory, 1);
    EXPECT_EQ(info.creationTime.year, 0);
    // An open find counts as one user of the archive until findClose.
    EXPECT_EQ(archiveModuleState.openArchiveSlots[0]->refCount, 1);  // the find uses the archive
    ASSERT_EQ(fileAccessTable.findNext(h, &info), 0);
    EXPECT_EQ(std::string(info.fileName), "a.png");
    EXPECT_EQ(info.isDirectory, 0);
    EXPECT_EQ(info.sizeLow, 5u);
    EXPECT_EQ(info.sizeHigh, 0u);
    DateTimeRecord created, written;
    FileTimeToDateTime(1700000000, &created);
    FileTimeToDateTime(1700003600, &written);
    EXPECT_EQ(info.creationTime.year, created.year);
    EXPECT_EQ(info.creationTime.hour, created.hour);
    EXPECT_EQ(info.lastWriteTime.hour, written.hour);
    EXPECT_EQ(info.lastWriteTime.minute, written.minute);
    // A null info still advances the find past B.TXT.
    ASSERT_EQ(fileAccessTable.findNext(h, nullptr), 0);  // B.TXT, without info
    ASSERT_EQ(fileAccessTable.findNext(h, &info), 0);
    EXPECT_EQ(std::string(info.fileName), "Sub");
    EXPECT_EQ(info.isDirectory, 1);
    EXPECT_EQ(fileAccessTable.findNext(h, &info), -1);
    fileAccessTable.findClose(h);
    EXPECT_EQ(archiveModuleState.openArchiveSlots[0]->refCount, 0);
}

TEST_F(Find, MissingFolderLeavesTheArchiveAsItWas) {
    FileFindInfo info;
    // A find into a folder that does not exist returns -1 and leaves the archive with no user and
    // its current folder at 0, so the later read of sub\c.png still resolves from the root.
    EXPECT_EQ(FileAccessFindFirst("02dat\\nope\\*", &info), -1);
    ArchiveContext* context = &archiveModuleState.openArchiveSlots[0]->context;
    EXPECT_EQ(archiveModuleState.openArchiveSlots[0]->refCount, 0);
    EXPECT_EQ(context->currentDirectory, 0u);
    EXPECT_TRUE(ReadThroughTable("02dat\\sub\\c.png") == Bytes(3, 'c'));
}

// Without an archive on the path the find goes to the disk folder; no match, or a 300-character
// pattern, gives an empty list.
TEST_F(Find, PlainFoldersOutsideArchives) {
    folder.MakeFolder("plain");
    folder.Write("plain\\one.png", Bytes{1});
    folder.Write("plain\\two.txt", Bytes{2});
    EXPECT_EQ(List("plain\\*.png"), Names{"one.png"});
    EXPECT_EQ(List("plain\\*.zip"), Names{});
    EXPECT_EQ(List(std::string(300, 'z').c_str()), Names{});
}
