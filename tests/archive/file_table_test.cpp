// The archive-aware file table: handles, limits, log texts, read counts and the two setters.
#include <string.h>

#include "archive_test_util.h"
#include "platform/sys.h"

class FileTable : public ArchiveTest {
protected:
    void WriteGameArchive() {
        PackNode tree = DirectoryNode();
        AddPackFile(tree, "warning.png", MakeBytes(2000, 40));
        AddPackFile(tree, "text.txt", MakeTextBytes(5000, 41));  // compressed
        WriteArchive("02dat.vlk", tree, gameOptions);
    }
};

// SetUp installed a null table, so the archive-aware functions are in force; an explicit table is
// installed as given, and a null one chooses by usePlainFileAccess.
TEST_F(FileTable, InForceFromLoadAndInstallable) {
    EXPECT_EQ(fileAccessTable.fileOpen, ArchiveAwareOpen);
    EXPECT_EQ(fileAccessTable.findClose, ArchiveAwareFindClose);
    InstallFileAccessTable(&PLAIN_FILE_ACCESS_TABLE);
    EXPECT_EQ(fileAccessTable.fileRead, PLAIN_FILE_ACCESS_TABLE.fileRead);
    usePlainFileAccess = 1;
    InstallFileAccessTable(nullptr);
    EXPECT_EQ(fileAccessTable.fileOpen, PLAIN_FILE_ACCESS_TABLE.fileOpen);
    usePlainFileAccess = 0;
    InstallFileAccessTable(nullptr);
    EXPECT_EQ(fileAccessTable.fileOpen, ArchiveAwareOpen);
}

// A handle is FILE_HANDLE_TAG combined with its slot index, and slot 0 gives 0xF0000000.
TEST_F(FileTable, HandlesTakeTheLowestFreeSlotUpTo512) {
    WriteGameArchive();
    FileHandle first = FileAccessOpen("02dat\\warning.png", 0, 1, 0);
    EXPECT_EQ(first, 0xF0000000u);
    FileAccessClose(first);
    EXPECT_EQ(FileAccessOpen("02dat\\warning.png", 0, 1, 0), 0xF0000000u);

    folder.Write("plain.txt", Bytes{'x'});
    std::vector<FileHandle> handles = {0xF0000000u};
    // Archive entries (odd i) and plain files (even i) share one slot space, filled in increasing
    // order.
    for (int i = 1; i < MAX_OPEN_FILES; i++) {
        FileHandle h = FileAccessOpen(i % 2 ? "02dat\\warning.png" : "plain.txt", 0, 1, 0);
        ASSERT_EQ(h, FILE_HANDLE_TAG | (uint32_t)i);
        handles.push_back(h);
    }
    ClearLog();
    // With every slot taken the open returns 0 and logs the limit text.
    EXPECT_EQ(FileAccessOpen("plain.txt", 0, 1, 0), 0u);
    EXPECT_EQ(LogText(), Utf8ToSjis("同時に開けるファイルの数が限界を超えました\n"));
    // Freeing slot 300 makes it the lowest free one, so the next open gets exactly that handle.
    FileAccessClose(handles[300]);
    EXPECT_EQ(FileAccessOpen("02dat\\warning.png", 0, 1, 0), handles[300]);
    for (FileHandle h : handles) EXPECT_EQ(FileAccessClose(h), 0);
    EXPECT_EQ(archiveModuleState.openFileCount, 0);
    // Every entry handle has been closed, so the archive's user count is back to 0.
    EXPECT_EQ(archiveModuleState.openArchiveSlots[0]->refCount, 0);
}

TEST_F(FileTable, FreedOrForeignHandlesAnswerMinusOne) {
    WriteGameArchive();
    FileHandle h = FileAccessOpen("02dat\\warning.png", 0, 1, 0);
    FileAccessClose(h);
    char b[4];
    // A freed handle, 0, a tagged index of 600 and an untagged value each give -1 from every
    // operation.
    for (FileHandle bad : {h, (FileHandle)0, (FileHandle)(FILE_HANDLE_TAG | 600), (FileHandle)5}) {
        EXPECT_EQ(FileAccessClose(bad), -1);
        EXPECT_EQ(FileAccessTell(bad), -1);
        EXPECT_EQ(FileAccessSeek(bad, 0, 0), -1);
        EXPECT_EQ(FileAccessRead(b, 1, 4, bad), -1);
        EXPECT_EQ(FileAccessEof(bad), -1);
        EXPECT_EQ(FileAccessIsIdle(bad), -1);
    }
}

TEST_F(FileTable, EntriesCountBytesPlainFilesCountItems) {
    WriteGameArchive();
    folder.MakeFolder("plain");
    folder.Write("plain\\same.png", MakeBytes(2000, 40));
    char buffer[1024];
    FileHandle entry = FileAccessOpen("02dat\\warning.png", 0, 1, 0);
    FileHandle plain = FileAccessOpen("plain\\same.png", 0, 1, 0);
    // Both reads ask for 256 items of 4 bytes: the archive entry reports 1024 bytes, the plain
    // file 256 items.
    EXPECT_EQ(FileAccessRead(buffer, 4, 256, entry), 1024);
    EXPECT_EQ(FileAccessRead(buffer, 4, 256, plain), 256);
    EXPECT_EQ(QueryFileSize("02dat\\warning.png"), 2000);
    FileAccessClose(entry);
    FileAccessClose(plain);
}

TEST_F(FileTable, MissingEntryDoesNotFallBackToPlainFile) {
    WriteGameArchive();
    folder.MakeFolder("02dat");
    folder.Write("02dat\\missing.png", Bytes{'p'});
    ClearLog();
    // A plain file exists at the same path, yet an archive that lacks the entry makes the open
    // fail with the log text.
    EXPECT_EQ(FileAccessOpen("02dat\\missing.png", 0, 1, 0), 0u);
    EXPECT_EQ(LogText(), Utf8ToSjis("ＤＸＡファイルの中に指定のファイルは見つかりませんでした\n"));
    // The failed open leaves no user on the archive and does not take slot 0.
    EXPECT_EQ(archiveModuleState.openArchiveSlots[0]->refCount, 0);
    EXPECT_EQ(archiveModuleState.fileHandleSlots[0], nullptr);

    // Without an archive on the path the plain file opens, by the path exactly as given.
    rename(folder.Posix("02dat.vlk").c_str(), folder.Posix("elsewhere.bin").c_str());
    // The module is reset so the renamed archive is not still open; with no archive named by the
    // path the open goes to disk, and no archive is opened.
    InitArchiveModule();
    SetArchiveExtension("vlk");
    EXPECT_TRUE(ReadThroughTable("02dat\\missing.png") == Bytes{'p'});
    EXPECT_EQ(archiveModuleState.openArchiveCount, 0);
}

TEST_F(FileTable, NoMemoryForTheRecord) {
    WriteGameArchive();
    ClearLog();
    // 0 makes the first tracked allocation fail, which for this open is the file record.
    SetTrackedAllocFailure(0);
    EXPECT_EQ(FileAccessOpen("02dat\\warning.png", 0, 1, 0), 0u);
    EXPECT_EQ(LogText(), Utf8ToSjis("ファイルの情報を格納するメモリの確保に失敗しました\n"));
    EXPECT_EQ(archiveModuleState.fileHandleSlots[0], nullptr);
    EXPECT_EQ(archiveModuleState.openFileCount, 0);
    // Failures further on (archive record, table block, decode buffers) fail the open without a leak
    // of slot or user count.
    for (int after = 1; after <= 4; after++) {
        // Each pass resets the module and sets the key and extension again, so the archive is
        // opened afresh and the allocations come in the same order before the n-th one fails.
        InitArchiveModule();
        SetArchiveKeyString("plimet");
        SetArchiveExtension("vlk");
        SetTrackedAllocFailure(after);
        FileHandle h = FileAccessOpen("02dat\\text.txt", 0, 1, 0);
        SetTrackedAllocFailure(-1);
        // A failure index past the open's last allocation lets the open succeed, so the handle is
        // closed before the counts are checked.
        if (h) FileAccessClose(h);
        EXPECT_EQ(archiveModuleState.openFileCount, 0);
        for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) {
            OpenArchiveRecord* record = archiveModuleState.openArchiveSlots[i];
            if (record) {
                EXPECT_EQ(record->refCount, 0);
            }
        }
    }
}

TEST_F(FileTable, ExtensionSetter) {
    ArchiveModuleState* m = &archiveModuleState;
    std::string ext63(63, 'e'), ext64(64, 'e');
    SetArchiveExtension(ext63.c_str());
    EXPECT_EQ(m->archiveExtensionLength, 63);
    EXPECT_EQ(std::string(m->archiveExtension), ext63);
    // "vlk" is set before each value so that clearing is seen: 64 characters, an empty string and
    // null each leave length 0 and an empty string, while 63 characters are kept.
    for (const char* reset : {ext64.c_str(), "", (const char*)nullptr}) {
        SetArchiveExtension("vlk");
        SetArchiveExtension(reset);
        EXPECT_EQ(m->archiveExtensionLength, 0);
        EXPECT_EQ(m->archiveExtension[0], 0);
    }
    SetArchiveExtension("VlK");
    EXPECT_EQ(std::string(m->archiveExtension), "VlK");  // kept as given
}

TEST_F(FileTable, KeyStringSetterAndOpenArchivesKeepTheirKey) {
    ArchiveModuleState* m = &archiveModuleState;
    SetArchiveKeyString("0123456789ABCDE");
    // A 15-character key is stored as its first 12 characters.
    EXPECT_EQ(std::string(m->archiveKeyString), "0123456789AB");
    SetArchiveKeyString(nullptr);
    EXPECT_EQ(m->archiveKeyStringSet, 0);
    // Null clears the set flag but leaves the stored bytes.
    EXPECT_EQ(std::string(m->archiveKeyString), "0123456789AB");

    SetArchiveKeyString("plimet");
    WriteGameArchive();
    const Bytes data = MakeBytes(2000, 40);
    EXPECT_TRUE(ReadThroughTable("02dat\\warning.png") == data);
    SetArchiveKeyString("other");  // the open archive keeps the key it was opened with
    EXPECT_TRUE(ReadThroughTable("02dat\\warning.png") == data);
    EndArchiveModule();  // closes it: the next open uses the new key, and fails
    EXPECT_EQ(FileAccessOpen("02dat\\warning.png", 0, 1, 0), 0u);
}
