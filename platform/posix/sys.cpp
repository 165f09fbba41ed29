// Operating-system services: local time, sleeping, string length and the crash-proof
// replacement of a whole file.
#include "platform/sys.h"

#include <errno.h>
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

int SysReplaceFileAtomically(const char* path, const void* data, size_t size)
{
    char target[PATH_MAX];
    if (!path || (!data && size > 0) || MapWindowsPath(path, target, sizeof target) != 0) return -1;

    // The temporary file lies beside the target, so the rename never crosses a file system.
    char folder[PATH_MAX];
    const char* slash = strrchr(target, '/');
    const char* name = slash ? slash + 1 : target;
    if (!*name) return -1;
    if (!slash) strcpy(folder, ".");
    else if (slash == target) strcpy(folder, "/");
    else {
        memcpy(folder, target, (size_t)(slash - target));
        folder[slash - target] = '\0';
    }
    // A file the player made read-only is not replaced.
    if (access(target, F_OK) == 0 && access(target, W_OK) != 0) return -1;
    // A create with 0666 lets the umask decide the permissions, as a plain create would.
    static unsigned counter;
    char temporary[PATH_MAX];
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        if (snprintf(temporary, sizeof temporary, "%s/.%s.%ld.%u", folder, name, (long)getpid(),
                     __atomic_fetch_add(&counter, 1u, __ATOMIC_RELAXED)) >= (int)sizeof temporary)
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
