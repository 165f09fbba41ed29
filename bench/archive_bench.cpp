// The archive reader's speed: reading every file of 02dat.vlk through the file table against
// reading the plain 02dat folder, unscrambling, and decoding compressed entries beside memcpy.
// Uses the built data folder and archive when they exist, else a generated folder of the same kind.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "tools/vlkpack/vlk_writer.h"

namespace {

typedef std::vector<uint8_t> Bytes;
typedef std::chrono::steady_clock Clock;

// Fills only whole 4-byte words, so when n is not a multiple of 4 the last n % 4 bytes stay zero.
// For example, n = 10 fills bytes 0..7 and leaves bytes 8 and 9 at 0. A fixed seed gives the same
// bytes on every run.
Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (size_t i = 0; i + 4 <= n; i += 4) {
        uint32_t v = rng();
        memcpy(&b[i], &v, 4);
    }
    return b;
}

// Script-like text: what compresses in practice.
Bytes TextBytes(size_t n, uint32_t seed) {
    static const char* words[] = {"\x83\x6C\x83\x8A\x83\x54", "\x82\xCD", "\x97\xB7\x82\xF0", "\x91\xB1\x82\xAF\x82\xE9",
                                  "\x81\x42", "\x81\x75", "\x81\x76\r\n", "day ", "seven ", "\x8E\x84\x82\xCD"};
    // Whole words are appended until n is reached, then resize cuts the last one. No entry is
    // longer than 8 bytes, so the overshoot fits in the 16 spare bytes reserved below. rng() % 10
    // must match the ten entries of words.
    std::mt19937 rng(seed);
    Bytes b;
    b.reserve(n + 16);
    while (b.size() < n) {
        const char* w = words[rng() % 10];
        b.insert(b.end(), w, w + strlen(w));
    }
    b.resize(n);
    return b;
}

// names use backslash separators, as built by ListFiles. largest sizes the read buffer. The
// destructor deletes the folder only when it was generated, which happens at program exit because
// Data holds the set in a static.
struct DataSet {
    std::string folder;               // the working folder
    std::vector<std::string> names;   // files of 02dat, relative to it
    size_t largest = 0;
    uint64_t totalBytes = 0;
    bool generated = false;
    ~DataSet() {
        if (generated && system(("rm -rf '" + folder + "'").c_str()) != 0) fprintf(stderr, "left %s\n", folder.c_str());
    }
};

// Collects the entries and closes the directory before recursing. Names starting with '.' are
// skipped, which also drops hidden files. An entry that stat cannot read is left out of names and
// totals.
void ListFiles(const std::string& root, const std::string& relative, DataSet& set) {
    std::string path = root + "/" + relative;
    DIR* d = opendir(path.c_str());
    if (!d) return;
    std::vector<std::string> entries;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') entries.push_back(e->d_name);
    closedir(d);
    for (const std::string& name : entries) {
        std::string rel = relative + "\\" + name;
        struct stat s;
        if (stat((path + "/" + name).c_str(), &s) != 0) continue;
        if (S_ISDIR(s.st_mode)) {
            ListFiles(root, rel, set);
        } else {
            set.names.push_back(rel);
            set.totalBytes += (uint64_t)s.st_size;
            if ((size_t)s.st_size > set.largest) set.largest = (size_t)s.st_size;
        }
    }
}

const DataSet& Data() {
    static DataSet set;
    static bool ready = false;
    // ready is set before building, so a second call returns the same set even if building was cut
    // short.
    if (ready) return set;
    ready = true;
    struct stat s;
    std::string run = NERISA_RUN_DIR;
    // The built folder is used only when both the archive and the plain 02dat folder exist, so the
    // two readers see the same files.
    if (stat((run + "/02dat.vlk").c_str(), &s) == 0 && stat((run + "/02dat").c_str(), &s) == 0) {
        set.folder = run;
    } else {
        // Pictures and sounds do not compress, so the generated files are stored entries too.
        char folder[] = "/tmp/VLKBENCH_XXXXXX";
        if (!mkdtemp(folder)) abort();
        set.folder = folder;
        set.generated = true;
        mkdir((set.folder + "/02dat").c_str(), 0700);
        PackNode root;
        root.isDirectory = true;
        std::mt19937 rng(7);
        // The fixed seed 7 gives 60 files of 20000..1519999 bytes. Every third one, starting at i
        // = 0, is named bgmNN.mp3 and the rest cgNN.png: i = 0 gives "bgm00.mp3" and i = 1 gives
        // "cg01.png". Each file goes both into the pack tree and into the plain folder.
        for (int i = 0; i < 60; i++) {
            size_t size = 20000 + rng() % 1500000;
            char name[32];
            snprintf(name, sizeof name, "%s%02d.%s", i % 3 ? "cg" : "bgm", i, i % 3 ? "png" : "mp3");
            Bytes data = RandomBytes(size, (uint32_t)i);
            AddPackFile(root, name, data);
            FILE* f = fopen((set.folder + "/02dat/" + name).c_str(), "wb");
            fwrite(data.data(), 1, data.size(), f);
            fclose(f);
        }
        PackOptions options;
        options.keyString = "plimet";
        Bytes image;
        BuildArchive(root, options, image, nullptr, nullptr);
        WriteFileAtomically(set.folder + "/02dat.vlk", image, nullptr);
    }
    ListFiles(set.folder, "02dat", set);
    return set;
}

// The platform's whole-file reader: open, seek to the end, tell, seek to 0, one read, close.
uint64_t ReadAll(const FileAccessTable& table, const std::vector<std::string>& names, uint8_t* buffer) {
    uint64_t total = 0;
    for (const std::string& name : names) {
        FileHandle f = table.fileOpen(name.c_str(), 0, 1, 0);
        if (!f) continue;
        table.fileSeek(f, 0, 2);
        int64_t size = table.fileTell(f);
        table.fileSeek(f, 0, 0);
        if (size > 0 && table.fileRead(buffer, (size_t)size, 1, f) > 0) total += (uint64_t)size;
        table.fileClose(f);
    }
    return total;
}

void StoredReadVsPlain(benchmark::State& state) {
    const DataSet& set = Data();
    // The names are relative to the data folder, so the working folder must be it before any open.
    if (chdir(set.folder.c_str()) != 0 || set.names.empty()) {
        state.SkipWithError("no data folder");
        return;
    }
    // The key string and extension are set before the first archive-aware read.
    InitArchiveModule();
    InstallFileAccessTable(nullptr);
    SetArchiveKeyString("plimet");
    SetArchiveExtension("vlk");
    Bytes buffer(set.largest + 1);
    double archiveSeconds = 0, plainSeconds = 0;
    uint64_t archiveBytes = 0, plainBytes = 0;
    // These reads are outside the timed loop, so both readers start with the files already cached.
    ReadAll(ARCHIVE_AWARE_FILE_ACCESS_TABLE, set.names, buffer.data());  // warm the page cache
    ReadAll(PLAIN_FILE_ACCESS_TABLE, set.names, buffer.data());
    // Each iteration times the two readers back to back. Bytes and seconds accumulate, so each
    // rate is taken over all iterations. A ratio above 1 means the archive read was faster.
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        archiveBytes += ReadAll(ARCHIVE_AWARE_FILE_ACCESS_TABLE, set.names, buffer.data());
        Clock::time_point t1 = Clock::now();
        plainBytes += ReadAll(PLAIN_FILE_ACCESS_TABLE, set.names, buffer.data());
        Clock::time_point t2 = Clock::now();
        archiveSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double archiveRate = archiveBytes / archiveSeconds, plainRate = plainBytes / plainSeconds;
    state.counters["files"] = (double)set.names.size();
    state.counters["MB"] = set.totalBytes / 1e6;
    state.counters["archive_MB/s"] = archiveRate / 1e6;
    state.counters["plain_MB/s"] = plainRate / 1e6;
    state.counters["ratio"] = archiveRate / plainRate;
    state.SetLabel(set.generated ? "generated 02dat" : "built 02dat");
    InitArchiveModule();
}
// MinTime(2.0) keeps the benchmark running for at least two seconds so the two rates settle.
BENCHMARK(StoredReadVsPlain)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void Unscramble(benchmark::State& state) {
    // The key is applied in place, so each iteration works on the previous result. Only the speed
    // is measured, not the content.
    Bytes buffer = RandomBytes((size_t)state.range(0), 1);
    uint8_t key[ARCHIVE_KEY_LENGTH];
    DeriveArchiveKey("plimet", key);
    for (auto _ : state) {
        ApplyArchiveKey(buffer.data(), buffer.size(), 1000005, key);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(Unscramble)->Arg(256 << 10)->Arg(16 << 20);

struct CompressedSample {
    Bytes plain, block;
};

// Builds each sample once on first use and keeps it: 0 is 8 MiB of script-like text, 1 is 8 MiB of
// picture-like pixels. The compressed block is made from the same bytes.
const CompressedSample& Sample(int which) {
    static CompressedSample samples[2];
    CompressedSample& s = samples[which];
    if (s.plain.empty()) {
        if (which == 0) {
            s.plain = TextBytes(8 << 20, 3);
        } else {
            // A picture-like image: flat areas and gradients of 32-bit pixels.
            s.plain.resize(8 << 20);
            for (size_t i = 0; i < s.plain.size(); i += 4) {
                // Rows are 800 pixels wide. x / 40 gives 40-pixel bands and y / 30 gives 30-row
                // bands, and the byte cast wraps sums above 255. For example, pixel 850 has x = 50
                // and y = 1, so v = 9 and its bytes are 9, 49, 0, 255.
                size_t pixel = i / 4, x = pixel % 800, y = pixel / 800;
                uint8_t v = (uint8_t)((x / 40) * 9 + (y / 30) * 3);
                s.plain[i] = v;
                s.plain[i + 1] = (uint8_t)(v + 40);
                s.plain[i + 2] = (uint8_t)(y / 4);
                s.plain[i + 3] = 0xFF;
            }
        }
        s.block = CompressBlock(s.plain.data(), s.plain.size());
    }
    return s;
}

void Decompress(benchmark::State& state) {
    const CompressedSample& s = Sample((int)state.range(0));
    Bytes out(s.plain.size());
    for (auto _ : state) {
        int64_t n = DecompressBlock(s.block.data(), s.block.size(), out.data(), out.size());
        // Any decoded size other than the plain size stops the benchmark with an error instead of
        // reporting a rate.
        if (n != (int64_t)s.plain.size()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.plain.size());
    // The ratio is compressed size over plain size, so smaller means better compression.
    state.counters["ratio"] = (double)s.block.size() / (double)s.plain.size();
    state.SetLabel(state.range(0) == 0 ? "text" : "picture");
}
BENCHMARK(Decompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Copies the same samples as Decompress, giving a baseline for its bytes-per-second figure.
void Memcpy(benchmark::State& state) {
    const CompressedSample& s = Sample((int)state.range(0));
    Bytes out(s.plain.size());
    for (auto _ : state) {
        memcpy(out.data(), s.plain.data(), s.plain.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.plain.size());
}
BENCHMARK(Memcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Compress(benchmark::State& state) {
    // Random bytes show the compressor on data it cannot shrink, as with pictures and sounds. The
    // reported ratio comes from the last iteration's block.
    Bytes plain = state.range(0) == 0 ? TextBytes(4 << 20, 3) : RandomBytes(4 << 20, 9);
    size_t size = 0;
    for (auto _ : state) size = CompressBlock(plain.data(), plain.size()).size();
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)plain.size());
    state.counters["ratio"] = (double)size / (double)plain.size();
    state.SetLabel(state.range(0) == 0 ? "text" : "random");
}
BENCHMARK(Compress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
