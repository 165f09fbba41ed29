// Reading one file of an archive: stored entries straight from the archive file into the caller's
// buffer, compressed entries decoded whole at open and served from memory.
#include <string.h>
#include "archive/archive.h"
#include "platform/sys.h"

static int IsCompressed(const EntryStream* stream) {
    return stream->archive->header.formatVersion >= FIRST_COMPRESSED_VERSION &&
           stream->entry.compressedSize != NOT_COMPRESSED;
}

static int64_t DataPosition(const EntryStream* stream) {
    return (int64_t)stream->archive->header.dataAreaOffset + stream->entry.dataOffset;
}

static void WaitForPendingRead(EntryStream* stream) {
    while (!PollEntryStream(stream)) SysSleep(1);
}

static void FreeBuffers(EntryStream* stream) {
    TrackedFree(stream->decodedData);
    TrackedFree(stream->compressedData);
    stream->decodedData = nullptr;
    stream->compressedData = nullptr;
}

// Decodes the compressed block and frees it; 0, or -1 when the block is corrupt.
static int DecodeCompressedData(EntryStream* stream) {
    const ArchiveFileEntry* e = &stream->entry;
    int64_t decoded = DecompressBlock(stream->compressedData, e->compressedSize, stream->decodedData, e->dataSize);
    TrackedFree(stream->compressedData);
    stream->compressedData = nullptr;
    return decoded == (int64_t)e->dataSize ? 0 : -1;
}

int OpenEntryStream(EntryStream* stream, ArchiveContext* archive, const char* path, int async) {
    ArchiveFileEntry entry;
    if (FindArchiveFileEntry(archive, path, &entry) != 0) return STREAM_NOT_FOUND;
    EntryStream s;
    memset(&s, 0, sizeof s);
    s.archive = archive;
    s.entry = entry;
    s.asyncRead = async ? 1 : 0;
    s.pendingState = PENDING_NONE;
    int64_t position = DataPosition(&s);
    if (!IsCompressed(&s)) {
        if (position + entry.dataSize > archive->fileSize) return STREAM_DAMAGED;
        if (s.asyncRead && !AsyncArchiveSource(archive)) return STREAM_DAMAGED;
        *stream = s;
        return 0;
    }
    // A block claiming more output than its code bytes can stand for is damaged: refuse it before
    // allocating anything for it.
    if (entry.compressedSize < COMPRESSED_HEADER_SIZE || position + entry.compressedSize > archive->fileSize ||
        (uint64_t)entry.dataSize > (uint64_t)entry.compressedSize * LZ_MAX_EXPANSION)
        return STREAM_DAMAGED;
    s.decodedData = (uint8_t*)TrackedAlloc((size_t)entry.dataSize + 1, "", 0);
    s.compressedData = (uint8_t*)TrackedAlloc(entry.compressedSize, "", 0);
    if (!s.decodedData || !s.compressedData) {
        FreeBuffers(&s);
        return STREAM_DAMAGED;
    }
    // The block is read and decoded here however the stream was opened: a corrupt block fails the
    // open both ways, since the stream has no error state to report it once open. (Only the reads
    // of stored entries go through the reader thread.)
    s.pendingFilePosition = position;
    PlainFileSeek(archive->source, position, 0);
    ReadArchiveBytes(s.compressedData, entry.compressedSize, archive->source, archive->derivedKey, position);
    if (DecodeCompressedData(&s) != 0) {
        FreeBuffers(&s);
        return STREAM_DAMAGED;
    }
    *stream = s;
    return 0;
}

int CloseEntryStream(EntryStream* stream) {
    if (stream->archive) WaitForPendingRead(stream);
    FreeBuffers(stream);
    memset(stream, 0, sizeof *stream);
    return 0;
}

int64_t ReadEntryStream(EntryStream* stream, void* buffer, size_t length) {
    WaitForPendingRead(stream);
    if (stream->atEnd) return 0;
    int64_t size = stream->entry.dataSize;
    if (stream->streamPosition >= size) {
        stream->atEnd = 1;
        return 0;
    }
    int64_t n = size - stream->streamPosition;
    if ((uint64_t)length < (uint64_t)n) n = (int64_t)length;
    if (IsCompressed(stream)) {
        memcpy(buffer, stream->decodedData + stream->streamPosition, (size_t)n);
    } else if (n > 0) {
        ArchiveContext* archive = stream->archive;
        PlainFile* file = stream->asyncRead ? archive->asyncSource : archive->source;
        int64_t filePosition = DataPosition(stream) + stream->streamPosition;
        stream->pendingFilePosition = filePosition;
        if (PlainFileTell(file) != filePosition) PlainFileSeek(file, filePosition, 0);
        if (stream->asyncRead) {
            PlainFileRead(buffer, (size_t)n, 1, file);
            stream->pendingDestination = buffer;
            stream->pendingLength = n;
            stream->pendingState = PENDING_PLAIN_READ;
        } else {
            ReadArchiveBytes(buffer, (size_t)n, file, archive->derivedKey, filePosition);
        }
    }
    stream->atEnd = 0;
    stream->streamPosition += n;
    return n;
}

int SeekEntryStream(EntryStream* stream, int64_t offset, int origin) {
    WaitForPendingRead(stream);
    int64_t size = stream->entry.dataSize;
    int64_t base = origin == 1 ? stream->streamPosition : origin == 2 ? size : 0;
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
    if (target < 0) target = 0;
    if (target > size) target = size;
    stream->streamPosition = target;
    stream->atEnd = 0;
    return 0;
}

int64_t TellEntryStream(EntryStream* stream) {
    WaitForPendingRead(stream);
    return stream->streamPosition;
}

int EntryStreamEof(EntryStream* stream) {
    WaitForPendingRead(stream);
    return stream->atEnd ? -1 : 0;
}

int PollEntryStream(EntryStream* stream) {
    if (!stream->asyncRead || stream->pendingState == PENDING_NONE) return 1;
    if (!PlainFileIsIdle(stream->archive->asyncSource)) return 0;
    ApplyArchiveKey(stream->pendingDestination, (size_t)stream->pendingLength, (uint64_t)stream->pendingFilePosition,
                    stream->archive->derivedKey);
    stream->pendingState = PENDING_NONE;
    return 1;
}
