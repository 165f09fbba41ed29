// The archive-aware file operations: every file the platform opens comes through here, out of
// an archive when one covers its path, else as a plain file.
#include <string.h>
#include "archive/archive.h"
#include "platform/sys.h"

// Shared by both files: the file-handle slots and their count, the open-archive slots and their
// count, the one-entry path cache, the extension and the key string. As a global it starts zeroed,
// and InitArchiveModule zeroes it again.
ArchiveModuleState archiveModuleState;

// The entries must follow the field order of FileAccessTable. InstallFileAccessTable copies this
// table when it is given null and usePlainFileAccess is 0.
const FileAccessTable ARCHIVE_AWARE_FILE_ACCESS_TABLE = {
    ArchiveAwareOpen, ArchiveAwareClose, ArchiveAwareTell, ArchiveAwareSeek,
    ArchiveAwareRead, ArchiveAwareEof, ArchiveAwareIsIdle, ArchiveAwareSetCurrentDir,
    ArchiveAwareGetCurrentDir, ArchiveAwareFindFirst, ArchiveAwareFindNext, ArchiveAwareFindClose,
};

// In force from program load, before any initialisation runs.
FileAccessTable fileAccessTable = {
    ArchiveAwareOpen, ArchiveAwareClose, ArchiveAwareTell, ArchiveAwareSeek,
    ArchiveAwareRead, ArchiveAwareEof, ArchiveAwareIsIdle, ArchiveAwareSetCurrentDir,
    ArchiveAwareGetCurrentDir, ArchiveAwareFindFirst, ArchiveAwareFindNext, ArchiveAwareFindClose,
};
// Read only by InstallFileAccessTable, and only when it is passed null: a nonzero value selects
// PLAIN_FILE_ACCESS_TABLE.
int usePlainFileAccess = 0;

// Log texts (Shift-JIS): too many files open; no memory for a file record; file not in the archive.
static const char TOO_MANY_FILES_TEXT[] =
    "\x93\xAF\x8E\x9E\x82\xC9\x8A\x4A\x82\xAF\x82\xE9\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x90\x94\x82\xAA"
    "\x8C\xC0\x8A\x45\x82\xF0\x92\xB4\x82\xA6\x82\xDC\x82\xB5\x82\xBD\x0A";
static const char NO_RECORD_MEMORY_TEXT[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8F\xEE\x95\xF1\x82\xF0\x8A\x69\x94\x5B\x82\xB7\x82\xE9\x83\x81"
    "\x83\x82\x83\x8A\x82\xCC\x8A\x6D\x95\xDB\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x0A";
static const char NOT_IN_ARCHIVE_TEXT[] =
    "\x82\x63\x82\x77\x82\x60\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x92\x86\x82\xC9\x8E\x77\x92\xE8\x82\xCC"
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5"
    "\x82\xB5\x82\xBD\x0A";

// A handle is FILE_HANDLE_TAG with the slot index in its low bits, so slot 3 gives FILE_HANDLE_TAG
// | 3. Other high bits, an index out of range or an empty slot all give null, and each entry point
// then returns -1.
static FileHandleRecord* RecordOf(FileHandle file) {
    if ((file & ~(uintptr_t)FILE_HANDLE_INDEX_MASK) != FILE_HANDLE_TAG) return nullptr;
    uintptr_t index = file & FILE_HANDLE_INDEX_MASK;
    if (index >= MAX_OPEN_FILES) return nullptr;
    return archiveModuleState.fileHandleSlots[index];
}

static void FreeHandleSlot(int slot) {
    TrackedFree(archiveModuleState.fileHandleSlots[slot]);
    archiveModuleState.fileHandleSlots[slot] = nullptr;
}

// Returns 0 on any failure. The record goes into its slot before the path is examined, and every
// failing branch frees it again. Outside this call, openFileCount therefore equals the number of
// filled slots.
FileHandle ArchiveAwareOpen(const char* path, int useCache, int thirdFlag, int async) {
    ArchiveModuleState* m = &archiveModuleState;
    if (m->openFileCount >= MAX_OPEN_FILES) {
        WriteLogText(TOO_MANY_FILES_TEXT);
        return 0;
    }
    int slot = 0;
    while (m->fileHandleSlots[slot]) slot++;
    FileHandleRecord* record = (FileHandleRecord*)TrackedAlloc(sizeof(FileHandleRecord), "", 0);
    if (!record) {
        WriteLogText(NO_RECORD_MEMORY_TEXT);
        return 0;
    }
    memset(record, 0, sizeof *record);
    m->fileHandleSlots[slot] = record;
    FileHandle handle = FILE_HANDLE_TAG | (uint32_t)slot;

    if (!path) {
        FreeHandleSlot(slot);
        return 0;
    }
    int archiveSlot = -1;
    char innerPath[ARCHIVE_PATH_SIZE];
    int resolved = ResolveArchivePath(path, &archiveSlot, nullptr, innerPath);
    // A path too long to normalise, or too long to build a candidate archive path from, fails the
    // open. RESOLVE_NO_ARCHIVE instead falls through to a plain file.
    if (resolved == RESOLVE_REFUSED) {
        FreeHandleSlot(slot);
        return 0;
    }
    // Resolving has already added a reference to the archive. Each exit from this branch either
    // keeps that reference for ArchiveAwareClose or returns it through ReleaseArchive.
    if (resolved == 0) {
        record->inArchive = 1;
        record->archiveSlot = archiveSlot;
        ArchiveContext* context = &m->openArchiveSlots[archiveSlot]->context;
        int opened = OpenEntryStream(&record->stream, context, innerPath, async);
        if (opened == 0) {
            m->openFileCount++;
            return handle;
        }
        // Only a missing entry is logged; a damaged one fails without a message.
        if (opened == STREAM_NOT_FOUND) WriteLogText(NOT_IN_ARCHIVE_TEXT);
        // Only the reference is dropped; the archive stays open until CloseUnusedArchives runs.
        ReleaseArchive(archiveSlot);
        FreeHandleSlot(slot);
        return 0;
    }
    record->inArchive = 0;
    record->plainFile = PlainFileOpen(path, useCache, 1, async);
    if (!record->plainFile) {
        FreeHandleSlot(slot);
        return 0;
    }
    m->openFileCount++;
    return handle;
}

// Releasing the reference does not close the archive; that waits for CloseUnusedArchives.
// CloseEntryStream waits for a pending asynchronous read before it frees the stream's buffers.
int ArchiveAwareClose(FileHandle file) {
    FileHandleRecord* record = RecordOf(file);
    if (!record) return -1;
    if (record->inArchive) {
        ReleaseArchive(record->archiveSlot);
        CloseEntryStream(&record->stream);
    } else {
        PlainFileClose(record->plainFile);
    }
    FreeHandleSlot((int)(file & FILE_HANDLE_INDEX_MASK));
    archiveModuleState.openFileCount--;
    return 0;
}

int64_t ArchiveAwareTell(FileHandle file) {
    FileHandleRecord* record = RecordOf(file);
    if (!record) return -1;
    return record->inArchive ? TellEntryStream(&record->stream) : PlainFileTell(record->plainFile);
}

int ArchiveAwareSeek(FileHandle file, int64_t offset, int origin) {
    FileHandleRecord* record = RecordOf(file);
    if (!record) return -1;
    return record->inArchive ? SeekEntryStream(&record->stream, offset, origin)
                             : PlainFileSeek(record->plainFile, offset, origin);
}

// An archive entry counts bytes, a plain file whole items.
int64_t ArchiveAwareRead(void* buffer, size_t size, size_t count, FileHandle file) {
    FileHandleRecord* record = RecordOf(file);
    if (!record) return -1;
    // An overflowing size*count saturates to the largest size_t, and ReadEntryStream clamps it to
    // the bytes left. For example, size 4 and count 3 with 5 bytes left returns 5, which is a byte
    // count and not 1 item.
    if (!record->inArchive) return (int64_t)PlainFileRead(buffer, size, count, record->plainFile);
    size_t bytes;
    if (__builtin_mul_overflow(size, count, &bytes)) bytes = (size_t)-1;
    return ReadEntryStream(&record->stream, buffer, bytes);
}

int ArchiveAwareEof(FileHandle file) {
    FileHandleRecord* record = RecordOf(file);
    if (!record) return -1;
    return record->inArchive ? EntryStreamEof(&record->stream) : PlainFileEof(record->plainFile);
}

int ArchiveAwareIsIdle(FileHandle file) {
    FileHandleRecord* record = RecordOf(file);
    if (!record) return -1;
    // For an archive entry, polling also applies the key to a finished asynchronous read.
    return record->inArchive ? PollEntryStream(&record->stream) : PlainFileIsIdle(record->plainFile);
}

int ArchiveAwareSetCurrentDir(const char* path) {
    SysSetCurrentDir(path);
    return 0;
}

// The caller's buffer must hold 256 bytes; if the query fails, it is left as an empty string.
int ArchiveAwareGetCurrentDir(char* buffer) {
    if (SysGetCurrentDir(256, buffer) <= 0) buffer[0] = 0;
    return 0;
}

// The table is copied, so later changes to the caller's table have no effect.
int InstallFileAccessTable(const FileAccessTable* table) {
    if (table) fileAccessTable = *table;
    else fileAccessTable = usePlainFileAccess ? PLAIN_FILE_ACCESS_TABLE : ARCHIVE_AWARE_FILE_ACCESS_TABLE;
    return 0;
}

// Whatever the tables still hold is released before they are emptied, so a second initialisation
// neither leaks archives nor leaves their reader threads running.
int InitArchiveModule() {
    // Closing the open handles first drops the references they hold. Forcing the remaining counts
    // to zero covers references that no handle holds, so CloseUnusedArchives closes every archive.
    // The memset also clears the extension, the key string and the cache, so set those after
    // initialisation.
    ArchiveModuleState* m = &archiveModuleState;
    for (int i = 0; i < MAX_OPEN_FILES; i++)
        if (m->fileHandleSlots[i]) ArchiveAwareClose(FILE_HANDLE_TAG | (uint32_t)i);
    for (int i = 0; i < MAX_OPEN_ARCHIVES; i++)
        if (m->openArchiveSlots[i]) m->openArchiveSlots[i]->refCount = 0;
    CloseUnusedArchives();
    memset(m, 0, sizeof *m);
    return 0;
}

int EndArchiveModule() {
    CloseUnusedArchives();
    return 0;
}

int StoreArchiveExtension(const char* extension) {
    ArchiveModuleState* m = &archiveModuleState;
    int length = SysStringLength(extension);
    // A length of 0, or of ARCHIVE_EXTENSION_SIZE or more, clears the stored extension.
    // ResolveArchivePath then falls back to DEFAULT_ARCHIVE_EXTENSION and puts the '.' in front of
    // it itself.
    if (length >= 1 && length < ARCHIVE_EXTENSION_SIZE) {
        memcpy(m->archiveExtension, extension, (size_t)length + 1);
        m->archiveExtensionLength = length;
    } else {
        m->archiveExtension[0] = 0;
        m->archiveExtensionLength = 0;
    }
    return 0;
}

int StoreArchiveKeyString(const char* keyString) {
    ArchiveModuleState* m = &archiveModuleState;
    if (!keyString) {
        m->archiveKeyStringSet = 0;
        return 0;
    }
    // A longer key is cut to ARCHIVE_KEY_LENGTH bytes; null means no key. Only archives opened
    // afterwards get the key: an archive that is already open is reused by its path, with the key
    // it was opened with.
    m->archiveKeyStringSet = 1;
    size_t n = strlen(keyString);
    if (n > ARCHIVE_KEY_LENGTH) n = ARCHIVE_KEY_LENGTH;
    memcpy(m->archiveKeyString, keyString, n);
    m->archiveKeyString[n] = 0;
    return 0;
}

static int ForwardArchiveExtension(const char* extension) { return StoreArchiveExtension(extension); }
static int ForwardArchiveKeyString(const char* keyString) { return StoreArchiveKeyString(keyString); }

int SetArchiveExtension(const char* extension) { return ForwardArchiveExtension(extension); }
int SetArchiveKeyString(const char* keyString) { return ForwardArchiveKeyString(keyString); }
