// Plain find: the names of a real folder that match a pattern with * and ?, letters in
// either case, in byte order of the names.
#include "platform/file.h"
#include "platform/sys.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <new>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// Holds the names gathered once by PlainFindFirst, so entries that change in the folder later do
// not change the listing. The find handle is this pointer.
struct PlainFind {
    std::string folder;  // the POSIX folder, ending in "/"
    std::vector<std::string> names;
    // Index of the name PlainFindNext reports next. PlainFindFirst reports names[0] itself, so it
    // sets this to 1.
    size_t next = 0;
};

static unsigned char FoldCase(unsigned char c)
{
    // Only ASCII a..z is folded, so matching ignores letter case for ASCII alone.
    return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : c;
}

// Length of the character at text: two bytes for a Shift-JIS pair, else one.
static size_t CharLength(const unsigned char* text)
{
    // A lead byte followed by the terminator counts as one byte, so a pair never runs past the
    // end.
    return (IsSjisLeadByte(*text) && text[1]) ? 2 : 1;
}

static bool CharsMatch(const unsigned char* name, const unsigned char* pattern, size_t length)
{
    // Double-byte characters compare exactly, because their trail byte may fall in the a..z range
    // and must not be folded.
    if (length == 2) return name[0] == pattern[0] && name[1] == pattern[1];
    return FoldCase(name[0]) == FoldCase(pattern[0]);
}

// "*" takes any run of characters (with backtracking), "?" one character.
static bool MatchName(const unsigned char* name, const unsigned char* pattern)
{
    // These record the most recent star. On a mismatch, the name start advances one character and
    // the match is tried again. For "ab.png" against "*.png", "a" and "b" fail in turn, then
    // ".png" matches.
    const unsigned char* starPattern = nullptr;
    const unsigned char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            while (*pattern == '*') ++pattern;
            if (!*pattern) return true;
            starPattern = pattern;
            starName = name;
            continue;
        }
        size_t length = CharLength(name);
        // "?" takes one whole character, so it consumes both bytes of a double-byte pair.
        if (*pattern == '?') {
            name += length;
            ++pattern;
            continue;
        }
        size_t patternLength = CharLength(pattern);
        // An exhausted pattern with name left over falls through to the backtracking step.
        if (*pattern && patternLength == length && CharsMatch(name, pattern, length)) {
            name += length;
            pattern += patternLength;
            continue;
        }
        if (!starPattern) return false;
        starName += CharLength(starName);
        name = starName;
        pattern = starPattern;
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

static void FillInfo(const PlainFind* find, const std::string& name, FileFindInfo* info)
{
    if (!info) return;
    // Zeroed first, so a failed statx leaves only the name filled in, with isDirectory, sizes and
    // times all zero.
    memset(info, 0, sizeof *info);
    snprintf(info->fileName, sizeof info->fileName, "%s", name.c_str());
    std::string full = find->folder + name;
    struct statx extended;
    if (statx(AT_FDCWD, full.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &extended) != 0) return;
    info->isDirectory = S_ISDIR(extended.stx_mode) ? 1 : 0;
    // A 5 GiB file (0x140000000) gives sizeHigh 1 and sizeLow 0x40000000.
    info->sizeLow = (uint32_t)(extended.stx_size & 0xFFFFFFFFu);
    info->sizeHigh = (uint32_t)(extended.stx_size >> 32);
    int64_t written = (int64_t)extended.stx_mtime.tv_sec;
    // Not every file system keeps a birth time; the change time stands in for it there.
    int64_t created = (extended.stx_mask & STATX_BTIME) ? (int64_t)extended.stx_btime.tv_sec
                                                        : (int64_t)extended.stx_ctime.tv_sec;
    FileTimeToDateTime(created, &info->creationTime);
    FileTimeToDateTime(written, &info->lastWriteTime);
}

FindHandle PlainFindFirst(const char* pattern, FileFindInfo* info)
{
    // While a memory file stands in for the disk, no find ever lists anything.
    if (!pattern || PlainFilesInMemory()) return -1;
    // The last separator splits the folder from the name pattern.
    const char* namePart = pattern;
    for (const char* p = pattern; *p;) {
        // The colon also splits the pattern, so "C:*.png" searches folder "C:" for "*.png".
        // Stepping by character keeps a double-byte trail byte from counting as a separator.
        if (*p == '\\' || *p == '/' || *p == ':') namePart = p + 1;
        p += CharLength((const unsigned char*)p);
    }
    // A pattern that ends in a separator has no name part, so nothing is found.
    if (!*namePart) return -1;
    std::string folderPart(pattern, (size_t)(namePart - pattern));
    if (folderPart.empty()) folderPart = ".";

    char folder[PATH_MAX];
    if (MapWindowsPath(folderPart.c_str(), folder, sizeof folder) != 0) return -1;
    DIR* dir = opendir(folder);
    if (!dir) return -1;

    PlainFind* find = new (std::nothrow) PlainFind;
    if (!find) {
        closedir(dir);
        return -1;
    }
    find->folder = folder;
    // The slash is added so that folder + name forms a full path for statx, whatever form the
    // mapped folder takes.
    if (find->folder.back() != '/') find->folder += '/';
    while (struct dirent* entry = readdir(dir)) {
        // "." and ".." are listed too whenever the pattern matches them, as "*" does.
        if (MatchName((const unsigned char*)entry->d_name, (const unsigned char*)namePart))
            find->names.push_back(entry->d_name);
    }
    closedir(dir);
    if (find->names.empty()) {
        delete find;
        return -1;
    }
    // Byte order makes the listing independent of readdir's order.
    std::sort(find->names.begin(), find->names.end());
    FillInfo(find, find->names[0], info);
    find->next = 1;
    return (FindHandle)(intptr_t)find;
}

int PlainFindNext(FindHandle handle, FileFindInfo* info)
{
    // Handles 0 and -1 are rejected. Any other value is taken as a PlainFind pointer.
    if (handle == -1 || handle == 0) return -1;
    PlainFind* find = (PlainFind*)handle;
    // Once the names are used up, info is left untouched.
    if (find->next >= find->names.size()) return -1;
    FillInfo(find, find->names[find->next], info);
    ++find->next;
    return 0;
}

int PlainFindClose(FindHandle handle)
{
    if (handle == -1 || handle == 0) return -1;
    delete (PlainFind*)handle;
    return 0;
}
