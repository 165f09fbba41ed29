// LoadAssetGroup(1) at the end of the boot screen: its wall time against the sum of the single
// decode times of the same files, one after another on one thread. Needs the built data folder.
#include "../game/state.h"
#include "../assets/asset_loader.h"
#include "../platform/draw.h"
#include "../platform/file.h"
#include "../platform/sound.h"
#include "../platform/testdrive.h"
#include "../platform/window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

typedef std::chrono::steady_clock Clock;

// CPU time of the whole process (every thread), user and system.
double CpuSeconds()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void StartPlatform()
{
    TestDriveEnable(1);
    InitLibrary();
    SetArchiveKeyString("plimet");
    SetArchiveExtension("vlk");
}

void LoaderBench(benchmark::State& state)
{
    struct stat st;
    if (chdir(NERISA_RUN_DIR) != 0 || stat("02dat/cg_title.png", &st) != 0) {
        state.SkipWithError("the data folder has not been built");
        return;
    }
    double batchTotal = 0, sequentialTotal = 0, pictureSum = 0, soundSum = 0, batchCpu = 0, sequentialCpu = 0;
    int pictures = 0, sounds = 0;
    for (auto _ : state) {
        // A fresh platform each time, so that the sounds are decoded again too.
        ResetAssetHandles();
        StartPlatform();
        TraceEnable(1);
        double cpuStart = CpuSeconds();
        Clock::time_point start = Clock::now();
        LoadAssetGroup(ASSET_GROUP_MAIN);
        double batch = Seconds(start);
        batchCpu += CpuSeconds() - cpuStart;
        std::vector<std::string> picturePaths, soundPaths;
        for (int i = 0; i < TraceCount(); i++) {
            const TraceEntry* e = TraceAt(i);
            if (e->kind == TRACE_LOAD_IMAGE)
                picturePaths.push_back(e->text);
            else if (e->kind == TRACE_LOAD_SOUND)
                soundPaths.push_back(e->text);
        }
        TraceEnable(0);
        EndLibrary();

        StartPlatform();
        double picturesOnly = 0, soundsOnly = 0;
        cpuStart = CpuSeconds();
        // The pictures stay alive as in the real load, so both pay for the same fresh memory.
        for (const std::string& path : picturePaths) {
            start = Clock::now();
            LoadImageFile(path.c_str(), 0);
            picturesOnly += Seconds(start);
        }
        for (const std::string& path : soundPaths) {
            start = Clock::now();
            LoadSoundFile(path.c_str(), 3, -1);
            soundsOnly += Seconds(start);
        }
        double sequential = picturesOnly + soundsOnly;
        sequentialCpu += CpuSeconds() - cpuStart;
        pictureSum += picturesOnly;
        soundSum += soundsOnly;
        EndLibrary();

        state.SetIterationTime(batch);
        batchTotal += batch;
        sequentialTotal += sequential;
        pictures = (int)picturePaths.size();
        sounds = (int)soundPaths.size();
    }
    const double n = (double)state.iterations();
    state.counters["pictures"] = pictures;
    state.counters["sounds"] = sounds;
    state.counters["group1_ms"] = batchTotal / n * 1000.0;
    state.counters["single_sum_ms"] = sequentialTotal / n * 1000.0;
    state.counters["picture_sum_ms"] = pictureSum / n * 1000.0;
    state.counters["sound_sum_ms"] = soundSum / n * 1000.0;
    state.counters["group1_cpu_ms"] = batchCpu / n * 1000.0;
    state.counters["single_cpu_ms"] = sequentialCpu / n * 1000.0;
    state.counters["ratio"] = sequentialTotal > 0 ? batchTotal / sequentialTotal : 0;
}

}  // namespace

BENCHMARK(LoaderBench)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
