// Full paths, the walk to the shallowest archive, the cache and the table of open archives.
#include <string.h>
#include <unistd.h>

#include "archive_test_util.h"
#include "platform/sys.h"

// Helpers for path tests: Full turns a failed MakeFullPath into "<refused>", and WindowsUpper
// gives the full path that a folder-relative path must resolve to.
class PathResolution : public ArchiveTest {
protected:
    PackNode OneFile(const std::string& path, const Bytes& data) {
        PackNode tree = DirectoryNode();
        AddPackFile(tree, path, data);
        return tree;
    }
    std::string Full(const char* path) {
        char out[ARCHIVE_PATH_SIZE];
        return MakeFullPath(path, out) == 0 ? std::string(out) : std::string("<refused>");
    }
    std::string WindowsUpper(const std::string& relative) {
        char out[ARCHIVE_PATH_SIZE];
        EXPECT_EQ(MakeFullPath(folder.Windows(relative).c_str(), out), 0);
        return out;
    }
};

TEST_F(PathResolution, FullPaths) {
    // The fixed current folder makes relative paths resolve the same way on every host.
    SysOverrideCurrentDir("C:\\WORK");
    const struct {
        const char* path;
        const char* full;
    } cases[] = {
        {"d:file.png", "D:\\FILE.PNG"},
        {"\\data\\a.png", "C:\\DATA\\A.PNG"},
        {"//srv/share/a.png", "\\\\SRV\\SHARE\\A.PNG"},
        {"a\\.\\b\\..\\c.png", "C:\\WORK\\A\\C.PNG"},
        {"..\\..\\..\\x.png", "C:\\X.PNG"},
        {"a\\..", "C:\\WORK\\A\\.."},
        {"a\\.", "C:\\WORK\\A\\."},
        {"a//b\\", "C:\\WORK\\A\\B"},
        {"c:\\x", "C:\\X"},
        {"c:/x", "C:\\X"},
        {"", "C:\\WORK"},
        {nullptr, "C:\\WORK"},
        // Double-byte characters: trail bytes 0x5C and 0x61 are neither separators nor letters.
        {"\x95\x5C\\\x83\x61z", "C:\\WORK\\\x95\x5C\\\x83\x61Z"},
        {"\x95\x5C\\..\\z", "C:\\WORK\\Z"},
    };
    // These cases show several rules. A drive-relative path starts at that drive's root. ".."
    // cannot climb above the root. A trailing "." or ".." is kept as written. Repeated separators
    // collapse, and a trailing separator is dropped.
    for (const auto& c : cases) EXPECT_EQ(Full(c.path), c.full) << (c.path ? c.path : "(null)");

    SysOverrideCurrentDir("c:\\games\\x\\");
    // A trailing separator on the current folder is not doubled.
    EXPECT_EQ(Full("02dat\\warning.png"), "C:\\GAMES\\X\\02DAT\\WARNING.PNG");
    EXPECT_EQ(Full(std::string(300, 'a').c_str()), "<refused>");
    // "C:\GAMES\X\" is 11 bytes, so 244 more make 255 and are accepted, while 245 make 256 and are
    // refused.
    EXPECT_EQ(Full(std::string(244, 'a').c_str()), "C:\\GAMES\\X\\" + std::string(244, 'A'));  // 255 bytes
    EXPECT_EQ(Full(std::string(245, 'a').c_str()), "<refused>");
    SysOverrideCurrentDir(("C:\\" + std::string(270, 'w')).c_str());
    // An over-long current folder refuses even a one-character path.
    EXPECT_EQ(Full("x"), "<refused>");
}

TEST_F(PathResolution, WalkCacheAndUserCounts) {
    folder.MakeFolder("GAMES");
    folder.MakeFolder("GAMES\\X");
    PackNode tree = DirectoryNode();
    AddPackFile(tree, "warning.png", Bytes{'w'});
    AddPackFile(tree, "logo02.png", Bytes{'l'});
    WriteArchive("GAMES\\X\\02dat.vlk", tree, gameOptions);
    ASSERT_EQ(chdir(folder.Posix("GAMES/X").c_str()), 0);
    ArchiveModuleState* m = &archiveModuleState;

    int slot = -1;
    char archivePath[ARCHIVE_PATH_SIZE], inner[ARCHIVE_PATH_SIZE];
    // Walks from the path to an archive named after the folder prefix plus the extension. It
    // returns the slot, the archive's path and the upper-cased name inside the archive.
    ASSERT_EQ(ResolveArchivePath("02dat\\warning.png", &slot, archivePath, inner), 0);
    std::string prefix = WindowsUpper("GAMES\\X\\02DAT");
    EXPECT_EQ(std::string(archivePath), prefix + ".vlk");
    EXPECT_EQ(std::string(inner), "WARNING.PNG");
    // The cached prefix length is the length of the folder part without the extension.
    EXPECT_EQ(m->cachedPrefixLength, (int)prefix.size());
    EXPECT_EQ(m->openArchiveSlots[slot]->refCount, 1);

    // A different letter case and '/' still hit the cache, and each resolve adds a user.
    ASSERT_EQ(ResolveArchivePath("02DAT/logo02.png", &slot, nullptr, inner), 0);  // a cache hit
    EXPECT_EQ(std::string(inner), "LOGO02.PNG");
    EXPECT_EQ(m->openArchiveSlots[slot]->refCount, 2);
    EXPECT_EQ(ResolveArchivePath("prgss.dat", &slot, nullptr, inner), RESOLVE_NO_ARCHIVE);
    EXPECT_EQ(ResolveArchivePath("02datx\\a.png", &slot, nullptr, inner), RESOLVE_NO_ARCHIVE);
    // Paths that no archive covers leave the cache alone.
    EXPECT_EQ(m->cachedPrefixLength, (int)prefix.size());

    EXPECT_EQ(ReleaseArchive(slot), 0);
    EXPECT_EQ(ReleaseArchive(slot), 0);
    // Releasing below zero, an empty slot or -1 returns -1.
    EXPECT_EQ(ReleaseArchive(slot), -1);  // at 0 already
    EXPECT_EQ(ReleaseArchive(slot + 1), -1);  // an empty slot
    EXPECT_EQ(ReleaseArchive(-1), -1);
    EXPECT_NE(m->openArchiveSlots[slot], nullptr);  // stays open at 0

    FileHandle a = FileAccessOpen("02dat\\warning.png", 0, 1, 0);
    FileHandle b = FileAccessOpen("02dat\\logo02.png", 0, 1, 0);
    EXPECT_EQ(m->openArchiveSlots[slot]->refCount, 2);
    // EndArchiveModule skips archives that still have users.
    EndArchiveModule();  // an archive in use stays open
    EXPECT_EQ(m->openArchiveCount, 1);
    FileAccessClose(a);
    FileAccessClose(b);
    // Closing both handles brings the count back to 0, and the archive stays open until the next
    // EndArchiveModule.
    EXPECT_EQ(m->openArchiveSlots[slot]->refCount, 0);
    EXPECT_EQ(m->openArchiveCount, 1);

    // A closed archive is reopened by its path on the next cache hit.
    EndArchiveModule();
    EXPECT_EQ(m->openArchiveCount, 0);
    EXPECT_TRUE(ReadThroughTable("02dat\\warning.png") == Bytes{'w'});

    // A cache hit does not walk: an archive that appears higher up is found only by the next walk,
    // which then moves the cache to it.
    WriteArchive("GAMES.vlk", OneFile("X\\02dat\\logo02.png", Bytes{'s'}), gameOptions);
    EXPECT_TRUE(ReadThroughTable("02dat\\logo02.png") == Bytes{'l'});
    // "prgss.dat" misses the cached prefix, so this walk finds GAMES.vlk. That archive covers
    // GAMES\X, hence the inner name "X\PRGSS.DAT".
    ASSERT_EQ(ResolveArchivePath("prgss.dat", &slot, nullptr, inner), 0);
    EXPECT_EQ(std::string(inner), "X\\PRGSS.DAT");
    ReleaseArchive(slot);
    // After that walk the cache points at GAMES.vlk, so its copy of logo02.png is read.
    EXPECT_TRUE(ReadThroughTable("02dat\\logo02.png") == Bytes{'s'});
}

TEST_F(PathResolution, ShallowestArchiveWins) {
    folder.MakeFolder("GAMES");
    folder.MakeFolder("GAMES\\X");
    WriteArchive("GAMES.vlk", OneFile("X\\02dat\\a.png", Bytes{'s', 'h', 'a', 'l', 'l', 'o', 'w'}), gameOptions);
    WriteArchive("GAMES\\X\\02dat.vlk", OneFile("a.png", Bytes{'d', 'e', 'e', 'p'}), gameOptions);
    // Both archives cover the path. GAMES.vlk is nearer the root and wins, whatever the letter
    // case of the path.
    EXPECT_TRUE(ReadThroughTable("GAMES\\X\\02dat\\a.png") == (Bytes{'s', 'h', 'a', 'l', 'l', 'o', 'w'}));
    EXPECT_TRUE(ReadThroughTable(folder.Windows("games\\x\\02dat\\a.png")) ==
                (Bytes{'s', 'h', 'a', 'l', 'l', 'o', 'w'}));
}

TEST_F(PathResolution, CandidatesUseTheExtensionAsSet) {
    WriteArchive("02dat.DXA", OneFile("a.png", Bytes{'d'}), gameOptions);
    WriteArchive("02dat.vlk", OneFile("a.png", Bytes{'v'}), gameOptions);
    char archivePath[ARCHIVE_PATH_SIZE];
    int slot;
    const struct {
        const char* extension;
        const char* suffix;
        char content;
    } cases[] = {{nullptr, ".DXA", 'd'}, {"vlk", ".vlk", 'v'}, {"VLK", ".VLK", 'v'}};
    for (const auto& c : cases) {
        InitArchiveModule();
        SetArchiveKeyString("plimet");
        SetArchiveExtension(c.extension);
        ASSERT_EQ(ResolveArchivePath("02dat\\a.png", &slot, archivePath, nullptr), 0);
        std::string path = archivePath;
        EXPECT_EQ(path.substr(path.size() - 4), c.suffix);
        // Releasing before the next case keeps user counts from carrying over.
        ReleaseArchive(slot);
        EXPECT_TRUE(ReadThroughTable("02dat\\a.png") == Bytes{(uint8_t)c.content});
    }
}

TEST_F(PathResolution, PathsBeyondTheBuffersAreRefused) {
    folder.MakeFolder("02dat");
    folder.Write("02dat\\a.png", Bytes{'p'});
    // 400 characters exceed the path buffer, so the open fails.
    EXPECT_EQ(FileAccessOpen(std::string(400, 'x').c_str(), 0, 1, 0), 0u);
    // The candidate with a 63-character extension no longer fits the path buffer.
    SetArchiveExtension(std::string(63, 'e').c_str());
    std::string deep = "02dat\\" + std::string(120, 'd') + "\\" + std::string(60, 'f');
    EXPECT_EQ(FileAccessOpen(deep.c_str(), 0, 1, 0), 0u);
    // A refused open leaves no handle counted and no slot filled.
    EXPECT_EQ(archiveModuleState.openFileCount, 0);
    EXPECT_EQ(archiveModuleState.fileHandleSlots[0], nullptr);
}

TEST_F(PathResolution, FiveHundredTwelveArchives) {
    // One archive more than MAX_OPEN_ARCHIVES, named A0 to A512, each holding its own index as a
    // single byte.
    const int count = MAX_OPEN_ARCHIVES + 1;
    for (int i = 0; i < count; i++) {
        std::string name = "A" + std::to_string(i);
        WriteArchive(name + ".vlk", OneFile("f", Bytes{(uint8_t)i}), gameOptions);
    }
    ArchiveModuleState* m = &archiveModuleState;
    int slot;
    // All 512 in use: a further archive cannot open, so its path counts as covered by none.
    for (int i = 0; i < MAX_OPEN_ARCHIVES; i++)
        ASSERT_EQ(ResolveArchivePath(("A" + std::to_string(i) + "\\f").c_str(), &slot, nullptr, nullptr), 0) << i;
    EXPECT_EQ(m->openArchiveCount, MAX_OPEN_ARCHIVES);
    EXPECT_EQ(ResolveArchivePath("A512\\f", &slot, nullptr, nullptr), RESOLVE_NO_ARCHIVE);
    EXPECT_EQ(m->openArchiveCount, MAX_OPEN_ARCHIVES);

    // None in use: the first candidate of the next walk closes all of them.
    for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) ReleaseArchive(i);
    // Archives without users are closed by the next walk's first candidate before A512 opens,
    // which leaves one open archive. A3 is then reopened from its path.
    EXPECT_TRUE(ReadThroughTable("A512\\f") == Bytes{(uint8_t)512});
    EXPECT_EQ(m->openArchiveCount, 1);
    EXPECT_TRUE(ReadThroughTable("A3\\f") == Bytes{3});
    EXPECT_EQ(m->openArchiveCount, 2);
}
