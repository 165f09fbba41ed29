// File access: the table of twelve file operations through which every file is opened,
// the plain file layer under it (reader threads for asynchronous files), and the services
// the archive code relies on. Paths are Windows paths ("02dat\warning.png", "C:\work"),
// Shift-JIS; the layer maps them onto the POSIX file system (see sys.h).
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { MAX_PATH = 260 };

struct DateTimeRecord {
    int year, month, day, hour, minute, second;  // local time
};

struct FileFindInfo {
    char fileName[MAX_PATH];  // the name in its own letter case
    int isDirectory;          // 1 for a directory, "." and ".." included
    uint32_t sizeLow, sizeHigh;
    DateTimeRecord creationTime, lastWriteTime;
};

typedef uintptr_t FileHandle;  // 0 = failed open
typedef intptr_t FindHandle;   // -1 = nothing found

struct FileAccessTable {
    FileHandle (*fileOpen)(const char* path, int useCache, int thirdFlag, int async);
    int (*fileClose)(FileHandle file);
    int64_t (*fileTell)(FileHandle file);
    int (*fileSeek)(FileHandle file, int64_t offset, int origin);
    int64_t (*fileRead)(void* buffer, size_t size, size_t count, FileHandle file);
    int (*fileEof)(FileHandle file);
    int (*fileIsIdle)(FileHandle file);
    int (*setCurrentDir)(const char* path);
    int (*getCurrentDir)(char* buffer);
    FindHandle (*findFirst)(const char* pattern, FileFindInfo* info);
    int (*findNext)(FindHandle find, FileFindInfo* info);
    int (*findClose)(FindHandle find);
};

// The one instance. The archive module defines it, holding its archive-aware set from program load.
extern FileAccessTable fileAccessTable;
extern int usePlainFileAccess;  // 1: InstallFileAccessTable(nullptr) installs the plain set; nothing sets it
extern const FileAccessTable PLAIN_FILE_ACCESS_TABLE;  // the plain set, as table slots

// Forwarders to the table's slots; the loaders open with (path, 0, 1, 0).
FileHandle FileAccessOpen(const char* path, int useCache, int thirdFlag, int async);
int FileAccessClose(FileHandle file);
int64_t FileAccessTell(FileHandle file);
int FileAccessSeek(FileHandle file, int64_t offset, int origin);
int64_t FileAccessRead(void* buffer, size_t size, size_t count, FileHandle file);
int FileAccessEof(FileHandle file);
int FileAccessIsIdle(FileHandle file);
int FileAccessSetCurrentDir(const char* path);
int FileAccessGetCurrentDir(char* buffer);

int64_t QueryFileSize(const char* path);  // size through the table (open, seek to end, tell, close); -1 when it cannot be opened

// Plain files. An asynchronous file is served by a reader thread of its own that runs its commands in order.
struct PlainFile;
PlainFile* PlainFileOpen(const char* path, int useCache, int thirdFlag, int async);  // null when missing or unopenable; no message
size_t PlainFileRead(void* buffer, size_t size, size_t count, PlainFile* file);  // whole items read; async: all or nothing, queued, returns count at once
int PlainFileSeek(PlainFile* file, int64_t offset, int origin);  // 0 start / 1 current / 2 end; clears the end flag; returns 0
int64_t PlainFileTell(PlainFile* file);                          // logical position, moved already by queued commands
int PlainFileEof(PlainFile* file);                               // -1 when the end flag is set, else 0
int PlainFileIsIdle(PlainFile* file);                            // 1 when no queued command is pending (always 1 for a synchronous file)
int PlainFileClose(PlainFile* file);                             // waits for queued commands, ends the reader thread, frees the file
FindHandle PlainFindFirst(const char* pattern, FileFindInfo* info);  // lists the real folder; -1 when nothing matches
int PlainFindNext(FindHandle find, FileFindInfo* info);          // 0, or -1 when nothing more matches
int PlainFindClose(FindHandle find);
int PlainSetCurrentDir(const char* path);
int PlainGetCurrentDir(char* buffer);                            // buffer of 260 bytes
// Tests and fuzzers only; the game never calls it. While a path is set, the plain layer sees one
// file, that path (as given, letter case and separator kind ignored) holding the caller's bytes,
// and nothing else: every other open and every find fails without touching the disk. Reads, seeks
// and async commands behave as on a real file. Null ends it; the bytes must outlive the files opened.
void PlainFilesFromMemory(const char* path, const void* bytes, size_t size);
int PlainFilesInMemory();                                        // 1 while such a file stands in for the disk

// Archive module hooks that InitLibrary and EndLibrary call, and the two public setters.
int InitArchiveModule();
int InstallFileAccessTable(const FileAccessTable* table);  // null: the archive-aware set (or the plain set while usePlainFileAccess)
int EndArchiveModule();
int SetArchiveKeyString(const char* keyString);  // forwards to the archive module's StoreArchiveKeyString
int SetArchiveExtension(const char* extension);  // forwards to the archive module's StoreArchiveExtension

// Allocator and log.
void* TrackedAlloc(size_t size, const char* sourceName, int line);  // a block or null
void TrackedFree(void* block);                                      // accepts null
void SetTrackedAllocFailure(int afterCount);                        // tests: the allocation after afterCount more succeeds fails (-1 = never)
int WriteLogText(const char* text);                                 // appends to the log; silent while the log is off
void SetLogSink(void (*sink)(const char* text));                    // tests: receives every log text whatever the switch

// String helpers of the archive code (Shift-JIS aware where named so).
void CopyString(char* dest, const char* src);
int StringsDiffer(const char* a, const char* b);              // 0 equal, 1 different (byte for byte)
int BytesDiffer(const void* a, const void* b, size_t n);      // 0 when the first n bytes are equal
void FillBytes(void* dest, int value, size_t n);
void MoveBytes(void* dest, const void* src, size_t n);        // overlapping copy
const char* SjisFindByte(const char* text, int byte);         // first occurrence, skipping double-byte characters; null if none
void SjisUpperCase(char* text);                               // ASCII a..z to upper case in place, double-byte characters untouched
int IsSjisLeadByte(unsigned char byte);                       // 0x81..0x9F or 0xE0..0xFC
