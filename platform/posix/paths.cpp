// The Windows view of the POSIX file system: one drive "C:\" for the root, backslashes,
// and names that resolve whatever their ASCII letter case.
#include "platform/sys.h"

#include <dirent.h>
#include <limits.h>
#include <mutex>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { MAX_COMPONENTS = PATH_MAX / 2 };

static bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// ASCII letters match in either case; a double-byte character matches only itself.
static bool NamesMatchIgnoringCase(const char* a, const char* b, size_t lengthA)
{
    size_t i = 0;
    for (; i < lengthA; ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (y == 0) return false;
        if (IsSjisLeadByte(x)) {
            if (x != y || i + 1 >= lengthA || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = (unsigned char)(y - 'A' + 'a');
        if (x != y) return false;
    }
    return b[i] == 0;
}

static bool Exists(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0;
}

// Looks in folder for the entry that matches name ignoring case; the smallest such name wins,
// so the answer does not depend on the order of the folder.
static bool FindEntryIgnoringCase(const char* folder, const char* name, size_t length, char* found, size_t size)
{
    DIR* dir = opendir(folder[0] ? folder : ".");
    if (!dir) return false;
    bool any = false;
    while (struct dirent* entry = readdir(dir)) {
        if (!NamesMatchIgnoringCase(name, entry->d_name, length)) continue;
        if (strlen(entry->d_name) >= size) continue;
        if (!any || strcmp(entry->d_name, found) < 0) {
            strcpy(found, entry->d_name);
            any = true;
        }
    }
    closedir(dir);
    return any;
}

int MapWindowsPath(const char* windowsPath, char* posixPath, size_t size)
{
    if (!windowsPath || !posixPath || size == 0) return -1;
    posixPath[0] = '\0';
    const char* p = windowsPath;
    bool absolute = false;

    // A network path names no folder of this machine.
    if (IsSeparator(p[0]) && IsSeparator(p[1])) return -1;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
        // "C:\x" is the root; "C:x" is relative to the current folder of the one drive.
        p += 2;
        if (IsSeparator(*p)) absolute = true;
    } else if (IsSeparator(*p)) {
        absolute = true;
    }

    // Components, with "." and ".." applied by name as Windows does.
    const char* start[MAX_COMPONENTS];
    size_t length[MAX_COMPONENTS];
    int count = 0;
    while (*p) {
        while (IsSeparator(*p)) ++p;
        if (!*p) break;
        const char* begin = p;
        while (*p && !IsSeparator(*p)) {
            if (IsSjisLeadByte((unsigned char)*p) && p[1]) p += 2;
            else ++p;
        }
        size_t n = (size_t)(p - begin);
        if (n == 1 && begin[0] == '.') continue;
        if (n == 2 && begin[0] == '.' && begin[1] == '.') {
            bool canPop = count > 0 && !(length[count - 1] == 2 && start[count - 1][0] == '.' && start[count - 1][1] == '.');
            if (canPop) {
                --count;
                continue;
            }
            if (absolute) continue;  // ".." at the root stays at the root
        }
        if (count == MAX_COMPONENTS) return -1;
        start[count] = begin;
        length[count] = n;
        ++count;
    }

    // The exact spelling first: most paths exist as written.
    char out[PATH_MAX];
    size_t used = 0;
    if (absolute) out[used++] = '/';
    for (int i = 0; i < count; ++i) {
        if (used + length[i] + 2 > sizeof out) return -1;
        if (i > 0) out[used++] = '/';
        memcpy(out + used, start[i], length[i]);
        used += length[i];
    }
    out[used] = '\0';
    if (used == 0) strcpy(out, ".");

    if (count > 0 && !Exists(out)) {
        // Walk the components, replacing each that is missing by its case-insensitive match.
        used = 0;
        if (absolute) out[used++] = '/';
        out[used] = '\0';
        bool missing = false;
        for (int i = 0; i < count; ++i) {
            size_t folderLength = used;
            if (i > 0) out[used++] = '/';
            if (used + length[i] + 1 > sizeof out) return -1;
            memcpy(out + used, start[i], length[i]);
            out[used + length[i]] = '\0';
            bool dots = (length[i] == 2 && start[i][0] == '.' && start[i][1] == '.');
            if (!missing && !dots && !Exists(out)) {
                char folder[PATH_MAX];
                memcpy(folder, out, folderLength);
                folder[folderLength] = '\0';
                if (folderLength == 0 && absolute) strcpy(folder, "/");
                char found[NAME_MAX + 1];
                if (FindEntryIgnoringCase(folder, start[i], length[i], found, sizeof found)) {
                    size_t n = strlen(found);
                    if (used + n + 1 > sizeof out) return -1;
                    memcpy(out + used, found, n + 1);
                    used += n;
                    continue;
                }
                // Nothing below a missing folder can exist: keep the rest as written.
                missing = true;
            }
            used += length[i];
        }
    }

    size_t total = strlen(out);
    if (total + 1 > size) return -1;
    memcpy(posixPath, out, total + 1);
    return 0;
}

// The current folder as tests want it reported; empty = the real one.
static std::mutex overrideLock;
static char overrideDir[PATH_MAX];

void SysOverrideCurrentDir(const char* windowsPath)
{
    std::lock_guard<std::mutex> hold(overrideLock);
    if (!windowsPath) overrideDir[0] = '\0';
    else snprintf(overrideDir, sizeof overrideDir, "%s", windowsPath);
}

int SysGetCurrentDir(int bufferSize, char* buffer)
{
    if (!buffer || bufferSize <= 0) return 0;
    char windowsForm[PATH_MAX + 3];
    {
        std::lock_guard<std::mutex> hold(overrideLock);
        if (overrideDir[0]) strcpy(windowsForm, overrideDir);
        else windowsForm[0] = '\0';
    }
    if (!windowsForm[0]) {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd) || cwd[0] != '/') {
            buffer[0] = '\0';
            return 0;
        }
        strcpy(windowsForm, "C:");
        size_t n = 2;
        for (const char* c = cwd; *c; ++c) windowsForm[n++] = *c == '/' ? '\\' : *c;
        windowsForm[n] = '\0';
    }
    int length = (int)strlen(windowsForm);
    if (length + 1 > bufferSize) {
        buffer[0] = '\0';
        return 0;
    }
    memcpy(buffer, windowsForm, (size_t)length + 1);
    return length;
}

int SysSetCurrentDir(const char* windowsPath)
{
    char path[PATH_MAX];
    if (MapWindowsPath(windowsPath, path, sizeof path) != 0) return 0;
    return chdir(path) == 0 ? 1 : 0;
}

int PlainSetCurrentDir(const char* path)
{
    return SysSetCurrentDir(path) ? 0 : -1;
}

int PlainGetCurrentDir(char* buffer)
{
    return SysGetCurrentDir(MAX_PATH, buffer) > 0 ? 0 : -1;
}
