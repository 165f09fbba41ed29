// Loading several sounds at once: the files are read in order on the calling thread (the file
// layer belongs to the game's thread), decoded to PCM on worker threads, and the handles are
// made in the order of the paths, as LoadSoundFile would make them one by one.
#include <stdlib.h>
#include <atomic>
#include <thread>
#include <vector>
#include "sdl_internal.h"

namespace {
struct SoundJob {
    uint8_t* data;
    size_t size;
    int readOk;
    int16_t* pcm;
    uint32_t frames;
    int decodeOk;
};

void DecodeSoundJobs(std::vector<SoundJob>* jobs, std::atomic<int>* next)
{
    for (;;) {
        int i = next->fetch_add(1);
        if (i >= (int)jobs->size()) return;
        SoundJob& job = (*jobs)[(size_t)i];
        if (job.readOk) job.decodeOk = DecodeSound(job.data, job.size, &job.pcm, &job.frames) == 0;
        free(job.data);
        job.data = nullptr;
    }
}

void TraceSoundLoad(const char* path, int bufferCount, SoundHandle result)
{
    if (TraceEntry* e = TraceBegin(TRACE_LOAD_SOUND)) {
        e->args[0] = bufferCount;
        e->args[1] = -1;
        e->result = result;
        TraceSetText(e, path);
    }
}
}  // namespace

int LoadSoundFilesBatch(const char* const* paths, int count, int bufferCount, SoundHandle* out)
{
    if (count <= 0 || !paths || !out) return count == 0 ? 0 : -1;
    if (!PlatformStarted()) {
        for (int i = 0; i < count; i++) {
            out[i] = -1;
            TraceSoundLoad(paths[i], bufferCount, -1);
        }
        return -1;
    }
    std::vector<SoundJob> jobs((size_t)count, SoundJob{nullptr, 0, 0, nullptr, 0, 0});
    for (int i = 0; i < count; i++) {
        SoundJob& job = jobs[(size_t)i];
        job.readOk = paths[i] && ReadWholeFile(paths[i], &job.data, &job.size) == 0;
    }
    std::atomic<int> next(0);
    unsigned cores = std::thread::hardware_concurrency();
    int workerCount = cores < 2 ? 0 : (cores > 4 ? 3 : (int)cores - 1);
    if (workerCount > count - 1) workerCount = count - 1;
    std::vector<std::thread> workers;
    for (int i = 0; i < workerCount; i++) workers.emplace_back(DecodeSoundJobs, &jobs, &next);
    DecodeSoundJobs(&jobs, &next);
    for (auto& t : workers) t.join();
    int result = 0;
    for (int i = 0; i < count; i++) {
        SoundJob& job = jobs[(size_t)i];
        out[i] = job.decodeOk ? CreateSoundFromPcm(job.pcm, job.frames, bufferCount) : -1;
        free(job.pcm);
        if (out[i] < 0) result = -1;
        TraceSoundLoad(paths[i], bufferCount, out[i]);
    }
    return result;
}
