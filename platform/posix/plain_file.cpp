// Plain files. A synchronous file is a buffered stdio stream. An asynchronous file has a
// reader thread of its own: a read hands its command to the thread and returns at once, and
// the bytes are in the caller's buffer once the file reports idle. Each command waits for the
// one before it, so commands complete in the order they were given.
//
// Tests and fuzzers may put one file held in memory in place of the disk (PlainFilesFromMemory):
// its files read the same bytes through the same paths, sync and async, and nothing else opens.
#include "platform/file.h"
#include "platform/sys.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <sched.h>
#include <new>
#include <stdio.h>
#include <string.h>
#include <stdint.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

struct PlainFile {
    int async = 0;
    FILE* stream = nullptr;          // synchronous files
    int fd = -1;                     // asynchronous files
    const uint8_t* memory = nullptr;  // a file in memory (PlainFilesFromMemory), sync or async
    int64_t position = 0;  // asynchronous and memory files: the logical position, moved when a command is given
    int64_t size = 0;      // asynchronous and memory files: the size, known from the open on
    int endFlag = 0;

    // The caller and the reader thread hand a command over through these flags alone; the
    // lock and the two signals serve only a side that has gone to sleep.
    std::thread reader;
    std::atomic<int> pending{0};      // 1 from the moment a read is given until its bytes are in place
    std::atomic<bool> posted{false};  // a command waits for the reader thread
    std::atomic<bool> quit{false};
    std::atomic<bool> readerSleeping{false};
    std::atomic<bool> callerSleeping{false};
    std::mutex lock;
    std::condition_variable wake, done;
    void* commandBuffer = nullptr;  // written only while nothing is pending
    size_t commandLength = 0;
    int64_t commandOffset = 0;
};

// How long either side watches for the other before it sleeps. A reader that reads in small
// pieces gives the next one within microseconds; catching it awake saves a wake-up of the
// thread each time, which costs more than reading a few kilobytes.
static const auto WATCH_TIME = std::chrono::microseconds(100);

static inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The one file that stands in for the disk while set, and the bytes it holds.
static struct {
    int on;
    char path[MAX_PATH];
    const uint8_t* bytes;
    size_t size;
} memoryFile;

// Backslash and slash are one separator; ASCII letters match in either case.
static bool SamePath(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x == '/') x = '\\';
        if (y == '/') y = '\\';
        if (x >= 'a' && x <= 'z') x = (unsigned char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = (unsigned char)(y - 'a' + 'A');
        if (x != y) return false;
        if (!x) return true;
    }
}

void PlainFilesFromMemory(const char* path, const void* bytes, size_t size)
{
    memoryFile.on = path != nullptr;
    snprintf(memoryFile.path, sizeof memoryFile.path, "%s", path ? path : "");
    memoryFile.bytes = (const uint8_t*)bytes;
    memoryFile.size = bytes ? size : 0;
}

int PlainFilesInMemory()
{
    return memoryFile.on;
}

static void ExecuteRead(PlainFile* file)
{
    unsigned char* target = (unsigned char*)file->commandBuffer;
    size_t left = file->commandLength;
    off_t offset = (off_t)file->commandOffset;
    if (file->memory) {
        // Checked against the size when the command was given.
        memcpy(target, file->memory + offset, left);
        return;
    }
    while (left > 0) {
        ssize_t got = pread(file->fd, target, left, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The file shrank after it was opened: the missing bytes read as zero.
            memset(target, 0, left);
            break;
        }
        target += got;
        left -= (size_t)got;
        offset += got;
    }
}

// The reader thread reads at explicit offsets, straight into the caller's buffer.
static void FileReaderThread(PlainFile* file)
{
    for (;;) {
        auto until = std::chrono::steady_clock::now() + WATCH_TIME;
        for (int i = 0; !file->posted.load(std::memory_order_acquire) && !file->quit.load(std::memory_order_relaxed); ++i) {
            if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) {
                std::unique_lock<std::mutex> hold(file->lock);
                file->readerSleeping.store(true);
                while (!file->posted.load() && !file->quit.load()) file->wake.wait(hold);
                file->readerSleeping.store(false);
                break;
            }
            Pause();
        }
        if (!file->posted.load(std::memory_order_acquire)) break;  // quit, with nothing queued
        ExecuteRead(file);
        file->posted.store(false, std::memory_order_relaxed);
        file->pending.store(0);
        if (file->callerSleeping.load()) {
            std::lock_guard<std::mutex> hold(file->lock);
            file->done.notify_all();
        }
    }
}

static void WakeReader(PlainFile* file)
{
    if (file->readerSleeping.load()) {
        std::lock_guard<std::mutex> hold(file->lock);
        file->wake.notify_one();
    }
}

static void WaitForPreviousCommand(PlainFile* file)
{
    if (file->pending.load(std::memory_order_acquire) == 0) return;
    auto until = std::chrono::steady_clock::now() + WATCH_TIME;
    while (std::chrono::steady_clock::now() < until) {
        if (file->pending.load(std::memory_order_acquire) == 0) return;
        sched_yield();
    }
    std::unique_lock<std::mutex> hold(file->lock);
    file->callerSleeping.store(true);
    while (file->pending.load() != 0) file->done.wait(hold);
    file->callerSleeping.store(false);
}

static PlainFile* OpenMemoryFile(int async)
{
    PlainFile* file = new (std::nothrow) PlainFile;
    if (!file) return nullptr;
    file->memory = memoryFile.bytes ? memoryFile.bytes : (const uint8_t*)"";
    file->size = (int64_t)memoryFile.size;
    if (!async) return file;
    file->async = 1;
    try {
        file->reader = std::thread(FileReaderThread, file);
    } catch (...) {
        delete file;
        return nullptr;
    }
    return file;
}

PlainFile* PlainFileOpen(const char* path, int useCache, int thirdFlag, int async)
{
    if (!path) return nullptr;
    if (memoryFile.on) return SamePath(path, memoryFile.path) ? OpenMemoryFile(async) : nullptr;
    char mapped[PATH_MAX];
    if (MapWindowsPath(path, mapped, sizeof mapped) != 0) return nullptr;

    int fd = open(mapped, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return nullptr;
    }

    PlainFile* file = new (std::nothrow) PlainFile;
    if (!file) {
        close(fd);
        return nullptr;
    }
    if (!async) {
        file->stream = fdopen(fd, "rb");
        if (!file->stream) {
            close(fd);
            delete file;
            return nullptr;
        }
        return file;
    }

    file->async = 1;
    file->fd = fd;
    file->size = (int64_t)info.st_size;
    try {
        file->reader = std::thread(FileReaderThread, file);
    } catch (...) {
        close(fd);
        delete file;
        return nullptr;
    }
    return file;
}

size_t PlainFileRead(void* buffer, size_t size, size_t count, PlainFile* file)
{
    if (!file || !buffer || size == 0 || count == 0) return 0;
    if (file->memory && !file->async) {
        // As fread: the bytes up to the end, whole items counted.
        size_t length;
        if (__builtin_mul_overflow(size, count, &length)) length = SIZE_MAX;
        uint64_t left = (uint64_t)(file->size > file->position ? file->size - file->position : 0);
        size_t n = (uint64_t)length < left ? length : (size_t)left;
        if (n > 0) memcpy(buffer, file->memory + file->position, n);
        file->position += (int64_t)n;
        if (n < length) file->endFlag = 1;
        return n / size;
    }
    if (!file->async) {
        size_t got = fread(buffer, size, count, file->stream);
        if (got < count) file->endFlag = 1;
        return got;
    }

    WaitForPreviousCommand(file);
    size_t length;
    if (__builtin_mul_overflow(size, count, &length) || file->position < 0 ||
        (uint64_t)length > (uint64_t)(file->size > file->position ? file->size - file->position : 0)) {
        // All or nothing: a read that does not fit before the end reads nothing.
        file->endFlag = 1;
        return 0;
    }
    file->commandBuffer = buffer;
    file->commandLength = length;
    file->commandOffset = file->position;
    file->pending.store(1, std::memory_order_relaxed);
    file->posted.store(true);
    WakeReader(file);
    file->position += (int64_t)length;
    return count;
}

int PlainFileSeek(PlainFile* file, int64_t offset, int origin)
{
    if (!file) return -1;
    if (!file->async && !file->memory) {
        int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
        if (fseeko(file->stream, (off_t)offset, whence) != 0) return -1;
        file->endFlag = 0;
        return 0;
    }
    // Reads carry their own offset, so a move only waits its turn and sets the position.
    WaitForPreviousCommand(file);
    int64_t base = origin == 1 ? file->position : origin == 2 ? file->size : 0;
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    file->position = target;
    file->endFlag = 0;
    return 0;
}

int64_t PlainFileTell(PlainFile* file)
{
    if (!file) return -1;
    if (!file->async && !file->memory) return (int64_t)ftello(file->stream);
    return file->position;
}

int PlainFileEof(PlainFile* file)
{
    if (!file) return -1;
    return file->endFlag ? -1 : 0;
}

int PlainFileIsIdle(PlainFile* file)
{
    if (!file) return 1;
    return file->pending.load(std::memory_order_acquire) == 0 ? 1 : 0;
}

int PlainFileClose(PlainFile* file)
{
    if (!file) return -1;
    int result = 0;
    if (file->async) {
        WaitForPreviousCommand(file);
        file->quit.store(true);
        WakeReader(file);
        file->reader.join();
        if (!file->memory && close(file->fd) != 0) result = -1;
    } else if (file->stream && fclose(file->stream) != 0) {
        result = -1;
    }
    delete file;
    return result;
}
