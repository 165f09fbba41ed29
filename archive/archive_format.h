// The archive file format, shared by the reader (archive/) and the packer (tools/vlkpack).
// Every byte of an archive file is XOR-ed with a 12-byte key at its absolute position;
// all numbers are little-endian.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    ARCHIVE_HEADER_SIZE = 24,
    MAX_ARCHIVE_VERSION = 3,
    FIRST_COMPRESSED_VERSION = 2,       // versions 2 and up may hold compressed entries
    FILE_ENTRY_SIZE_V0 = 40,            // versions 0 and 1
    FILE_ENTRY_SIZE_V2 = 44,            // versions 2 and 3: + compressedSize
    DIRECTORY_RECORD_SIZE = 16,
    ARCHIVE_KEY_LENGTH = 12,
    NAME_KEY_SIZE = 1024,
    COMPRESSED_HEADER_SIZE = 9,
    LZ_MIN_MATCH = 4,
    LZ_MAX_MATCH = LZ_MIN_MATCH + 31 + 255 * 32,  // 8,195
    LZ_MAX_DISTANCE = 1 << 24,
    // The most output one code byte of a block can stand for: a 4-byte match of the longest length.
    LZ_MAX_EXPANSION = (LZ_MAX_MATCH + 3) / 4,
};

static const char ARCHIVE_MAGIC[2] = {'D', 'X'};
static const uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
static const uint32_t NOT_COMPRESSED = 0xFFFFFFFFu;
static const uint32_t NO_PARENT_DIRECTORY = 0xFFFFFFFFu;

// The key constants; the packer must use the same ones.
static const uint8_t KEY_FILL_BYTE = 0xA7;       // start bytes when there is no key string
static const uint8_t FALLBACK_KEY_BYTE = 0x5D;   // the second key, used untransformed
static const uint8_t KEY_XOR_MASKS[5] = {0x8A, 0x3C, 0xE7, 0x51, 0x96};  // key bytes 2, 5, 9, 10, 11

struct ArchiveHeader {
    char magic[2];
    uint16_t formatVersion;
    uint32_t tableBlockSize;
    uint32_t dataAreaOffset;
    uint32_t tableBlockOffset;
    uint32_t fileTableOffset;
    uint32_t directoryTableOffset;
};

struct ArchiveFileEntry {
    uint32_t nameOffset;
    uint32_t attributes;
    uint64_t creationTime;  // FILETIME: 100 ns units since 1601
    uint64_t reservedTime;
    uint64_t lastWriteTime;
    uint32_t dataOffset;
    uint32_t dataSize;
    uint32_t compressedSize;  // NOT_COMPRESSED below version 2
};

struct ArchiveDirectoryRecord {
    uint32_t reservedWord;
    uint32_t parentOffset;
    uint32_t entryCount;
    uint32_t firstEntryOffset;
};

struct NameSearchKey {
    char upperName[NAME_KEY_SIZE];
    uint16_t nameByteSum;
    uint16_t nameWordCount;
};

static inline uint16_t LoadU16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
static inline uint32_t LoadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
static inline uint64_t LoadU64(const uint8_t* p) { return (uint64_t)LoadU32(p) | ((uint64_t)LoadU32(p + 4) << 32); }
static inline void StoreU16(uint8_t* p, uint16_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
static inline void StoreU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
static inline void StoreU64(uint8_t* p, uint64_t v) { StoreU32(p, (uint32_t)v); StoreU32(p + 4, (uint32_t)(v >> 32)); }

static inline int FileEntrySize(int formatVersion) {
    return formatVersion >= FIRST_COMPRESSED_VERSION ? FILE_ENTRY_SIZE_V2 : FILE_ENTRY_SIZE_V0;
}

void ParseArchiveHeader(const uint8_t* bytes, ArchiveHeader* header);   // 24 bytes
void ParseFileEntry(const uint8_t* bytes, int formatVersion, ArchiveFileEntry* entry);
void ParseDirectoryRecord(const uint8_t* bytes, ArchiveDirectoryRecord* record);

// The 12-byte key of a key string (null: no key string; an empty string counts as none).
void DeriveArchiveKey(const char* keyString, uint8_t* keyOut);
// XOR length bytes that sit at absolute file position `position` with the key; scrambles and unscrambles.
void ApplyArchiveKey(void* buffer, size_t length, uint64_t position, const uint8_t* key);
// The search key of the path component at `component` (up to its NUL or first '\'). 0, or -1 when the
// component does not fit the key buffer. lengthOut (optional) receives its length in bytes.
int MakeNameKey(NameSearchKey* key, const char* component, int* lengthOut);

// Decodes a compressed block of blockLength bytes. Without an output buffer: the decodedSize of its
// header (-1 when the block is too short for one). With one: decodedSize when the block decodes to
// exactly that many bytes within outCapacity, -1 when it is corrupt; never touches memory outside
// the block and the output buffer.
int64_t DecompressBlock(const void* block, size_t blockLength, void* out, size_t outCapacity);
