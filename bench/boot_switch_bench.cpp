// What a player waits for: the real game (real 60 Hz pacing, the SDL dummy video driver unless a
// display is set) is run from start-up through the boot screen to the title, into the settings,
// and through two window / full-screen switches. Each run is a fresh process and prints:
//   boot_end_ms  the frame interval around LoadAssetGroup(ASSET_GROUP_MAIN) at the boot screen's end
//   switch_ms    the frame interval around each of the two mode switches
//   reload_ms    the game's own part of a switch: groups 0 and 1 loaded again, without the change of
//                the window (under a bare X server SDL waits up to 100 ms for a window manager there)
//   peak_mib     the peak resident memory of the run (VmHWM)
// then the medians over the runs, with the load average of the machine before and after.
// Usage: bench_boot_switch [runs]   (default 5); pin with `taskset -c 0,1` for two cores.
#include "../game/entry.h"
#include "../game/state.h"
#include "../assets/asset_loader.h"
#include "../platform/input.h"
#include "../platform/testdrive.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

typedef std::chrono::steady_clock Clock;

// Title item 4 (settings) and the settings screen's window-mode control, on screen.
const int SETTINGS_ITEM_X = 684, SETTINGS_ITEM_Y = 435;
const int WINDOW_MODE_X = 430, WINDOW_MODE_Y = 70;
const int SWITCHES = 2;

struct RunFigures {
    double bootEndMs;
    double switchMs[SWITCHES];
    double reloadMs;
    double peakMib;
};

struct Drive {
    Clock::time_point last;
    bool haveLast = false;
    int stage = 0;        // 0 boot, 1 title, 2 settings, 3 done
    int stageFrames = 0;  // frames presented in this stage
    int switches = 0;
    int lastWindowMode = 0;
    RunFigures figures = {-1, {-1, -1}, -1, -1};
};

// A left click: pressed for two frames, then released (the menus act on the release).
void Click(int framesInStage, int from, int x, int y)
{
    TestDriveSetMouse(x, y);
    if (framesInStage == from)
        TestDriveSetButtons(MouseLeft);
    else if (framesInStage == from + 2)
        TestDriveSetButtons(0);
}

// Runs at the end of every presented frame, on the game's thread.
void OnFrame(int presented, void* user)
{
    Drive* d = static_cast<Drive*>(user);
    Clock::time_point now = Clock::now();
    double intervalMs = d->haveLast ? std::chrono::duration<double, std::milli>(now - d->last).count() : 0;
    d->last = now;
    d->haveLast = true;
    d->stageFrames++;
    switch (d->stage) {
    case 0:
        // The pass that loads the main group presents the title's first frame.
        if (scenePhase[SCENE_TITLE][PHASE_ENTER] || scenePhase[SCENE_TITLE][PHASE_RUN]) {
            d->figures.bootEndMs = intervalMs;
            d->stage = 1;
            d->stageFrames = 0;
        }
        break;
    case 1:
        // The fade-in and its cooldown take 54 frames; then the settings item is clicked.
        Click(d->stageFrames, 60, SETTINGS_ITEM_X, SETTINGS_ITEM_Y);
        if (scenePhase[SCENE_SETTINGS][PHASE_RUN]) {
            d->stage = 2;
            d->stageFrames = 0;
            d->lastWindowMode = windowMode;
        }
        break;
    case 2:
        if (windowMode != d->lastWindowMode) {
            d->figures.switchMs[d->switches++] = intervalMs;
            d->lastWindowMode = windowMode;
            d->stageFrames = 0;
            if (d->switches == SWITCHES)
                d->stage = 3;
            break;
        }
        Click(d->stageFrames, 30, WINDOW_MODE_X, WINDOW_MODE_Y);
        if (d->stageFrames > 600)
            d->stage = 3;  // the control did not answer: end the run without the figure
        break;
    default:
        if (d->stageFrames == 5) {
            Clock::time_point start = Clock::now();
            LoadAssetGroup(ASSET_GROUP_BOOT);
            LoadAssetGroup(ASSET_GROUP_MAIN);
            d->figures.reloadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        if (d->stageFrames > 10)
            TestDriveSetKey(DIK_ESCAPE, 1);
        break;
    }
}

double PeakResidentMib()
{
    FILE* f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double kib = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kib = atof(line + 6);
    fclose(f);
    return kib < 0 ? -1 : kib / 1024.0;
}

// One run of the game in this process, in a fresh working folder linked to the built data.
RunFigures RunOnce()
{
    char folder[] = "/tmp/nerisa_bench_XXXXXX";
    if (!mkdtemp(folder))
        return RunFigures{-1, {-1, -1}, -1, -1};
    std::string run = NERISA_RUN_DIR;
    std::string here = folder;
    if (symlink((run + "/02dat").c_str(), (here + "/02dat").c_str()) != 0 ||
        symlink((run + "/02dat.vlk").c_str(), (here + "/02dat.vlk").c_str()) != 0 || chdir(folder) != 0)
        return RunFigures{-1, {-1, -1}, -1, -1};
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Drive drive;
    TestDriveEnable(0);
    TestDriveSetFrameHook(OnFrame, &drive);
    WinMain(nullptr, nullptr, nullptr, 0);
    drive.figures.peakMib = PeakResidentMib();
    unlink((here + "/02dat").c_str());
    unlink((here + "/02dat.vlk").c_str());
    unlink((here + "/prgss.dat").c_str());
    rmdir(folder);
    return drive.figures;
}

std::string LoadAverage()
{
    FILE* f = fopen("/proc/loadavg", "r");
    char text[128] = "?";
    if (f) {
        if (!fgets(text, sizeof text, f))
            snprintf(text, sizeof text, "?");
        fclose(f);
    }
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    if (runs < 1)
        runs = 1;
    struct stat st;
    if (stat(NERISA_RUN_DIR "/02dat.vlk", &st) != 0) {
        fprintf(stderr, "the data archive has not been built (%s)\n", NERISA_RUN_DIR "/02dat.vlk");
        return 1;
    }
    cpu_set_t cpus;
    int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : -1;
    printf("cores %d, load average before: %s\n", cores, LoadAverage().c_str());
    std::vector<double> boot, switches, reload, peak;
    for (int r = 0; r < runs; r++) {
        int channel[2];
        if (pipe(channel) != 0)
            return 1;
        fflush(stdout);
        pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            // The game's own output (a missing font, ALSA) is not part of the figures.
            if (!freopen("/dev/null", "w", stderr))
                _exit(2);
            RunFigures f = RunOnce();
            ssize_t wrote = write(channel[1], &f, sizeof f);
            _exit(wrote == (ssize_t)sizeof f ? 0 : 1);
        }
        close(channel[1]);
        RunFigures f;
        ssize_t got = read(channel[0], &f, sizeof f);
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != (ssize_t)sizeof f) {
            printf("run %d: no figures (exit status %d)\n", r + 1, status);
            continue;
        }
        printf("run %d: boot_end_ms %.1f  switch_ms %.1f %.1f  reload_ms %.1f  peak_mib %.1f  (load %s)\n", r + 1,
               f.bootEndMs, f.switchMs[0], f.switchMs[1], f.reloadMs, f.peakMib, LoadAverage().c_str());
        boot.push_back(f.bootEndMs);
        for (double s : f.switchMs)
            if (s >= 0)
                switches.push_back(s);
        reload.push_back(f.reloadMs);
        peak.push_back(f.peakMib);
    }
    printf("median over %d runs: boot_end_ms %.1f  switch_ms %.1f  reload_ms %.1f  peak_mib %.1f\n", (int)boot.size(),
           Median(boot), Median(switches), Median(reload), Median(peak));
    printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
