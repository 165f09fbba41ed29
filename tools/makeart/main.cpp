// makeart: draws every picture of the data folder "02dat" into the given folder.
// Usage: makeart <out-dir> [-j threads], or makeart --check
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "art.h"
#include "font.h"

namespace {

// One unit of work handed to a worker thread; it returns false when any file it writes fails.
struct Job {
    std::function<bool(const std::string&)> run;
};

// Set once in main before any worker starts, and only read afterwards.
std::string outDir;
// Serialises error messages from concurrent jobs.
std::mutex reportLock;
// Counts the files written successfully, for the final summary.
std::atomic<int> written{0};

// Writes under outDir; a failure is reported but does not stop the caller.
bool Save(const Canvas& c, const std::string& name, bool alpha) {
    std::string path = outDir + "/" + name;
    if (!WritePng(c, path, alpha)) {
        std::lock_guard<std::mutex> guard(reportLock);
        std::fprintf(stderr, "makeart: cannot write %s\n", path.c_str());
        return false;
    }
    ++written;
    return true;
}

// Both numbers are always passed, so a format using only one simply ignores the second.
std::string Num(const char* fmt, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// Jobs are handed out in list order, so the slow event pictures come first and the short ones fill
// the remaining threads at the end.
std::vector<Job> Jobs() {
    std::vector<Job> jobs;
    auto add = [&](std::function<bool(const std::string&)> f) { jobs.push_back({std::move(f)}); };
    // the event pictures first: they take longest
    for (int cg : {7, 9, 1, 5, 12, 6, 8, 3, 4, 10, 11}) {
        // Each event picture is one job covering all of its variants; one chosen variant also
        // yields the 160×120 and 360×270 thumbnails from the same canvas.
        add([cg](const std::string&) {
            bool ok = true;
            for (int v = 0; v < CgVariantCount(cg); ++v) {
                Canvas c = RenderCg(cg, v);
                // `&=` rather than `&&`, so every later file is still attempted after a failed
                // save.
                ok &= Save(c, Num("vlk002_cg%02dsbn%02d.png", cg, v), false);
                if (v == CgThumbVariant(cg)) ok &= Save(c.Resized(160, 120), Num("vlk002_thum1_cg%02d.png", cg), false);
                if (v == CgPreviewVariant(cg)) ok &= Save(c.Resized(360, 270), Num("vlk002_thum2_cg%02d.png", cg), false);
            }
            return ok;
        });
    }
    add([](const std::string&) { return Save(RenderTitleBackground(), "cg_title.png", false); });
    add([](const std::string&) {
        bool ok = Save(RenderHubBackground(0), "vlk002_3dbg_st01.png", false);
        for (int i = 1; i <= 4; ++i) ok &= Save(RenderHubBackground(i), Num("vlk002_3dbg_st02_sbn%d.png", i - 1), false);
        return ok;
    });
    add([](const std::string&) {
        bool ok = true;
        // Pairs of character number and variant.
        const int chars[5][2] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}};
        for (auto& cv : chars) ok &= Save(RenderCharacter(cv[0], cv[1]), Num("vlk002_ch%02d_sbn%d.png", cv[0], cv[1]), true);
        return ok;
    });
    // The interface pieces are quick, so they run together as one job.
    add([](const std::string&) {
        bool ok = Save(RenderWarning(), "warning.png", true);
        ok &= Save(RenderLogo(), "logo02.png", true);
        ok &= Save(RenderEffect(), "eff01.png", true);
        ok &= Save(RenderTitleLogo(), "vlk002titlemoji.png", true);
        for (int i = 0; i < 7; ++i) ok &= Save(RenderTitleItem(i), Num("vlk002btn003_%02d.png", i + 1), true);
        for (int i = 0; i < 6; ++i) ok &= Save(RenderBarButton(i), Num("btn001_%02d.png", i + 1), true);
        ok &= Save(RenderCloseButton(false), "parts_command_x.png", true);
        ok &= Save(RenderCloseButton(true), "parts_command_x_fl.png", true);
        ok &= Save(RenderBackButton(), "btn_back.png", true);
        for (int k = 1; k <= 10; ++k) ok &= Save(RenderCommandIcon(k), Num("moji_cmnd_%02d.png", k), true);
        for (int k = 1; k <= 3; ++k) ok &= Save(RenderLevelMark(k), Num("moji_cmnd_%02d.png", 10 + k), true);
        ok &= Save(RenderHudFrame(), "moji_cmnd_14.png", true);
        ok &= Save(RenderCommandGlow10(), "moji_cmnd_10_fl.png", true);
        for (int d = 0; d < 10; ++d) ok &= Save(RenderDigit(d), Num("suuji_cmnd_%d.png", d), true);
        ok &= Save(RenderPanel(true), "panel1.png", true);
        ok &= Save(RenderPanel(false), "panel2.png", true);
        ok &= Save(RenderGaugeFrame(), "waku_exp.png", true);
        ok &= Save(RenderGaugeBar(), "parts_command_bar.png", true);
        return ok;
    });
    return jobs;
}

}  // namespace

// Exits 2 on a usage error, 1 when the fonts are missing or any picture failed, 0 otherwise.
int main(int argc, char** argv) {
    int threads = 2;
    // --check only counts as the sole argument; anywhere else it would be taken as the output
    // folder.
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0) return RunSelfChecks();
    // Any argument that is not -j with a value becomes the output folder, the last one winning.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else
            outDir = argv[i];
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: makeart <out-dir> [-j threads]\n");
        return 2;
    }
    // The result is not checked: an existing folder is fine, and any other problem shows up as
    // failed saves.
    mkdir(outDir.c_str(), 0755);
    if (!InitFonts()) {
        std::fprintf(stderr, "makeart: IPA Gothic not found (install fonts-ipafont-gothic)\n");
        return 1;
    }
    std::vector<Job> jobs = Jobs();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&]() {
        // Each fetch-and-increment of `next` hands out a distinct index, so every job runs exactly
        // once whatever the thread count.
        for (size_t i = next++; i < jobs.size(); i = next++)
            if (!jobs[i].run(outDir)) failed = true;
    };
    std::vector<std::thread> pool;
    // The main thread works as well, so the pool holds threads − 1 extra threads. The default of 2
    // means one helper.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    std::printf("makeart: %d pictures in %s\n", written.load(), outDir.c_str());
    return failed ? 1 : 0;
}
