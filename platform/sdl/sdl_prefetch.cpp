// Loading pictures and sounds from files, with decodes made ahead or kept: a prefetch reads a file
// on the game's thread and a worker decodes it; a released picture may keep its pixels. Every load
// still reads its files on the game's thread, in order, and takes a kept decode only for bytes
// identical to those it came from (digest and length); the handles are made in the order of the
// paths, on the game's thread, as the one-by-one loads would make them.
#include <malloc.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <xxhash.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>
#include "../file.h"
#include "../prefetch.h"
#include "../sound.h"
#include "sdl_internal.h"

namespace {

enum { KIND_PICTURE = 0, KIND_SOUND = 1 };
enum { MAX_WORKERS = 4 };
enum { WORK_QUEUED, WORK_DECODING, WORK_READY, WORK_FAILED };

// One file to decode: its bytes until a worker has decoded them, then the picture or the PCM.
// Kept decodes (prefetched, or pixels of a released picture) wait for a load of the same bytes;
// a load's own work is for bytes that matched no kept decode.
struct DecodeWork {
    int kind;
    SourceDigest source;
    int state;
    int taken;  // a load has claimed this kept decode
    int prefetched;  // made by a prefetch, whose read of path can stand for a load's
    char path[MAX_PATH];
    uint8_t* data;
    size_t size;
    Picture picture;
    int16_t* pcm;
    uint32_t frames;
};

// One file of a batch load: its own work, or the kept decode it claimed.
struct LoadJob {
    DecodeWork work;
    DecodeWork* claimed;
};

std::mutex lock;
std::condition_variable workReady;  // a queue has work, or the workers are to end
std::condition_variable workDone;   // a decode has finished
std::list<DecodeWork> kept;
std::deque<DecodeWork*> prefetchQueue;  // kept decodes not yet started; sounds first, the longest work
std::deque<DecodeWork*> loadQueue;      // the loads' own work
std::vector<std::thread> workers;
void EndWorkers();
// A program that ends without ending the platform (exit from anywhere) must not destroy running
// workers: that terminates it. Declared after the lock and the conditions, so they outlive it.
struct WorkersAtExit {
    ~WorkersAtExit() { EndWorkers(); }
} workersAtExit;
bool workersEnd;
// Gives freed memory back after a discard, beside the frame that loaded; joined at the latest when
// the program ends.
struct Trimmer {
    std::thread thread;
    void Join()
    {
        if (thread.joinable()) thread.join();
    }
    ~Trimmer() { Join(); }
} trimmer;
std::atomic<int> decodeCount(0);
// The block the loads read into, kept until the kept decodes are discarded: a fresh block costs a
// page fault per page, which on some machines is more than the read itself. Game's thread only.
uint8_t* readBlock;
size_t readBlockCapacity;

int WorkerCount()
{
    int cores = UsableCores();
    return cores > MAX_WORKERS ? MAX_WORKERS : cores;
}

bool Finished(const DecodeWork& w) { return w.state == WORK_READY || w.state == WORK_FAILED; }

// Decodes a work's bytes outside the lock, frees them, and publishes the result.
void RunWork(DecodeWork* w)
{
    Picture picture;
    memset(&picture, 0, sizeof picture);
    int16_t* pcm = nullptr;
    uint32_t frames = 0;
    decodeCount++;
    int ok = w->kind == KIND_PICTURE ? DecodePicture(w->data, w->size, &picture) == 0
                                     : DecodeSound(w->data, w->size, &pcm, &frames) == 0;
    free(w->data);
    picture.source = w->source;
    std::lock_guard<std::mutex> hold(lock);
    w->data = nullptr;
    w->picture = picture;
    w->pcm = pcm;
    w->frames = frames;
    w->state = ok ? WORK_READY : WORK_FAILED;
    workDone.notify_all();
}

// Takes the next work: prefetches first, so that a load never waits for a decode that no thread
// has started. Held lock; false when there is none.
bool RunNextWork(std::unique_lock<std::mutex>& hold)
{
    std::deque<DecodeWork*>* queue = !prefetchQueue.empty() ? &prefetchQueue : &loadQueue;
    if (queue->empty()) return false;
    DecodeWork* w = queue->front();
    queue->pop_front();
    w->state = WORK_DECODING;
    hold.unlock();
    RunWork(w);
    hold.lock();
    return true;
}

void WorkerLoop()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        if (RunNextWork(hold)) continue;
        if (workersEnd) return;
        workReady.wait(hold);
    }
}

void StartWorkers()
{
    if (!workers.empty()) return;
    workersEnd = false;
    int n = WorkerCount();
    for (int i = 0; i < n; i++) workers.emplace_back(WorkerLoop);
}

void EndWorkers()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        workersEnd = true;
    }
    workReady.notify_all();
    for (auto& t : workers) t.join();
    workers.clear();
    workersEnd = false;
}

void Queue(std::deque<DecodeWork*>& queue, DecodeWork* w, bool first)
{
    StartWorkers();
    {
        std::lock_guard<std::mutex> hold(lock);
        if (first)
            queue.push_front(w);
        else
            queue.push_back(w);
    }
    workReady.notify_one();
}

// The oldest prefetch of this path that no load has claimed yet (a failed read included), claimed
// for the caller; or null.
DecodeWork* ClaimPrefetched(int kind, const char* path)
{
    std::lock_guard<std::mutex> hold(lock);
    for (DecodeWork& k : kept)
        if (!k.taken && k.prefetched && k.kind == kind && strcmp(k.path, path) == 0) {
            k.taken = 1;
            return &k;
        }
    return nullptr;
}

// A kept decode of these bytes that no load has claimed yet, claimed for the caller; or null.
DecodeWork* ClaimKept(int kind, const SourceDigest& source)
{
    std::lock_guard<std::mutex> hold(lock);
    for (DecodeWork& k : kept)
        if (!k.taken && k.kind == kind && SameSource(k.source, source)) {
            k.taken = 1;
            return &k;
        }
    return nullptr;
}

// Waits for a claimed kept decode to finish (this thread helps with the queues meanwhile), moves
// its result into out and forgets it. Held lock.
void TakeKept(std::unique_lock<std::mutex>& hold, DecodeWork* k, DecodeWork* out)
{
    while (!Finished(*k))
        if (!RunNextWork(hold)) workDone.wait(hold);
    out->state = k->state;
    out->picture = k->picture;
    out->pcm = k->pcm;
    out->frames = k->frames;
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (&*it == k) {
            kept.erase(it);
            break;
        }
}

// Adds a kept decode, as given, to the list.
DecodeWork* Keep(const DecodeWork& work)
{
    std::lock_guard<std::mutex> hold(lock);
    kept.push_back(work);
    return &kept.back();
}

int Prefetch(int kind, const char* path)
{
    if (!PlatformStarted() || !path || strlen(path) >= MAX_PATH) return -1;
    DecodeWork w;
    memset(&w, 0, sizeof w);
    w.kind = kind;
    w.prefetched = 1;
    strcpy(w.path, path);
    uint8_t* data;
    size_t size;
    if (ReadWholeFile(path, &data, &size) != 0) {
        // The failed read stands for the load's too: the file gives -1 as it would have then.
        w.state = WORK_FAILED;
        Keep(w);
        return -1;
    }
    DigestBytes(data, size, &w.source);
    w.state = WORK_QUEUED;
    w.data = data;
    w.size = size;
    Queue(prefetchQueue, Keep(w), kind == KIND_SOUND);
    return 0;
}

// Reads the files in order on this thread into one reused block, claims the kept decodes of
// identical bytes, has the rest decoded by the workers (this thread helps once its reads are done),
// and returns when every job has its result. With takePrefetched, a file whose prefetch no load
// has taken yet is not read again: the prefetch's read was this load's.
void RunBatch(int kind, const char* const* paths, int count, std::vector<LoadJob>& jobs, bool takePrefetched)
{
    jobs.assign((size_t)count, LoadJob());
    for (auto& j : jobs) memset(&j, 0, sizeof j);
    for (int i = 0; i < count; i++) {
        DecodeWork& w = jobs[(size_t)i].work;
        w.kind = kind;
        w.state = WORK_FAILED;
        if (takePrefetched && paths[i]) {
            jobs[(size_t)i].claimed = ClaimPrefetched(kind, paths[i]);
            if (jobs[(size_t)i].claimed) {
                w.source = jobs[(size_t)i].claimed->source;
                continue;
            }
        }
        size_t size;
        if (!paths[i] || ReadWholeFileInto(paths[i], &readBlock, &readBlockCapacity, &size) != 0) continue;
        DigestBytes(readBlock, size, &w.source);
        jobs[(size_t)i].claimed = ClaimKept(kind, w.source);
        if (jobs[(size_t)i].claimed) continue;
        w.data = (uint8_t*)malloc(size > 0 ? size : 1);
        if (!w.data) continue;
        memcpy(w.data, readBlock, size);
        w.size = size;
        w.state = WORK_QUEUED;
        Queue(loadQueue, &w, false);
    }
    std::unique_lock<std::mutex> hold(lock);
    for (LoadJob& j : jobs) {
        if (j.claimed) {
            TakeKept(hold, j.claimed, &j.work);
            j.work.picture.source = j.work.source;
            j.claimed = nullptr;
        }
        while (!Finished(j.work))
            if (!RunNextWork(hold)) workDone.wait(hold);
    }
}

}  // namespace

int UsableCores()
{
    cpu_set_t cpus;
    int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return cores < 1 ? 1 : cores;
}

void DigestBytes(const uint8_t* data, size_t size, SourceDigest* out)
{
    XXH128_hash_t h = XXH3_128bits(data, size);
    out->hash[0] = h.low64;
    out->hash[1] = h.high64;
    out->size = size;
    out->valid = 1;
}

int SameSource(const SourceDigest& a, const SourceDigest& b)
{
    return a.valid && b.valid && a.size == b.size && a.hash[0] == b.hash[0] && a.hash[1] == b.hash[1];
}

ImageHandle LoadImageFile(const char* path, int flags)
{
    ImageHandle result = -1;
    if (PlatformStarted()) {
        std::vector<LoadJob> job;
        RunBatch(KIND_PICTURE, &path, 1, job, false);
        if (job[0].work.state == WORK_READY) result = AdoptPicture(job[0].work.picture);
    }
    TraceImageLoad(path, flags, result);
    return result;
}

static int LoadImages(const char* const* paths, int count, ImageHandle* out, bool takePrefetched)
{
    if (count <= 0 || !paths || !out) return count == 0 ? 0 : -1;
    if (!PlatformStarted()) {
        for (int i = 0; i < count; i++) {
            out[i] = -1;
            TraceImageLoad(paths[i], 0, -1);
        }
        return -1;
    }
    std::vector<LoadJob> jobs;
    RunBatch(KIND_PICTURE, paths, count, jobs, takePrefetched);
    int result = 0;
    for (int i = 0; i < count; i++) {
        LoadJob& job = jobs[(size_t)i];
        out[i] = job.work.state == WORK_READY ? AdoptPicture(job.work.picture) : -1;
        if (out[i] < 0) result = -1;
        TraceImageLoad(paths[i], 0, out[i]);
    }
    return result;
}

static int LoadSounds(const char* const* paths, int count, int bufferCount, SoundHandle* out, bool takePrefetched)
{
    if (count <= 0 || !paths || !out) return count == 0 ? 0 : -1;
    if (!PlatformStarted()) {
        for (int i = 0; i < count; i++) {
            out[i] = -1;
            TraceSoundLoad(paths[i], bufferCount, -1, -1);
        }
        return -1;
    }
    std::vector<LoadJob> jobs;
    RunBatch(KIND_SOUND, paths, count, jobs, takePrefetched);
    int result = 0;
    for (int i = 0; i < count; i++) {
        LoadJob& job = jobs[(size_t)i];
        out[i] = job.work.state == WORK_READY ? AdoptDecodedSound(job.work.pcm, job.work.frames, bufferCount) : -1;
        if (out[i] < 0) result = -1;
        TraceSoundLoad(paths[i], bufferCount, -1, out[i]);
    }
    return result;
}

int LoadImageFilesBatch(const char* const* paths, int count, ImageHandle* out)
{
    return LoadImages(paths, count, out, false);
}

int LoadSoundFilesBatch(const char* const* paths, int count, int bufferCount, SoundHandle* out)
{
    return LoadSounds(paths, count, bufferCount, out, false);
}

int LoadPrefetchedImageFiles(const char* const* paths, int count, ImageHandle* out)
{
    return LoadImages(paths, count, out, true);
}

int LoadPrefetchedSoundFiles(const char* const* paths, int count, int bufferCount, SoundHandle* out)
{
    return LoadSounds(paths, count, bufferCount, out, true);
}

int PrefetchImageFile(const char* path) { return Prefetch(KIND_PICTURE, path); }

int PrefetchSoundFile(const char* path) { return Prefetch(KIND_SOUND, path); }

int ReleaseImageKeepPixels(ImageHandle image)
{
    Picture p;
    if (DetachPicture(image, &p) != 0) return -1;
    if (!p.source.valid) {
        FreePictureData(&p);
        return 0;
    }
    DecodeWork w;
    memset(&w, 0, sizeof w);
    w.kind = KIND_PICTURE;
    w.source = p.source;
    w.state = WORK_READY;
    w.picture = p;
    Keep(w);
    return 0;
}

int DiscardKeptDecodes()
{
    std::unique_lock<std::mutex> hold(lock);
    // Prefetches no worker has started are dropped unread; running ones are waited for.
    for (DecodeWork* k : prefetchQueue) {
        free(k->data);
        k->data = nullptr;
        k->state = WORK_FAILED;
    }
    prefetchQueue.clear();
    workDone.wait(hold, [] {
        for (const DecodeWork& k : kept)
            if (!Finished(k)) return false;
        return true;
    });
    for (DecodeWork& k : kept) {
        FreePictureData(&k.picture);
        free(k.pcm);
    }
    kept.clear();
    hold.unlock();
    EndWorkers();
    free(readBlock);
    readBlock = nullptr;
    readBlockCapacity = 0;
    // The freed pixels, file bytes and decoder buffers go back to the system. That takes tens of
    // milliseconds after the boot's load on some machines, so it runs beside the game.
    trimmer.Join();
    trimmer.thread = std::thread([] { malloc_trim(0); });
    return 0;
}

int GetKeptDecodeCount()
{
    std::lock_guard<std::mutex> hold(lock);
    int n = 0;
    for (const DecodeWork& k : kept) n += !k.taken;
    return n;
}

int GetDecodeCount() { return decodeCount.load(); }

void DecodeCacheStart()
{
    DecodeCacheShutdown();
    decodeCount = 0;
}

void DecodeCacheShutdown()
{
    DiscardKeptDecodes();
    trimmer.Join();
}
