// The built data: 02dat.vlk holds every file of 02dat, and the game loads every picture and
// sound out of it when the archive is all there is. Skipped when the data is not built.
#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive_test_util.h"
#include "assets/asset_loader.h"
#include "tests/harness/game_run.h"
#include "platform/testdrive.h"
#include "platform/window.h"

namespace {

bool ArchiveBuilt() {
    struct stat st;
    // Both the game data and a built 02dat.vlk under NERISA_RUN_DIR are required, or the tests
    // skip.
    return GameDataAvailable() && stat((std::string(NERISA_RUN_DIR) + "/02dat.vlk").c_str(), &st) == 0;
}

// A game folder with the archive and nothing else.
std::string ArchiveOnlyFolder() {
    std::string folder = MakeGameFolder(false);
    std::string archive = std::string(NERISA_RUN_DIR) + "/02dat.vlk";
    // The archive is linked rather than copied. A failure is only printed, and the later opens
    // then fail.
    if (symlink(archive.c_str(), (folder + "/02dat.vlk").c_str()) != 0) perror("symlink");
    return folder;
}

// Collects file paths below root/relative recursively, as relative/name joined with '/'. Names
// starting with '.' are skipped, which also skips "." and "..". Entries that stat cannot read are
// skipped too.
void ListFiles(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
    DIR* d = opendir((root + "/" + relative).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::string rel = relative + "/" + e->d_name;
        struct stat st;
        if (stat((root + "/" + rel).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) ListFiles(root, rel, out);
        else out.push_back(rel);
    }
    closedir(d);
}

// An unreadable file, or a short read, gives an empty result.
Bytes ReadPlain(const std::string& path) {
    Bytes b;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return b;
    fseek(f, 0, SEEK_END);
    b.resize((size_t)ftell(f));
    fseek(f, 0, SEEK_SET);
    if (!b.empty() && fread(b.data(), 1, b.size(), f) != b.size()) b.clear();
    fclose(f);
    return b;
}

}  // namespace

TEST(GameData, ArchiveHoldsEveryFileOfTheDataFolder) {
    if (!ArchiveBuilt()) GTEST_SKIP() << "data not built";
    std::string folder = ArchiveOnlyFolder();
    ScopedWorkingFolder inFolder(folder);
    InitArchiveModule();
    SetArchiveKeyString("plimet");
    SetArchiveExtension("vlk");
    std::vector<std::string> files;
    ListFiles(NERISA_RUN_DIR, "02dat", files);
    ASSERT_FALSE(files.empty());
    for (std::string name : files) {
        Bytes plain = ReadPlain(std::string(NERISA_RUN_DIR) + "/" + name);
        // The reader expects backslash separators.
        for (char& c : name)
            if (c == '/') c = '\\';
        FileHandle f = FileAccessOpen(name.c_str(), 0, 1, 0);
        ASSERT_NE(f, 0u) << name;
        // One byte more than the plain file's size makes an entry longer than the original show up
        // as a mismatch instead of being cut off.
        Bytes got(plain.size() + 1);
        int64_t n = FileAccessRead(got.data(), 1, got.size(), f);
        FileAccessClose(f);
        got.resize(n > 0 ? (size_t)n : 0);
        EXPECT_TRUE(got == plain) << name;
    }
    // All files were served by one open archive.
    EXPECT_EQ(archiveModuleState.openArchiveCount, 1);
    // Resets the module's state before the folder is removed.
    InitArchiveModule();
    RemoveGameFolder(folder);
}

TEST(GameData, GameLoadsEveryPictureAndSoundFromTheArchive) {
    if (!ArchiveBuilt()) GTEST_SKIP() << "data not built";
    std::string folder = ArchiveOnlyFolder();
    {
        ScopedWorkingFolder inFolder(folder);
        ResetAssetHandles();
        TestDriveEnable(1);
        ASSERT_EQ(InitLibrary(), 0);
        SetArchiveKeyString("plimet");
        SetArchiveExtension("vlk");
        TraceEnable(1);
        TraceClear();
        LoadAssetGroup(ASSET_GROUP_BOOT);
        LoadAssetGroup(ASSET_GROUP_MAIN);
        int pictures = 0, sounds = 0;
        for (int i = 0; i < TraceCount(); i++) {
            const TraceEntry* e = TraceAt(i);
            if (e->kind != TRACE_LOAD_IMAGE && e->kind != TRACE_LOAD_SOUND) continue;
            // Every picture and sound load of both asset groups must succeed from the archive
            // alone.
            EXPECT_GE(e->result, 0) << e->text;
            (e->kind == TRACE_LOAD_IMAGE ? pictures : sounds)++;
        }
        EXPECT_GT(pictures, 0);
        // The boot and main groups together load exactly seven sounds.
        EXPECT_EQ(sounds, 7);
        EXPECT_EQ(archiveModuleState.openArchiveCount, 1);
        TraceEnable(0);
        EndLibrary();
        ResetAssetHandles();
    }
    RemoveGameFolder(folder);
}
