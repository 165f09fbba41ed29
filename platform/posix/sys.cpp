// Operating-system services: local time, sleeping, string length, the crash-proof
// replacement of a whole file and the clearing of what killed replacements left.
#include "platform/sys.h"

#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static void ToDateTime(const struct tm& local, DateTimeRecord* out)
{
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
}

int GetLocalDateTime(DateTimeRecord* out)
{
    if (!out) return -1;
    time_t now = time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local)) return -1;
    ToDateTime(local, out);
    return 0;
}

void FileTimeToDateTime(int64_t unixSeconds, DateTimeRecord* out)
{
    if (!out) return;
    time_t when = (time_t)unixSeconds;
    struct tm local;
    if (!localtime_r(&when, &local)) {
        memset(out, 0, sizeof *out);
        return;
    }
    ToDateTime(local, out);
}

void SysSleep(int milliseconds)
{
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    struct timespec wait = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

int SysStringLength(const char* text)
{
    return text ? (int)strlen(text) : 0;
}

static int WriteAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return -1;
        data += written;
        size -= (size_t)written;
    }
    return 0;
}

// The folder and the name of the file a Windows path names, as the replacement sees them.
static int SplitTarget(const char* path, char (&target)[PATH_MAX], char (&folder)[PATH_MAX], const char** name)
{
    if (!path || MapWindowsPath(path, target, sizeof target) != 0) return -1;
    const char* slash = strrchr(target, '/');
    *name = slash ? slash + 1 : target;
    if (!**name) return -1;
    if (!slash) strcpy(folder, ".");
    else if (slash == target) strcpy(folder, "/");
    else {
        memcpy(folder, target, (size_t)(slash - target));
        folder[slash - target] = '\0';
    }
    return 0;
}

// A writer's temporary file is ".<name>.<pid>.<n>" beside the file it replaces, with both numbers
// written in decimal as the writer writes them (no sign, no leading zero).
static int FormatTemporaryName(char* out, size_t size, const char* folder, const char* name, long pid, unsigned n)
{
    int length = snprintf(out, size, "%s/.%s.%ld.%u", folder, name, pid, n);
    return length >= 0 && (size_t)length < size ? 0 : -1;
}

// The decimal number that starts at text, up to limit, as the writer formats it; the end of its digits, or null.
static const char* ParseDecimal(const char* text, unsigned long long limit, unsigned long long* value)
{
    if (*text < '0' || *text > '9' || (text[0] == '0' && text[1] >= '0' && text[1] <= '9')) return nullptr;
    unsigned long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (unsigned)(*text - '0');
        if (v > limit) return nullptr;
    }
    *value = v;
    return text;
}

// The writer's process id when entry is exactly a temporary file name of `name`, else 0.
static long TemporaryWriter(const char* entry, const char* name)
{
    size_t nameLength = strlen(name);
    if (entry[0] != '.' || strncmp(entry + 1, name, nameLength) != 0 || entry[1 + nameLength] != '.') return 0;
    unsigned long long pid = 0, n = 0;
    const char* rest = ParseDecimal(entry + 2 + nameLength, INT_MAX, &pid);
    if (!rest || *rest != '.' || !(rest = ParseDecimal(rest + 1, UINT_MAX, &n)) || *rest) return 0;
    return (long)pid;
}

int SysReplaceFileAtomically(const char* path, const void* data, size_t size)
{
    char target[PATH_MAX], folder[PATH_MAX];
    const char* name;
    if ((!data && size > 0) || SplitTarget(path, target, folder, &name) != 0) return -1;
    // A file the player made read-only is not replaced.
    if (access(target, F_OK) == 0 && access(target, W_OK) != 0) return -1;
    // The temporary file lies beside the target, so the rename never crosses a file system.
    // A create with 0666 lets the umask decide the permissions, as a plain create would.
    static unsigned counter;
    char temporary[PATH_MAX];
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        if (FormatTemporaryName(temporary, sizeof temporary, folder, name, (long)getpid(),
                                __atomic_fetch_add(&counter, 1u, __ATOMIC_RELAXED)) != 0)
            return -1;
        fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;
    // A file that is replaced keeps its permissions.
    struct stat old;
    bool ok = stat(target, &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, (const unsigned char*)data, size) == 0 && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (!ok || rename(temporary, target) != 0) {
        unlink(temporary);
        return -1;
    }
    // The rename is done: the new file is in place even if the folder cannot be flushed.
    int dirFd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return 0;
}

int SysRemoveStaleTemporaries(const char* path)
{
    char target[PATH_MAX], folder[PATH_MAX];
    const char* name;
    if (SplitTarget(path, target, folder, &name) != 0) return 0;
    DIR* dir = opendir(folder);
    if (!dir) return 0;
    int removed = 0;
    while (struct dirent* entry = readdir(dir)) {
        long pid = TemporaryWriter(entry->d_name, name);
        // Only a writer that no longer exists has stopped for good. A live process keeps its file,
        // whatever it runs: another copy of the game may be writing, and a reused id errs on the
        // safe side. Our own id is alive by that rule too.
        if (pid <= 0 || pid == (long)getpid() || kill((pid_t)pid, 0) == 0 || errno != ESRCH) continue;
        char temporary[PATH_MAX];
        struct stat info;
        if (snprintf(temporary, sizeof temporary, "%s/%s", folder, entry->d_name) >= (int)sizeof temporary) continue;
        if (lstat(temporary, &info) == 0 && S_ISREG(info.st_mode) && unlink(temporary) == 0) removed++;
    }
    closedir(dir);
    return removed;
}
