// The archive module: the archive-aware file operations, path resolution and the table of
// open archives, the archive reader, entry streams and the find operations.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "archive/archive_format.h"
#include "platform/file.h"

enum {
    MAX_OPEN_ARCHIVES = 512,
    MAX_OPEN_FILES = 512,
    ARCHIVE_EXTENSION_SIZE = 64,
    ARCHIVE_PATH_SIZE = 256,
    ARCHIVE_KEY_STRING_SIZE = 16,
};
static const uint32_t FILE_HANDLE_TAG = 0xF0000000u;
static const uint32_t FILE_HANDLE_INDEX_MASK = 0x0FFFFFFFu;
static const char DEFAULT_ARCHIVE_EXTENSION[] = "DXA";

// One opened archive. Table positions are byte offsets into tableBlock; every access is checked
// against tableBlockSize, so a damaged table can never lead a lookup outside the block.
// Synchronous reads run on the caller's thread: handing each read to a reader thread costs a
// thread wake-up per read (milliseconds while the picture decoders keep every core busy) and a
// trip of the data between cores. The reader thread is started only for asynchronous streams.
struct ArchiveContext {
    ArchiveHeader header;
    PlainFile* source;       // the archive file, synchronous
    PlainFile* asyncSource;  // the same file served by a reader thread; opened by the first asynchronous stream
    char path[ARCHIVE_PATH_SIZE];
    uint8_t* tableBlock;     // unscrambled
    uint32_t fileTable, directoryTable, nameTable;
    uint32_t currentDirectory;  // offset of a record in the directory table
    uint8_t derivedKey[ARCHIVE_KEY_LENGTH];
    int64_t fileSize;
    int entrySize;
};

// A compressed entry is decoded at open, so only a stored entry's read can be pending.
enum { PENDING_NONE = 0, PENDING_PLAIN_READ = 2 };

struct EntryStream {
    ArchiveContext* archive;
    ArchiveFileEntry entry;
    uint8_t* decodedData;
    uint8_t* compressedData;
    int atEnd;
    int64_t streamPosition;
    int asyncRead;
    int pendingState;
    int64_t pendingFilePosition;
    void* pendingDestination;
    int64_t pendingLength;
};

struct FileHandleRecord {
    int inArchive;
    PlainFile* plainFile;
    int archiveSlot;
    EntryStream stream;
};

struct OpenArchiveRecord {
    int refCount;
    ArchiveContext context;
    char archivePath[ARCHIVE_PATH_SIZE];
};

struct ArchiveModuleState {
    OpenArchiveRecord* openArchiveSlots[MAX_OPEN_ARCHIVES];
    FileHandleRecord* fileHandleSlots[MAX_OPEN_FILES];
    char archiveExtension[ARCHIVE_EXTENSION_SIZE];
    int archiveExtensionLength;
    int archiveKeyStringSet;
    char archiveKeyString[ARCHIVE_KEY_STRING_SIZE];
    int openArchiveCount;
    int openFileCount;
    int cachedArchiveSlot;
    char cachedArchivePath[ARCHIVE_PATH_SIZE];
    int cachedPrefixLength;
};

extern ArchiveModuleState archiveModuleState;

// The archive-aware file operations (the slots of fileAccessTable).
FileHandle ArchiveAwareOpen(const char* path, int useCache, int thirdFlag, int async);
int ArchiveAwareClose(FileHandle file);
int64_t ArchiveAwareTell(FileHandle file);
int ArchiveAwareSeek(FileHandle file, int64_t offset, int origin);
int64_t ArchiveAwareRead(void* buffer, size_t size, size_t count, FileHandle file);
int ArchiveAwareEof(FileHandle file);
int ArchiveAwareIsIdle(FileHandle file);
int ArchiveAwareSetCurrentDir(const char* path);
int ArchiveAwareGetCurrentDir(char* buffer);
FindHandle ArchiveAwareFindFirst(const char* pattern, FileFindInfo* info);
int ArchiveAwareFindNext(FindHandle find, FileFindInfo* info);
int ArchiveAwareFindClose(FindHandle find);
extern const FileAccessTable ARCHIVE_AWARE_FILE_ACCESS_TABLE;

int StoreArchiveExtension(const char* extension);
int StoreArchiveKeyString(const char* keyString);

// Path resolution and open archives.
enum { RESOLVE_NO_ARCHIVE = -1, RESOLVE_REFUSED = -2 };  // refused: beyond the path buffers, or no current folder
int MakeFullPath(const char* path, char* out);  // out: ARCHIVE_PATH_SIZE bytes; 0, or -1 when it would not fit or no current folder
// 0 when an archive covers the path (one more user counted), else RESOLVE_NO_ARCHIVE or RESOLVE_REFUSED
// (the open then fails). archivePathOut and innerPathOut take ARCHIVE_PATH_SIZE bytes.
int ResolveArchivePath(const char* path, int* slotOut, char* archivePathOut, char* innerPathOut);
int OpenArchiveByPath(const char* archivePath, int slotHint);
int ReleaseArchive(int slot);
void CloseUnusedArchives();

// The archive reader.
int OpenArchiveFile(ArchiveContext* context, const char* archivePath, const char* keyString);
int CloseArchiveContext(ArchiveContext* context);
PlainFile* AsyncArchiveSource(ArchiveContext* context);  // the reader-thread handle, opened on first use; null if it cannot open
void ClearArchiveContext(ArchiveContext* context);
void ResetArchiveContext(ArchiveContext* context);
void ReadArchiveBytes(void* buffer, size_t length, PlainFile* file, const uint8_t* key, int64_t position);
int ReadDirectoryRecord(const ArchiveContext* context, uint32_t directoryOffset, ArchiveDirectoryRecord* record);
uint32_t UsableEntryCount(const ArchiveContext* context, const ArchiveDirectoryRecord* directory);
int ReadDirectoryEntry(const ArchiveContext* context, const ArchiveDirectoryRecord* directory, uint32_t index,
                       ArchiveFileEntry* entry);
int EntryMatchesKey(const ArchiveContext* context, const ArchiveFileEntry* entry, const NameSearchKey* key);
// The uppercased and the original name of an entry, cut to fit `size` bytes; 0, or -1 for a bad name record.
int ReadEntryNames(const ArchiveContext* context, const ArchiveFileEntry* entry, char* upperName, char* originalName,
                   size_t size);
int EnterArchiveSubdirectory(ArchiveContext* context, const NameSearchKey* key);
int ChangeArchiveDirectory(ArchiveContext* context, const char* path, int restore, NameSearchKey* keyOut);
int FindArchiveFileEntry(ArchiveContext* context, const char* path, ArchiveFileEntry* entryOut);  // 0 or -1

// Entry streams.
enum { STREAM_NOT_FOUND = -1, STREAM_DAMAGED = -2 };
int OpenEntryStream(EntryStream* stream, ArchiveContext* archive, const char* path, int async);
int CloseEntryStream(EntryStream* stream);
int64_t ReadEntryStream(EntryStream* stream, void* buffer, size_t length);
int SeekEntryStream(EntryStream* stream, int64_t offset, int origin);
int64_t TellEntryStream(EntryStream* stream);
int EntryStreamEof(EntryStream* stream);
int PollEntryStream(EntryStream* stream);

// Find operations.
struct ArchiveFindState {
    ArchiveContext* archive;
    char pattern[MAX_PATH];
    uint32_t directory;
    uint32_t nextIndex;
};
struct FindHandleRecord {
    int inArchive;
    int archiveSlot;
    ArchiveFindState* archiveFind;
    FindHandle plainFind;
};
ArchiveFindState* ArchiveFindFirst(ArchiveContext* context, const char* path, FileFindInfo* info);
int ArchiveFindNext(ArchiveFindState* state, FileFindInfo* info);
int ArchiveFindClose(ArchiveFindState* state);
int NextMatchingArchiveEntry(ArchiveFindState* state, FileFindInfo* info);
int SplitDirectoryAndName(const char* path, char* nameOut, char* folderOut);  // both MAX_PATH bytes
int MatchWildcard(const char* name, const char* pattern);

// Shift-JIS helpers of the path code.
static inline int IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
