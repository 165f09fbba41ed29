// Which archive covers a path: full paths, the walk from the top, the one-entry cache and the
// table of open archives.
#include <string.h>
#include "archive/archive.h"
#include "platform/sys.h"

// Both separators are accepted on input, but the full paths built here use only '\\'.
static int IsSeparator(char c) { return c == '\\' || c == '/'; }

// Appends n bytes; 0, or -1 when the result would not fit a buffer of `size` bytes with its NUL.
static int Append(char* out, size_t* length, size_t size, const char* text, size_t n) {
    // On failure nothing is written. For example, with size 8 and length 5, n = 2 fits (5+2+1 = 8)
    // but n = 3 does not.
    if (*length + n + 1 > size) return -1;
    memcpy(out + *length, text, n);
    *length += n;
    out[*length] = 0;
    return 0;
}

// The length of the component at s (up to '\', '/' or the end), double-byte characters kept whole.
static size_t PathComponentLength(const char* s) {
    size_t n = 0;
    while (s[n] != 0 && !IsSeparator(s[n])) n += IsLeadByte((unsigned char)s[n]) && s[n + 1] != 0 ? 2 : 1;
    return n;
}

static void UpperCaseAscii(char* s, size_t n) {
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)s[i];
        // Trail bytes are skipped, because some of them fall in 'a'..'z' and must stay as they
        // are.
        if (IsLeadByte(c) && i + 1 < n) {
            i++;
            continue;
        }
        if (c >= 'a' && c <= 'z') s[i] = (char)(c - 'a' + 'A');
    }
}

// ".." at the output's end: cut at its last '\', '/' or ':'; a drive's colon stays.
static void RemoveLastComponent(char* out, size_t* length) {
    // "C:\\GAME\\DATA" becomes "C:\\GAME", then "C:". "C:" itself is left unchanged, so ".." never
    // climbs past the drive. With no separator or colon present, nothing is cut.
    size_t cut = (size_t)-1;
    for (size_t i = 0; i < *length; i++) {
        unsigned char c = (unsigned char)out[i];
        if (IsLeadByte(c) && i + 1 < *length) {
            i++;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') cut = i;
    }
    if (cut == (size_t)-1 || out[cut] == ':') return;
    *length = cut;
    out[cut] = 0;
}

// Writes an absolute, upper-cased path with '\\' separators into out, which must hold
// ARCHIVE_PATH_SIZE bytes. Returns 0, or -1 with out empty. Archive paths are compared byte for
// byte later, so one file must always normalise to the same string.
int MakeFullPath(const char* path, char* out) {
    char current[MAX_PATH];
    int currentLength = SysGetCurrentDir(MAX_PATH, current);
    out[0] = 0;
    if (currentLength <= 0 || currentLength >= MAX_PATH) return -1;
    current[currentLength] = 0;
    SjisUpperCase(current);
    size_t length = 0;
    if (!path) return Append(out, &length, ARCHIVE_PATH_SIZE, current, (size_t)currentLength);

    const char* s = path;
    // "\\\\srv\\a" gives "\\" here, then "\\SRV" and "\\A" from the loop, making "\\\\SRV\\A".
    if (IsSeparator(s[0]) && s[1] == s[0]) {
        Append(out, &length, ARCHIVE_PATH_SIZE, "\\", 1);
        s += 2;
    } else if (IsSeparator(s[0])) {
        // A root-relative path keeps only the first two characters of the current directory, such
        // as "C:" from "C:\\GAME".
        if (Append(out, &length, ARCHIVE_PATH_SIZE, current, currentLength < 2 ? (size_t)currentLength : 2) != 0)
            return -1;
        s += 1;
    } else if (s[0] != 0 && !IsLeadByte((unsigned char)s[0]) && s[1] == ':') {
        char drive[2] = {s[0], ':'};
        if (drive[0] >= 'a' && drive[0] <= 'z') drive[0] = (char)(drive[0] - 'a' + 'A');
        Append(out, &length, ARCHIVE_PATH_SIZE, drive, 2);
        // "d:\\x" and "d:x" both become "D:\\X"; "d:x" is not resolved against that drive's
        // current directory.
        s += s[2] == '\\' ? 3 : 2;
    } else {
        size_t n = (size_t)currentLength;
        // The trailing separator is dropped so the loop's own '\\' is not doubled: current "C:\\"
        // plus "foo" gives "C:\\FOO".
        if (n > 0 && IsSeparator(current[n - 1])) n--;
        if (Append(out, &length, ARCHIVE_PATH_SIZE, current, n) != 0) return -1;
    }

    for (;;) {
        size_t n = PathComponentLength(s);
        // "." and ".." are treated specially only when a separator follows them. As the final
        // component, either one is appended like a name.
        int last = s[n] == 0;
        if (n == 0) {
            // An empty component, or a trailing separator, adds nothing.
        } else if (!last && n == 1 && s[0] == '.') {
        } else if (!last && n == 2 && s[0] == '.' && s[1] == '.') {
            RemoveLastComponent(out, &length);
        } else {
            size_t before = length;
            if (Append(out, &length, ARCHIVE_PATH_SIZE, "\\", 1) != 0 ||
                Append(out, &length, ARCHIVE_PATH_SIZE, s, n) != 0) {
                out[0] = 0;
                return -1;
            }
            // Only the new name is upper-cased here; the current directory was already upper-cased
            // by SjisUpperCase.
            UpperCaseAscii(out + before + 1, n);
        }
        if (last) break;
        s += n + 1;
    }
    return 0;
}

// Only a reference is dropped; the archive stays open until CloseUnusedArchives finds its count at
// zero. A count that is already zero is refused rather than made negative.
int ReleaseArchive(int slot) {
    if (slot < 0 || slot >= MAX_OPEN_ARCHIVES) return -1;
    OpenArchiveRecord* record = archiveModuleState.openArchiveSlots[slot];
    if (!record || record->refCount <= 0) return -1;
    record->refCount--;
    return 0;
}

void CloseUnusedArchives() {
    ArchiveModuleState* m = &archiveModuleState;
    for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) {
        OpenArchiveRecord* record = m->openArchiveSlots[i];
        if (!record || record->refCount > 0) continue;
        CloseArchiveContext(&record->context);
        TrackedFree(record);
        m->openArchiveSlots[i] = nullptr;
        m->openArchiveCount--;
    }
}

// Returns a slot carrying one added reference, which the caller must give back through
// ReleaseArchive, or -1. Matching is by exact path string, so every handle into one archive shares
// a single record. The slot hint is checked first to skip the scan when the cached slot still
// holds this archive.
int OpenArchiveByPath(const char* archivePath, int slotHint) {
    ArchiveModuleState* m = &archiveModuleState;
    if (slotHint >= 0 && slotHint < MAX_OPEN_ARCHIVES) {
        OpenArchiveRecord* record = m->openArchiveSlots[slotHint];
        if (record && strcmp(record->archivePath, archivePath) == 0) {
            record->refCount++;
            return slotHint;
        }
    }
    for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) {
        OpenArchiveRecord* record = m->openArchiveSlots[i];
        if (record && strcmp(record->archivePath, archivePath) == 0) {
            record->refCount++;
            return i;
        }
    }
    if (strlen(archivePath) >= ARCHIVE_PATH_SIZE) return -1;
    // When the table is full, archives with no references are closed to make room. If every
    // archive is in use, the open fails.
    if (m->openArchiveCount >= MAX_OPEN_ARCHIVES) {
        CloseUnusedArchives();
        if (m->openArchiveCount >= MAX_OPEN_ARCHIVES) return -1;
    }
    ArchiveContext context;
    ClearArchiveContext(&context);
    if (OpenArchiveFile(&context, archivePath, m->archiveKeyStringSet ? m->archiveKeyString : nullptr) != 0)
        return -1;
    OpenArchiveRecord* record = (OpenArchiveRecord*)TrackedAlloc(sizeof(OpenArchiveRecord), "", 0);
    if (!record) {
        CloseArchiveContext(&context);
        return -1;
    }
    memset(record, 0, sizeof *record);
    record->context = context;
    record->refCount = 1;
    strcpy(record->archivePath, archivePath);
    int slot = 0;
    while (m->openArchiveSlots[slot]) slot++;
    m->openArchiveSlots[slot] = record;
    m->openArchiveCount++;
    return slot;
}

static void HandBack(int slot, const char* innerPath, int* slotOut, char* archivePathOut, char* innerPathOut) {
    ArchiveModuleState* m = &archiveModuleState;
    if (slotOut) *slotOut = slot;
    // archivePathOut always receives cachedArchivePath, so the cache must already describe this
    // archive when this is called.
    if (archivePathOut) strcpy(archivePathOut, m->cachedArchivePath);
    if (innerPathOut) strcpy(innerPathOut, innerPath);
}

int ResolveArchivePath(const char* path, int* slotOut, char* archivePathOut, char* innerPathOut) {
    ArchiveModuleState* m = &archiveModuleState;
    char full[ARCHIVE_PATH_SIZE];
    if (MakeFullPath(path, full) != 0) return RESOLVE_REFUSED;

    size_t cached = (size_t)m->cachedPrefixLength;
    // A cache hit means the path starts with the cached directory prefix followed by a separator.
    // With "C:\\GAME\\DATA.PAK" cached and a prefix length of 12, "C:\\GAME\\DATA\\IMG\\A.PNG"
    // resolves to inner path "IMG\\A.PNG".
    if (cached != 0 && strlen(full) > cached && memcmp(full, m->cachedArchivePath, cached) == 0 &&
        IsSeparator(full[cached])) {
        int slot = OpenArchiveByPath(m->cachedArchivePath, m->cachedArchiveSlot);
        // If the cached archive cannot be reopened, the result is final and the walk below is not
        // tried.
        if (slot < 0) return RESOLVE_NO_ARCHIVE;
        HandBack(slot, full + cached + 1, slotOut, archivePathOut, innerPathOut);
        return 0;
    }

    const char* extension = m->archiveExtensionLength ? m->archiveExtension : DEFAULT_ARCHIVE_EXTENSION;
    size_t extensionLength = strlen(extension);
    char prefix[ARCHIVE_PATH_SIZE];
    char candidate[ARCHIVE_PATH_SIZE];
    size_t prefixLength = 0;
    prefix[0] = 0;
    const char* s = full;
    // A UNC path keeps its leading "\\\\", so the first candidate is built from the server name.
    if (full[0] == '\\' && full[1] == '\\') {
        Append(prefix, &prefixLength, sizeof prefix, "\\\\", 2);
        s += 2;
    }
    // Each directory level is tried from the top as an archive named after it. With extension PAK,
    // "C:\\GAME\\DATA\\A.PNG" tries "C:.PAK", then "C:\\GAME.PAK", then "C:\\GAME\\DATA.PAK". The
    // first one that opens wins, and the rest of the path becomes the inner path.
    for (;;) {
        size_t n = PathComponentLength(s);
        if (n == 0 || s[n] == 0) return RESOLVE_NO_ARCHIVE;  // the file name itself is never an archive
        if (Append(prefix, &prefixLength, sizeof prefix, s, n) != 0) return RESOLVE_REFUSED;
        size_t candidateLength = 0;
        candidate[0] = 0;
        if (Append(candidate, &candidateLength, sizeof candidate, prefix, prefixLength) != 0 ||
            Append(candidate, &candidateLength, sizeof candidate, ".", 1) != 0 ||
            Append(candidate, &candidateLength, sizeof candidate, extension, extensionLength) != 0)
            return RESOLVE_REFUSED;
        int slot = OpenArchiveByPath(candidate, -1);
        if (slot >= 0) {
            // The cache is filled before HandBack, because HandBack reads cachedArchivePath.
            memcpy(m->cachedArchivePath, candidate, candidateLength + 1);
            m->cachedPrefixLength = (int)prefixLength;
            m->cachedArchiveSlot = slot;
            HandBack(slot, s + n + 1, slotOut, archivePathOut, innerPathOut);
            return 0;
        }
        if (Append(prefix, &prefixLength, sizeof prefix, "\\", 1) != 0) return RESOLVE_REFUSED;
        s += n + 1;
    }
}
