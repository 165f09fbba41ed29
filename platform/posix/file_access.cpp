// The forwarders to the file access table, the size query, and the plain set as table slots.
#include "platform/file.h"

// Each forwarder calls its slot as the table holds it at the moment of the call, so a table
// installed later applies from the next call on. An empty open slot gives 0, the failed-open
// handle, and every other empty slot gives -1.
FileHandle FileAccessOpen(const char* path, int useCache, int thirdFlag, int async)
{
    return fileAccessTable.fileOpen ? fileAccessTable.fileOpen(path, useCache, thirdFlag, async) : 0;
}

int FileAccessClose(FileHandle file)
{
    return fileAccessTable.fileClose ? fileAccessTable.fileClose(file) : -1;
}

int64_t FileAccessTell(FileHandle file)
{
    return fileAccessTable.fileTell ? fileAccessTable.fileTell(file) : -1;
}

int FileAccessSeek(FileHandle file, int64_t offset, int origin)
{
    return fileAccessTable.fileSeek ? fileAccessTable.fileSeek(file, offset, origin) : -1;
}

int64_t FileAccessRead(void* buffer, size_t size, size_t count, FileHandle file)
{
    return fileAccessTable.fileRead ? fileAccessTable.fileRead(buffer, size, count, file) : -1;
}

int FileAccessEof(FileHandle file)
{
    return fileAccessTable.fileEof ? fileAccessTable.fileEof(file) : -1;
}

int FileAccessIsIdle(FileHandle file)
{
    return fileAccessTable.fileIsIdle ? fileAccessTable.fileIsIdle(file) : -1;
}

int FileAccessSetCurrentDir(const char* path)
{
    return fileAccessTable.setCurrentDir ? fileAccessTable.setCurrentDir(path) : -1;
}

int FileAccessGetCurrentDir(char* buffer)
{
    return fileAccessTable.getCurrentDir ? fileAccessTable.getCurrentDir(buffer) : -1;
}

int64_t QueryFileSize(const char* path)
{
    // Opened synchronously with the loaders' flags, so the tell below reports the end position at
    // once, with no queued command to wait for.
    FileHandle file = FileAccessOpen(path, 0, 1, 0);
    if (file == 0) return -1;
    int64_t size = -1;
    // Origin 2 is the end: for a 1500-byte file the seek lands at 1500 and the tell returns 1500.
    // When the seek fails, size stays -1.
    if (FileAccessSeek(file, 0, 2) == 0) size = FileAccessTell(file);
    // Closed whatever the seek and tell gave, so the query never leaves a file open.
    FileAccessClose(file);
    return size;
}

// The plain set: a file handle is the PlainFile pointer itself.
static FileHandle PlainSlotOpen(const char* path, int useCache, int thirdFlag, int async)
{
    // A null PlainFile becomes handle 0, which callers of the table read as a failed open.
    return (FileHandle)PlainFileOpen(path, useCache, thirdFlag, async);
}
static int PlainSlotClose(FileHandle file) { return PlainFileClose((PlainFile*)file); }
static int64_t PlainSlotTell(FileHandle file) { return PlainFileTell((PlainFile*)file); }
static int PlainSlotSeek(FileHandle file, int64_t offset, int origin) { return PlainFileSeek((PlainFile*)file, offset, origin); }
static int64_t PlainSlotRead(void* buffer, size_t size, size_t count, FileHandle file)
{
    return (int64_t)PlainFileRead(buffer, size, count, (PlainFile*)file);
}
static int PlainSlotEof(FileHandle file) { return PlainFileEof((PlainFile*)file); }
static int PlainSlotIsIdle(FileHandle file) { return PlainFileIsIdle((PlainFile*)file); }

// The slots are filled by position, so this order must follow the order of the fields in
// FileAccessTable.
const FileAccessTable PLAIN_FILE_ACCESS_TABLE = {
    PlainSlotOpen, PlainSlotClose, PlainSlotTell, PlainSlotSeek, PlainSlotRead, PlainSlotEof, PlainSlotIsIdle,
    PlainSetCurrentDir, PlainGetCurrentDir, PlainFindFirst, PlainFindNext, PlainFindClose,
};
