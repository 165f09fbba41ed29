// Listing a folder by wildcard pattern, inside an archive or on disk.
#include <string.h>
#include "archive/archive.h"
#include "platform/sys.h"

static const int64_t FILETIME_UNIX_EPOCH_SECONDS = 11644473600LL;  // 1601-01-01 to 1970-01-01

static void FileTimeToLocal(uint64_t fileTime, DateTimeRecord* out) {
    // FILETIME counts 100 ns ticks, so dividing by 10,000,000 gives seconds since 1601.
    // Subtracting the epoch gap then gives seconds since 1970.
    FileTimeToDateTime((int64_t)(fileTime / 10000000u) - FILETIME_UNIX_EPOCH_SECONDS, out);
}

// Returns 0 on a match and -1 otherwise. An empty name or an empty pattern never matches. No case
// folding is done here; callers pass an uppercased name and pattern.
int MatchWildcard(const char* name, const char* pattern) {
    const unsigned char* n = (const unsigned char*)name;
    const unsigned char* p = (const unsigned char*)pattern;
    if (!n[0] || !p[0]) return -1;
    while (*n || *p) {
        // A double-byte character of the pattern must equal the next two name bytes exactly.
        if (IsLeadByte(*p) && p[1] != 0) {
            if (n[0] != p[0] || n[1] != p[1]) return -1;
            n += 2;
            p += 2;
        } else if (*p == '*') {
            while (*p == '*') p++;
            if (!*p) return 0;
            while (*n && *n != *p) n++;
            if (!*n) return -1;
            n++;
            p++;
        } else if (*p == '?') {
            if (!*n) return -1;
            n++;
            p++;
        } else {
            if (*n != *p) return -1;
            n++;
            p++;
        }
        // If one of name and pattern has run out while the other has not, the match fails at once.
        if ((*n == 0) != (*p == 0)) return -1;
    }
    return 0;
}

int SplitDirectoryAndName(const char* path, char* nameOut, char* folderOut) {
    size_t split = (size_t)-1;
    size_t length = 0;
    while (path[length]) {
        unsigned char c = (unsigned char)path[length];
        if (IsLeadByte(c) && path[length + 1] != 0) {
            length += 2;
            continue;
        }
        // The split is at the last '/', ':' or '\' outside double-byte characters, and the
        // separator belongs to neither part. For example, "DATA\*.PNG" gives folder "DATA" and
        // name "*.PNG".
        if (c == '/' || c == ':' || c == '\\') split = length;
        length++;
    }
    const char* name = split == (size_t)-1 ? path : path + split + 1;
    size_t folderLength = split == (size_t)-1 ? 0 : split;
    size_t nameLength = strlen(name);
    // Both parts are cut to MAX_PATH - 1 bytes, the size of the callers' buffers.
    if (nameLength >= MAX_PATH) nameLength = MAX_PATH - 1;
    if (folderLength >= MAX_PATH) folderLength = MAX_PATH - 1;
    memcpy(nameOut, name, nameLength);
    nameOut[nameLength] = 0;
    memcpy(folderOut, path, folderLength);
    folderOut[folderLength] = 0;
    return 0;
}

static uint32_t SyntheticCount(const ArchiveDirectoryRecord* directory) {
    // A listing begins with "." and, when the directory has a parent, "..". Index 0 is "." and
    // index 1 is "..", before the real entries.
    return directory->parentOffset == NO_PARENT_DIRECTORY ? 1 : 2;
}

int NextMatchingArchiveEntry(ArchiveFindState* state, FileFindInfo* info) {
    ArchiveContext* context = state->archive;
    ArchiveDirectoryRecord directory;
    if (ReadDirectoryRecord(context, state->directory, &directory) != 0) return -1;
    uint32_t synthetic = SyntheticCount(&directory);
    uint64_t end = (uint64_t)UsableEntryCount(context, &directory) + synthetic;
    char upperName[NAME_KEY_SIZE];
    for (uint64_t i = state->nextIndex; i < end; i++) {
        ArchiveFileEntry entry;
        const char* name;
        if (i < synthetic) {
            name = i == 0 ? "." : "..";
        } else {
            ReadDirectoryEntry(context, &directory, (uint32_t)(i - synthetic), &entry);
            // An entry whose name record lies outside the block is skipped rather than ending the
            // listing.
            if (ReadEntryNames(context, &entry, upperName, nullptr, sizeof upperName) != 0) continue;
            name = upperName;
        }
        if (MatchWildcard(name, state->pattern) != 0) continue;
        // nextIndex is left on the match itself; ArchiveFindFirst and ArchiveFindNext step past it
        // after a success.
        state->nextIndex = (uint32_t)i;
        if (info) {
            memset(info, 0, sizeof *info);
            if (i < synthetic) {
                strcpy(info->fileName, name);
                info->isDirectory = 1;
            } else {
                // Matching used the uppercased name, but the caller is given the original one.
                ReadEntryNames(context, &entry, nullptr, info->fileName, sizeof info->fileName);
                info->isDirectory = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
                info->sizeLow = entry.dataSize;
                // dataSize is 32-bit, so the high half of the size is always 0.
                info->sizeHigh = 0;
                FileTimeToLocal(entry.creationTime, &info->creationTime);
                FileTimeToLocal(entry.lastWriteTime, &info->lastWriteTime);
            }
        }
        return 0;
    }
    // After the last entry, nextIndex stays at the end, so further calls fail without rescanning.
    state->nextIndex = (uint32_t)end;
    return -1;
}

ArchiveFindState* ArchiveFindFirst(ArchiveContext* context, const char* path, FileFindInfo* info) {
    ArchiveFindState* state = (ArchiveFindState*)TrackedAlloc(sizeof(ArchiveFindState), "", 0);
    if (!state) return nullptr;
    memset(state, 0, sizeof *state);
    state->archive = context;
    char folder[MAX_PATH];
    SplitDirectoryAndName(path, state->pattern, folder);
    SjisUpperCase(state->pattern);
    SjisUpperCase(folder);
    // The search directory is found by walking the folder part from the current directory. The
    // current directory is restored straight after, whether or not the walk worked.
    state->directory = context->currentDirectory;
    if (folder[0]) {
        uint32_t start = context->currentDirectory;
        int changed = ChangeArchiveDirectory(context, folder, 1, nullptr);
        state->directory = context->currentDirectory;
        context->currentDirectory = start;
        if (changed != 0) {
            TrackedFree(state);
            return nullptr;
        }
    }
    state->nextIndex = 0;
    if (NextMatchingArchiveEntry(state, info) != 0) {
        TrackedFree(state);
        return nullptr;
    }
    state->nextIndex++;
    return state;
}

int ArchiveFindNext(ArchiveFindState* state, FileFindInfo* info) {
    if (NextMatchingArchiveEntry(state, info) != 0) return -1;
    state->nextIndex++;
    return 0;
}

int ArchiveFindClose(ArchiveFindState* state) {
    TrackedFree(state);
    return 0;
}

FindHandle ArchiveAwareFindFirst(const char* pattern, FileFindInfo* info) {
    if (!pattern) return -1;
    FindHandleRecord* record = (FindHandleRecord*)TrackedAlloc(sizeof(FindHandleRecord), "", 0);
    if (!record) return -1;
    memset(record, 0, sizeof *record);
    record->plainFind = -1;
    int slot = -1;
    char innerPath[ARCHIVE_PATH_SIZE];
    // On success, ResolveArchivePath counts one more user of the archive in slot. That count is
    // released when the find fails here, or in ArchiveAwareFindClose.
    int resolved = ResolveArchivePath(pattern, &slot, nullptr, innerPath);
    int found = 0;
    if (resolved == 0) {
        record->inArchive = 1;
        record->archiveSlot = slot;
        record->archiveFind = ArchiveFindFirst(&archiveModuleState.openArchiveSlots[slot]->context, innerPath, info);
        if (record->archiveFind) found = 1;
        else ReleaseArchive(slot);
    } else if (resolved == RESOLVE_NO_ARCHIVE) {
        // A refused path gets no search on disk; only a path outside any archive falls back to
        // PlainFindFirst.
        record->plainFind = PlainFindFirst(pattern, info);
        found = record->plainFind != -1;
    }
    if (!found) {
        TrackedFree(record);
        return -1;
    }
    // The handle is the record's address, so -1 marks failure. ArchiveAwareFindNext and
    // ArchiveAwareFindClose reject both -1 and 0.
    return (FindHandle)record;
}

int ArchiveAwareFindNext(FindHandle find, FileFindInfo* info) {
    if (find == -1 || find == 0) return -1;
    FindHandleRecord* record = (FindHandleRecord*)find;
    return record->inArchive ? ArchiveFindNext(record->archiveFind, info) : PlainFindNext(record->plainFind, info);
}

int ArchiveAwareFindClose(FindHandle find) {
    if (find == -1 || find == 0) return -1;
    FindHandleRecord* record = (FindHandleRecord*)find;
    if (record->inArchive) {
        ArchiveFindClose(record->archiveFind);
        ReleaseArchive(record->archiveSlot);
    } else {
        PlainFindClose(record->plainFind);
    }
    TrackedFree(record);
    return 0;
}
