// Opening an archive file, its tables, and looking names up in them.
#include <string.h>
#include "archive/archive.h"
#include "platform/sys.h"

// One read straight into the caller's buffer, then the key over it in place.
void ReadArchiveBytes(void* buffer, size_t length, PlainFile* file, const uint8_t* key, int64_t position) {
    if (length == 0) return;
    // A negative position stands for the file's current offset. The key phase needs the absolute
    // place of each byte in the file.
    if (position < 0) position = PlainFileTell(file);
    if (PlainFileRead(buffer, length, 1, file) != 1) {
        // Only a file that shrank after its tables were checked gets here: its bytes read as zeros.
        memset(buffer, 0, length);
        return;
    }
    while (!PlainFileIsIdle(file)) SysSleep(0);
    ApplyArchiveKey(buffer, length, (uint64_t)position, key);
}

void ClearArchiveContext(ArchiveContext* context) { memset(context, 0, sizeof *context); }

int CloseArchiveContext(ArchiveContext* context) {
    if (context->source) PlainFileClose(context->source);
    if (context->asyncSource) PlainFileClose(context->asyncSource);
    TrackedFree(context->tableBlock);
    ClearArchiveContext(context);
    return 0;
}

void ResetArchiveContext(ArchiveContext* context) { CloseArchiveContext(context); }

static int ReadHeader(ArchiveContext* context) {
    uint8_t bytes[ARCHIVE_HEADER_SIZE];
    memset(bytes, 0, sizeof bytes);
    PlainFileSeek(context->source, 0, 0);
    ReadArchiveBytes(bytes, sizeof bytes, context->source, context->derivedKey, 0);
    ParseArchiveHeader(bytes, &context->header);
    return context->header.magic[0] == ARCHIVE_MAGIC[0] && context->header.magic[1] == ARCHIVE_MAGIC[1] ? 0 : -1;
}

// The tables must lie inside the file and inside the table block, and the root directory record must
// be one; a wrong key that still decodes "DX" fails here, before anything large is allocated.
static int HeaderFitsFile(const ArchiveHeader* h, int64_t fileSize) {
    // Sums are taken in 64 bits, so an offset near 4 GiB plus a size cannot wrap below the file
    // size and pass.
    if ((uint64_t)h->tableBlockOffset + h->tableBlockSize > (uint64_t)fileSize) return 0;
    if (h->dataAreaOffset > (uint64_t)fileSize) return 0;
    if (h->fileTableOffset > h->tableBlockSize) return 0;
    if ((uint64_t)h->directoryTableOffset + DIRECTORY_RECORD_SIZE > h->tableBlockSize) return 0;
    return 1;
}

int OpenArchiveFile(ArchiveContext* context, const char* archivePath, const char* keyString) {
    // A context must be empty (cleared or closed) before opening. Otherwise the call refuses
    // rather than overwrite the earlier handle and block.
    if (context->source || context->tableBlock) return -1;
    if (strlen(archivePath) >= ARCHIVE_PATH_SIZE) return -1;
    PlainFile* source = PlainFileOpen(archivePath, 0, 1, 0);
    if (!source) return -1;
    context->source = source;
    strcpy(context->path, archivePath);
    // Seeking to the end with origin 2 and reading the position gives the file size that every
    // bound check below relies on.
    PlainFileSeek(source, 0, 2);
    context->fileSize = PlainFileTell(source);
    DeriveArchiveKey(keyString, context->derivedKey);
    // The key from the key string is tried first. If the magic does not decode, the header is read
    // again with every key byte set to FALLBACK_KEY_BYTE. Only when both fail is the file refused.
    if (ReadHeader(context) != 0) {
        memset(context->derivedKey, FALLBACK_KEY_BYTE, ARCHIVE_KEY_LENGTH);
        if (ReadHeader(context) != 0) goto fail;
    }
    if (context->header.formatVersion > MAX_ARCHIVE_VERSION) goto fail;
    if (context->fileSize < ARCHIVE_HEADER_SIZE || !HeaderFitsFile(&context->header, context->fileSize)) goto fail;
    {
        const ArchiveHeader* h = &context->header;
        // One spare byte, so that a block of size 0 still gets a buffer.
        context->tableBlock = (uint8_t*)TrackedAlloc((size_t)h->tableBlockSize + 1, "", 0);
        if (!context->tableBlock) goto fail;
        PlainFileSeek(source, h->tableBlockOffset, 0);
        // The block is unscrambled with its absolute file offset as the key position, matching how
        // the whole file is keyed.
        ReadArchiveBytes(context->tableBlock, h->tableBlockSize, source, context->derivedKey, h->tableBlockOffset);
        // Entry name offsets count from the start of the table block, so the name table sits at 0.
        // The file and directory tables take their offsets from the header.
        context->nameTable = 0;
        context->fileTable = h->fileTableOffset;
        context->directoryTable = h->directoryTableOffset;
        context->currentDirectory = 0;
        context->entrySize = FileEntrySize(h->formatVersion);
        ArchiveDirectoryRecord root;
        // Directory offset 0 is the record that ChangeArchiveDirectory and the find code treat as
        // the root, so it must report no parent.
        if (ReadDirectoryRecord(context, 0, &root) != 0 || root.parentOffset != NO_PARENT_DIRECTORY) goto fail;
    }
    return 0;
fail:
    CloseArchiveContext(context);
    return -1;
}

PlainFile* AsyncArchiveSource(ArchiveContext* context) {
    // The second handle is opened on first use, with the last open flag set. If that fails, null
    // is kept and a later call tries again.
    if (!context->asyncSource) context->asyncSource = PlainFileOpen(context->path, 0, 1, 1);
    return context->asyncSource;
}

int ReadDirectoryRecord(const ArchiveContext* context, uint32_t directoryOffset, ArchiveDirectoryRecord* record) {
    // The 64-bit sum keeps a large directoryOffset from wrapping. For example, a directory table
    // at 0xFFFFFFF0 plus offset 0x20 would give 0x10 in 32 bits.
    uint64_t at = (uint64_t)context->directoryTable + directoryOffset;
    if (at + DIRECTORY_RECORD_SIZE > context->header.tableBlockSize) return -1;
    ParseDirectoryRecord(context->tableBlock + at, record);
    return 0;
}

// Entries of a directory that lie wholly inside the table block; a count that runs past it is cut.
uint32_t UsableEntryCount(const ArchiveContext* context, const ArchiveDirectoryRecord* directory) {
    uint64_t start = (uint64_t)context->fileTable + directory->firstEntryOffset;
    uint64_t size = context->header.tableBlockSize;
    if (start >= size) return 0;
    // Example: a 1000-byte block, a file table at 100, a first entry at 0 and 44-byte entries
    // leave room for 900 / 44 = 20 entries, so a recorded count of 25 yields 20.
    uint64_t fit = (size - start) / (uint64_t)context->entrySize;
    return directory->entryCount < fit ? directory->entryCount : (uint32_t)fit;
}

int ReadDirectoryEntry(const ArchiveContext* context, const ArchiveDirectoryRecord* directory, uint32_t index,
                       ArchiveFileEntry* entry) {
    if (index >= UsableEntryCount(context, directory)) return -1;
    uint64_t at = (uint64_t)context->fileTable + directory->firstEntryOffset + (uint64_t)index * context->entrySize;
    ParseFileEntry(context->tableBlock + at, context->header.formatVersion, entry);
    return 0;
}

int EntryMatchesKey(const ArchiveContext* context, const ArchiveFileEntry* entry, const NameSearchKey* key) {
    uint64_t at = (uint64_t)context->nameTable + entry->nameOffset;
    uint64_t size = context->header.tableBlockSize;
    // A name record holds a 16-bit word count and a 16-bit byte sum. Then come the uppercased
    // name, padded to whole 4-byte words, and after it the original name.
    if (at + 4 > size) return 0;
    const uint8_t* record = context->tableBlock + at;
    // The two header fields are compared first, which rejects most other names without a byte
    // comparison. For example, "AB" has 1 word and sum 0x41 + 0x42 = 131.
    if (LoadU16(record) != key->nameWordCount || LoadU16(record + 2) != key->nameByteSum) return 0;
    size_t nameBytes = (size_t)key->nameWordCount * 4;
    if (at + 4 + nameBytes > size) return 0;
    return memcmp(record + 4, key->upperName, nameBytes) == 0;
}

static void CopyBounded(char* out, size_t size, const uint8_t* from, uint64_t available) {
    size_t n = 0;
    // Copying stops at a NUL, at the block's end, or one byte short of size. The result is always
    // terminated, so size must be at least 1.
    while (n + 1 < size && n < available && from[n] != 0) {
        out[n] = (char)from[n];
        n++;
    }
    out[n] = 0;
}

int ReadEntryNames(const ArchiveContext* context, const ArchiveFileEntry* entry, char* upperName, char* originalName,
                   size_t size) {
    if (upperName) upperName[0] = 0;
    if (originalName) originalName[0] = 0;
    uint64_t at = (uint64_t)context->nameTable + entry->nameOffset;
    uint64_t blockSize = context->header.tableBlockSize;
    if (at + 4 > blockSize) return -1;
    const uint8_t* record = context->tableBlock + at;
    uint64_t nameBytes = (uint64_t)LoadU16(record) * 4;
    if (at + 4 + nameBytes > blockSize) return -1;
    if (upperName) CopyBounded(upperName, size, record + 4, nameBytes);
    // The original name's length is not stored, so it is bounded only by the rest of the table
    // block and its own NUL.
    if (originalName) CopyBounded(originalName, size, record + 4 + nameBytes, blockSize - (at + 4 + nameBytes));
    return 0;
}

// The first entry of the current directory that matches the key and is (or is not) a directory.
static int FindEntryInCurrent(ArchiveContext* context, const NameSearchKey* key, int wantDirectory,
                              ArchiveFileEntry* entryOut) {
    ArchiveDirectoryRecord current;
    if (ReadDirectoryRecord(context, context->currentDirectory, &current) != 0) return -1;
    uint32_t count = UsableEntryCount(context, &current);
    for (uint32_t i = 0; i < count; i++) {
        ArchiveFileEntry entry;
        // The result is not checked because i stays below the usable count, for which
        // ReadDirectoryEntry always succeeds.
        ReadDirectoryEntry(context, &current, i, &entry);
        int isDirectory = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Files and folders are searched separately, so a file and a folder of the same name never
        // hide each other. Among duplicates, the first in table order wins.
        if (isDirectory != wantDirectory || !EntryMatchesKey(context, &entry, key)) continue;
        *entryOut = entry;
        return 0;
    }
    return -1;
}

int EnterArchiveSubdirectory(ArchiveContext* context, const NameSearchKey* key) {
    ArchiveFileEntry entry;
    if (FindEntryInCurrent(context, key, 1, &entry) != 0) return -1;
    ArchiveDirectoryRecord target;
    // The target record is read before switching, so currentDirectory only moves to a record that
    // fits inside the block.
    if (ReadDirectoryRecord(context, entry.dataOffset, &target) != 0) return -1;
    context->currentDirectory = entry.dataOffset;
    return 0;
}

// The length of the next component of a '\'-separated path; a double-byte character is never split.
static size_t ComponentLength(const char* s) {
    size_t n = 0;
    while (s[n] != 0 && s[n] != '\\') {
        // A lead byte takes its trail byte with it, because a Shift-JIS trail byte may equal '\'
        // (0x5C). A lead byte right before the NUL counts alone.
        if (IsLeadByte((unsigned char)s[n]) && s[n + 1] != 0) n += 2;
        else n += 1;
    }
    return n;
}

static int EnterComponent(ArchiveContext* context, const char* component, NameSearchKey* key) {
    if (MakeNameKey(key, component, nullptr) != 0) return -1;
    return EnterArchiveSubdirectory(context, key);
}

int ChangeArchiveDirectory(ArchiveContext* context, const char* path, int restore, NameSearchKey* keyOut) {
    NameSearchKey localKey;
    NameSearchKey* key = keyOut ? keyOut : &localKey;
    // ".", "\" and ".." are recognised only as the whole path. Inside a longer path, such
    // components are looked up as names.
    if (strcmp(path, ".") == 0) return 0;
    if (strcmp(path, "\\") == 0) {
        context->currentDirectory = 0;
        return 0;
    }
    if (strcmp(path, "..") == 0) {
        ArchiveDirectoryRecord current;
        if (ReadDirectoryRecord(context, context->currentDirectory, &current) != 0) return -1;
        if (current.parentOffset == NO_PARENT_DIRECTORY) return -1;
        ArchiveDirectoryRecord parent;
        if (ReadDirectoryRecord(context, current.parentOffset, &parent) != 0) return -1;
        context->currentDirectory = current.parentOffset;
        return 0;
    }
    // Remembered so that a failed walk returns here when restore is set. Without restore, the
    // directory stays at the last component entered.
    uint32_t start = context->currentDirectory;
    const char* s = path;
    for (;;) {
        size_t n = ComponentLength(s);
        if (n == 0) {
            if (s[0] == 0) break;  // a single trailing separator, or an empty path
            // An empty component, as from a leading '\', restarts at the root. For example, "\A\B"
            // enters the root, then A, then B.
            context->currentDirectory = 0;
        } else if (EnterComponent(context, s, key) != 0) {
            if (restore) context->currentDirectory = start;
            return -1;
        }
        if (s[n] == 0) break;
        s += n + 1;
    }
    return 0;
}

int FindArchiveFileEntry(ArchiveContext* context, const char* path, ArchiveFileEntry* entryOut) {
    // The walk moves currentDirectory as it goes and puts it back on success and failure alike, so
    // a lookup never changes the caller's directory.
    uint32_t start = context->currentDirectory;
    NameSearchKey key;
    int result = -1;
    const char* s = path;
    for (;;) {
        size_t n = ComponentLength(s);
        // Only non-directory entries can match the last component. A path ending in '\', or an
        // empty path, leaves an empty last component and so gives -1.
        if (s[n] == 0) {
            // The last component names the file.
            if (n > 0 && MakeNameKey(&key, s, nullptr) == 0) result = FindEntryInCurrent(context, &key, 0, entryOut);
            break;
        }
        if (n == 0) context->currentDirectory = 0;
        else if (EnterComponent(context, s, &key) != 0) break;
        s += n + 1;
    }
    context->currentDirectory = start;
    return result;
}
