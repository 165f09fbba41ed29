// makemusic OUTDIR: renders the game's music loops and its sound effect and writes them
// as MP3 files into OUTDIR. Same bytes on every run.
#include <stdio.h>
#include <time.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "mp3.h"
#include "synth.h"
#include "tracks.h"

namespace {

bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::string temporary = path + ".tmp";
    FILE* f = fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fclose(f) == 0 && ok;
    if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) remove(temporary.c_str());
    return ok;
}

double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: makemusic OUTDIR\n");
        return 2;
    }
    std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        fprintf(stderr, "makemusic: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    InitSynth();
    // Two workers take the tracks in turn; each track is rendered on its own, so the
    // bytes do not depend on which worker made them.
    struct Result {
        std::vector<unsigned char> mp3;
        double seconds, renderTime, encodeTime;
        bool ok;
    };
    std::vector<Result> results(TRACK_COUNT);
    std::atomic<int> next(0);
    auto work = [&]() {
        for (int i; (i = next++) < TRACK_COUNT;) {
            Result& r = results[i];
            double start = Now();
            std::vector<int16_t> pcm = TRACKS[i].render();
            double rendered = Now();
            r.ok = EncodeMp3(pcm, SAMPLE_RATE, r.mp3);
            r.seconds = pcm.size() / 2.0 / SAMPLE_RATE;
            r.renderTime = rendered - start;
            r.encodeTime = Now() - rendered;
        }
    };
    std::thread helper(work);
    work();
    helper.join();

    for (int i = 0; i < TRACK_COUNT; i++) {
        const TrackInfo& track = TRACKS[i];
        const Result& r = results[i];
        std::string path = folder + "/" + track.fileName;
        if (!r.ok) return 1;
        if (!WriteFileAtomically(path, r.mp3)) {
            fprintf(stderr, "makemusic: cannot write %s\n", path.c_str());
            return 1;
        }
        printf("%-16s %-20s %6.2f s  %4zu KiB  render %.2f s, encode %.2f s\n", track.fileName, track.mood,
               r.seconds, r.mp3.size() / 1024, r.renderTime, r.encodeTime);
    }
    return 0;
}
