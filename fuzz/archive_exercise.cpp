#include "fuzz/archive_exercise.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "archive/archive.h"
#include "platform/file.h"
#include "platform/sys.h"

namespace {

const int MAX_NAMES = 24;
const int64_t MAX_READ = 1 << 22;

struct Listed {
    char name[MAX_PATH];
    int isDirectory;
};

int ListFolder(const char* pattern, Listed* out, int capacity) {
    FileFindInfo info;
    FindHandle h = fileAccessTable.findFirst(pattern, &info);
    if (h == -1) return 0;
    int n = 0;
    do {
        if (n < capacity && strcmp(info.fileName, ".") && strcmp(info.fileName, "..") && info.fileName[0]) {
            memcpy(out[n].name, info.fileName, MAX_PATH);
            out[n].isDirectory = info.isDirectory;
            n++;
        }
    } while (fileAccessTable.findNext(h, &info) == 0);
    fileAccessTable.findClose(h);
    return n;
}

void ReadWhole(const char* path, int async) {
    FileHandle f = fileAccessTable.fileOpen(path, 0, 1, async);
    if (!f) return;
    fileAccessTable.fileSeek(f, 0, 2);
    int64_t size = fileAccessTable.fileTell(f);
    fileAccessTable.fileSeek(f, size / 2, 0);
    static uint8_t buffer[4096];
    int64_t total = 0;
    while (total < MAX_READ) {
        int64_t n = fileAccessTable.fileRead(buffer, 1, 1000, f);
        fileAccessTable.fileIsIdle(f);
        if (n <= 0) break;
        total += n;
    }
    fileAccessTable.fileEof(f);
    fileAccessTable.fileSeek(f, -3, 2);
    fileAccessTable.fileRead(buffer, 4, 256, f);
    fileAccessTable.fileClose(f);
}

}  // namespace

void ExerciseArchiveImage(const uint8_t* data, size_t size, bool scramble) {
    // The module is kept between inputs (its path cache spares the walk); the archive itself is
    // closed after each input, so the next one is read afresh.
    SetArchiveKeyString("plimet");
    SetArchiveExtension("vlk");
    uint8_t* image = (uint8_t*)malloc(size ? size : 1);
    if (size) memcpy(image, data, size);
    if (scramble) {
        uint8_t key[ARCHIVE_KEY_LENGTH];
        DeriveArchiveKey("plimet", key);
        ApplyArchiveKey(image, size, 0, key);
    }
    // The archive stands in for the disk from memory: the reads are the same, and no file is
    // written and no folder searched for each input.
    char fullPath[ARCHIVE_PATH_SIZE];
    if (MakeFullPath("FZ.vlk", fullPath) != 0) abort();
    PlainFilesFromMemory(fullPath, image, size);

    Listed root[MAX_NAMES];
    int count = ListFolder("FZ\\*", root, MAX_NAMES);
    for (int i = 0; i < count; i++) {
        std::string path = std::string("FZ\\") + root[i].name;
        if (!root[i].isDirectory) {
            ReadWhole(path.c_str(), i == 0 && (data[size - 1] & 1));  // the reader thread for some inputs
            continue;
        }
        Listed inner[MAX_NAMES];
        int innerCount = ListFolder((path + "\\*.*").c_str(), inner, 8);
        for (int j = 0; j < innerCount; j++) ReadWhole((path + "\\" + inner[j].name).c_str(), 0);
    }
    ReadWhole("FZ\\A.PNG", 0);
    ReadWhole("FZ\\SUB\\X.PNG", size > 0 && (data[0] & 1));

    // Directory changes straight on the context, when the archive opened.
    int slot;
    if (ResolveArchivePath("FZ\\X", &slot, nullptr, nullptr) == 0) {
        ArchiveContext* context = &archiveModuleState.openArchiveSlots[slot]->context;
        NameSearchKey key;
        const char* moves[] = {"SUB", "..", "..", "\\", "SUB\\\\SUB\\", ".", count ? root[0].name : "A"};
        for (const char* move : moves) ChangeArchiveDirectory(context, move, 0, &key);
        context->currentDirectory = 0;
        ReleaseArchive(slot);
    }
    // Every handle and find was closed: a user still counted is a fault of the module.
    EndArchiveModule();
    if (archiveModuleState.openArchiveCount != 0 || archiveModuleState.openFileCount != 0) abort();
    PlainFilesFromMemory(nullptr, nullptr, 0);
    free(image);
}

void ExerciseCompressedBlock(const uint8_t* data, size_t size) {
    int64_t claimed = DecompressBlock(data, size, nullptr, 0);
    if (claimed < 0) return;
    size_t capacity = (size_t)claimed < (1u << 16) ? (size_t)claimed : (1u << 16);
    uint8_t* out = (uint8_t*)malloc(capacity ? capacity : 1);
    DecompressBlock(data, size, out, capacity);
    free(out);
}
