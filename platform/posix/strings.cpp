// String helpers of the archive code; Shift-JIS aware where the name says so.
#include "platform/file.h"

#include <string.h>

// Returns 1 only for a byte that begins a two-byte Shift-JIS character, so the scans below step
// over the byte after it.
int IsSjisLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

void CopyString(char* dest, const char* src)
{
    if (!dest) return;
    if (!src) {
        dest[0] = '\0';
        return;
    }
    // memmove allows src and dest to overlap, and the + 1 copies the terminator as well.
    memmove(dest, src, strlen(src) + 1);
}

int StringsDiffer(const char* a, const char* b)
{
    // The same pointer, both null included, counts as equal; exactly one null counts as different.
    if (a == b) return 0;
    if (!a || !b) return 1;
    return strcmp(a, b) != 0 ? 1 : 0;
}

int BytesDiffer(const void* a, const void* b, size_t n)
{
    // With n of 0 the result is 0 and memcmp is never called.
    if (n == 0) return 0;
    return memcmp(a, b, n) != 0 ? 1 : 0;
}

void FillBytes(void* dest, int value, size_t n)
{
    if (n) memset(dest, value, n);
}

void MoveBytes(void* dest, const void* src, size_t n)
{
    if (n) memmove(dest, src, n);
}

const char* SjisFindByte(const char* text, int byte)
{
    if (!text) return nullptr;
    const unsigned char wanted = (unsigned char)byte;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        if (IsSjisLeadByte(*p)) {
            // The pair moves as one; a lone lead byte at the end stops the scan.
            if (!p[1]) return nullptr;
            // Skipping the trail byte means a trail byte equal to wanted is never returned.
            ++p;
            continue;
        }
        if (*p == wanted) return (const char*)p;
    }
    // Searching for 0 returns the terminator's address, as strchr does.
    return wanted == 0 ? text + strlen(text) : nullptr;
}

void SjisUpperCase(char* text)
{
    if (!text) return;
    for (unsigned char* p = (unsigned char*)text; *p; ++p) {
        if (IsSjisLeadByte(*p)) {
            if (!p[1]) return;
            ++p;
            continue;
        }
        // Only single-byte ASCII letters change; both bytes of each pair stay as they were.
        if (*p >= 'a' && *p <= 'z') *p = (unsigned char)(*p - 'a' + 'A');
    }
}
