// Key derivation, scrambling, name keys and the parsing of the format's records.
#include <string.h>
#include "archive/archive_format.h"

void ParseArchiveHeader(const uint8_t* b, ArchiveHeader* h) {
    h->magic[0] = (char)b[0];
    h->magic[1] = (char)b[1];
    h->formatVersion = LoadU16(b + 2);
    h->tableBlockSize = LoadU32(b + 4);
    h->dataAreaOffset = LoadU32(b + 8);
    h->tableBlockOffset = LoadU32(b + 12);
    h->fileTableOffset = LoadU32(b + 16);
    h->directoryTableOffset = LoadU32(b + 20);
}

void ParseFileEntry(const uint8_t* b, int formatVersion, ArchiveFileEntry* e) {
    e->nameOffset = LoadU32(b);
    e->attributes = LoadU32(b + 4);
    e->creationTime = LoadU64(b + 8);
    e->reservedTime = LoadU64(b + 16);
    e->lastWriteTime = LoadU64(b + 24);
    e->dataOffset = LoadU32(b + 32);
    e->dataSize = LoadU32(b + 36);
    e->compressedSize = formatVersion >= FIRST_COMPRESSED_VERSION ? LoadU32(b + 40) : NOT_COMPRESSED;
}

void ParseDirectoryRecord(const uint8_t* b, ArchiveDirectoryRecord* r) {
    r->reservedWord = LoadU32(b);
    r->parentOffset = LoadU32(b + 4);
    r->entryCount = LoadU32(b + 8);
    r->firstEntryOffset = LoadU32(b + 12);
}

static uint8_t SwapHalves(uint8_t b) { return (uint8_t)((b >> 4) | (b << 4)); }
static uint8_t RotateRight3(uint8_t b) { return (uint8_t)((b >> 3) | (b << 5)); }
static uint8_t RotateLeft3(uint8_t b) { return (uint8_t)((b << 3) | (b >> 5)); }

void DeriveArchiveKey(const char* keyString, uint8_t* k) {
    size_t n = keyString ? strlen(keyString) : 0;
    if (n > ARCHIVE_KEY_LENGTH) n = ARCHIVE_KEY_LENGTH;
    // The key string is repeated to fill 12 bytes, and only its first 12 bytes are used. For
    // example, "AB" gives A, B, A, B and so on. A null or empty string gives 12 fill bytes.
    for (int i = 0; i < ARCHIVE_KEY_LENGTH; i++) k[i] = n ? (uint8_t)keyString[i % n] : KEY_FILL_BYTE;
    // Each byte is then transformed by its own fixed rule. The packer derives the same key, so
    // these steps must stay in step with it.
    k[0] = (uint8_t)~k[0];
    k[1] = SwapHalves(k[1]);
    k[2] ^= KEY_XOR_MASKS[0];
    k[3] = (uint8_t)~SwapHalves(k[3]);
    k[4] = (uint8_t)~k[4];
    k[5] ^= KEY_XOR_MASKS[1];
    k[6] = (uint8_t)~k[6];
    k[7] = (uint8_t)~RotateRight3(k[7]);
    k[8] = RotateLeft3(k[8]);
    k[9] ^= KEY_XOR_MASKS[2];
    k[10] = (uint8_t)(SwapHalves(k[10]) ^ KEY_XOR_MASKS[3]);
    k[11] ^= KEY_XOR_MASKS[4];
}

typedef uint64_t KeyVector __attribute__((vector_size(16)));

void ApplyArchiveKey(void* buffer, size_t length, uint64_t position, const uint8_t* key) {
    uint8_t* p = (uint8_t*)buffer;
    // 48 bytes of key starting at this position: a whole number of 12-byte periods and of 16-byte
    // vectors, so the loop below needs no index arithmetic.
    uint8_t pattern[48];
    // The key phase comes from the absolute position: at position 26 the phase is 2, so pattern[0]
    // is key[2].
    unsigned phase = (unsigned)(position % ARCHIVE_KEY_LENGTH);
    for (int i = 0; i < 48; i++) pattern[i] = key[(phase + i) % ARCHIVE_KEY_LENGTH];
    KeyVector k0, k1, k2;
    memcpy(&k0, pattern, 16);
    memcpy(&k1, pattern + 16, 16);
    memcpy(&k2, pattern + 32, 16);
    size_t i = 0;
    // Each pass covers 96 bytes, two whole 48-byte patterns, so offset i stays aligned with
    // pattern[0]. XOR undoes itself, so the same call scrambles and unscrambles.
    for (; i + 96 <= length; i += 96) {
        KeyVector v[6];
        memcpy(v, p + i, 96);
        v[0] ^= k0; v[1] ^= k1; v[2] ^= k2;
        v[3] ^= k0; v[4] ^= k1; v[5] ^= k2;
        memcpy(p + i, v, 96);
    }
    // The tail continues at i % 48, which matches the phase because the vector loop stopped on a
    // multiple of 96.
    for (; i < length; i++) p[i] ^= pattern[i % 48];
}

int MakeNameKey(NameSearchKey* key, const char* component, int* lengthOut) {
    const unsigned char* s = (const unsigned char*)component;
    int n = 0;
    unsigned sum = 0;
    // Room is kept for at least one NUL of padding.
    const int limit = NAME_KEY_SIZE - 4;
    // Stops at the NUL or the first '\', so a pointer into a whole path yields the key of one
    // component.
    while (s[0] != 0 && s[0] != '\\') {
        int width = (s[0] >= 0x81 && s[0] <= 0x9F) || (s[0] >= 0xE0 && s[0] <= 0xFC) ? 2 : 1;
        if (width == 2 && s[1] == 0) width = 1;  // a lead byte cut off by the end of the string
        if (n + width > limit) return -1;
        for (int j = 0; j < width; j++) {
            unsigned char c = s[j];
            // Only single-byte ASCII letters are uppercased; both bytes of a double-byte character
            // are kept as they are.
            if (width == 1 && c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
            key->upperName[n++] = (char)c;
            sum += c;
        }
        s += width;
    }
    // At least one NUL of padding always follows. For example, 3 bytes give 1 word with 1 NUL, and
    // 4 bytes give 2 words with 4 NULs. The 1020-byte limit gives 256 words, exactly
    // NAME_KEY_SIZE.
    int words = n / 4 + 1;
    memset(key->upperName + n, 0, (size_t)(words * 4 - n));
    key->nameWordCount = (uint16_t)words;
    // The sum of the stored, uppercased bytes is kept to 16 bits, the width of the name record's
    // field.
    key->nameByteSum = (uint16_t)sum;
    if (lengthOut) *lengthOut = n;
    return 0;
}
