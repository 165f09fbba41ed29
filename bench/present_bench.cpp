// What presenting costs a player: the real game (real 60 Hz pacing) on the display of $DISPLAY,
// full screen, through three phases, with the frame interval taken at the end of every present:
//   title      the title standing still for 10 s, the pointer away from the items
//   scene      five trips title -> settings -> title: the title's full-screen fade-out, the new
//              screens' first frames and the title's items fading in again
//   reader     the prologue with the text typed at message speed 2, a click every 2 s
// For each phase it prints the frames a second, p50 / p99 / max of the frame interval, intervals
// over 20 ms, and the game's CPU time over wall time (all its threads). Then the peak resident
// memory. bench/present_bench.sh runs it at four screen sizes under Xvfb with a window manager,
// on all cores and on two.
// Usage: bench_present [label]
#include "../game/entry.h"
#include "../game/state.h"
#include "../game/layouts.h"
#include "../platform/input.h"
#include "../platform/testdrive.h"

#include <algorithm>
#include <string>
#include <vector>

#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

enum Stage { BOOT, TITLE_SETTLE, STILL, SCENE, READER, DONE, STAGE_COUNT };
const char* const PHASE_NAMES[STAGE_COUNT] = {"", "", "title", "scene", "reader", ""};
const int STILL_FRAMES = 600, READER_FRAMES = 600, SCENE_TRIPS = 5;
const int NEW_GAME_X = 660, NEW_GAME_Y = 300, SETTINGS_X = 684, SETTINGS_Y = 435, BACK_X = 540, BACK_Y = 540;
const int REST_X = 100, REST_Y = 100;  // over the title's picture, on no item

double Seconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Phase {
    std::vector<double> intervalsMs;
    double wallStart = 0, cpuStart = 0, wallEnd = 0, cpuEnd = 0;
};

struct Drive {
    Stage stage = BOOT;
    int stageFrames = 0;
    int trips = 0;
    bool inSettings = false;
    int screenFrames = 0;  // frames on the current screen of a trip
    double lastWall = 0;
    double titleResidentMib = -1;  // at the end of the still title
    Phase phases[STAGE_COUNT];
};

// A left click: pressed for two frames, then released (menus act on the release, the reader on the press).
void Click(int frame, int at, int x, int y)
{
    if (frame == at) {
        TestDriveSetMouse(x, y);
        TestDriveSetButtons(MouseLeft);
    } else if (frame == at + 2) {
        TestDriveSetButtons(0);
    } else if (frame == at + 4) {
        TestDriveSetMouse(REST_X, REST_Y);  // the release acts where the pointer is
    }
}

void Enter(Drive* d, Stage stage, double wall)
{
    Phase& old = d->phases[d->stage];
    old.wallEnd = wall;
    old.cpuEnd = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    d->stage = stage;
    d->stageFrames = 0;
    d->screenFrames = 0;
    Phase& now = d->phases[stage];
    now.wallStart = wall;
    now.cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

bool Running(int scene) { return scenePhase[scene][PHASE_RUN] != 0; }

// A figure of /proc/self/status in MiB: "VmHWM:" the peak resident memory, "VmRSS:" the present one.
double StatusMib(const char* field)
{
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kib = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, strlen(field)) == 0) kib = atof(line + strlen(field));
    fclose(f);
    return kib < 0 ? -1 : kib / 1024.0;
}

// Runs at the end of every presented frame, on the game's thread.
void OnFrame(int, void* user)
{
    Drive* d = static_cast<Drive*>(user);
    double wall = Seconds(CLOCK_MONOTONIC);
    if (d->lastWall > 0) d->phases[d->stage].intervalsMs.push_back((wall - d->lastWall) * 1000);
    d->lastWall = wall;
    d->stageFrames++;
    switch (d->stage) {
    case BOOT:
        Click(d->stageFrames, 110, REST_X, REST_Y);  // skips the rest of the boot screen
        if (Running(SCENE_TITLE)) Enter(d, TITLE_SETTLE, wall);
        break;
    case TITLE_SETTLE:
        if (d->stageFrames == 60) Enter(d, STILL, wall);
        break;
    case STILL:
        if (d->stageFrames == STILL_FRAMES) {
            d->titleResidentMib = StatusMib("VmRSS:");
            Enter(d, SCENE, wall);
        }
        break;
    case SCENE:
        d->screenFrames++;
        if (!d->inSettings && Running(SCENE_SETTINGS)) {
            d->inSettings = true;
            d->screenFrames = 0;
        } else if (d->inSettings && Running(SCENE_TITLE)) {
            d->inSettings = false;
            d->screenFrames = 0;
            if (++d->trips == SCENE_TRIPS) {
                Enter(d, READER, wall);
                break;
            }
        }
        // Past each screen's entry and click cooldown.
        if (d->inSettings)
            Click(d->screenFrames, 40, BACK_X, BACK_Y);
        else
            Click(d->screenFrames, 40, SETTINGS_X, SETTINGS_Y);
        if (d->stageFrames > 3000) Enter(d, DONE, wall);  // a screen did not answer
        break;
    case READER:
        if (d->stageFrames == 1) Click(0, 0, NEW_GAME_X, NEW_GAME_Y);
        if (d->stageFrames == 3) TestDriveSetButtons(0);
        if (Running(SCENE_READER)) {
            messageSpeed = 2;
            if (d->stageFrames % 120 == 0) TestDriveSetButtons(MouseLeft);
            if (d->stageFrames % 120 == 2) TestDriveSetButtons(0);
        }
        if (d->stageFrames == READER_FRAMES) Enter(d, DONE, wall);
        break;
    default:
        TestDriveSetKey(DIK_ESCAPE, 1);
        break;
    }
}

double Percentile(std::vector<double> v, double q)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t i = (size_t)(q * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void PrintPhase(const char* label, const char* name, const Phase& p)
{
    const std::vector<double>& v = p.intervalsMs;
    double wall = p.wallEnd - p.wallStart;
    if (v.empty() || wall <= 0) {
        printf("%s %-7s no frames\n", label, name);
        return;
    }
    double sum = 0;
    int over = 0;
    for (double ms : v) {
        sum += ms;
        over += ms > 20.0;
    }
    printf("%s %-7s frames %4zu  fps %6.2f  p50 %5.2f ms  p99 %5.2f ms  max %6.2f ms  over_20ms %3d  cpu %5.1f %%\n",
           label, name, v.size(), v.size() * 1000.0 / sum, Percentile(v, 0.5), Percentile(v, 0.99),
           *std::max_element(v.begin(), v.end()), over, (p.cpuEnd - p.cpuStart) / wall * 100);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* label = argc > 1 ? argv[1] : "";
    struct stat st;
    if (stat(NERISA_RUN_DIR "/02dat.vlk", &st) != 0) {
        fprintf(stderr, "the data archive has not been built (%s)\n", NERISA_RUN_DIR "/02dat.vlk");
        return 1;
    }
    if (!getenv("DISPLAY")) {
        fprintf(stderr, "no display: run it under X (bench/present_bench.sh starts Xvfb)\n");
        return 1;
    }
    char folder[] = "/tmp/nerisa_present_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    std::string run = NERISA_RUN_DIR, here = folder;
    if (symlink((run + "/02dat").c_str(), (here + "/02dat").c_str()) != 0 ||
        symlink((run + "/02dat.vlk").c_str(), (here + "/02dat.vlk").c_str()) != 0 || chdir(folder) != 0)
        return 1;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Drive drive;
    TestDriveEnable(0);
    TestDriveSetFrameHook(OnFrame, &drive);
    WinMain(nullptr, nullptr, nullptr, 0);
    unlink((here + "/02dat").c_str());
    unlink((here + "/02dat.vlk").c_str());
    unlink((here + "/prgss.dat").c_str());
    rmdir(folder);

    cpu_set_t cpus;
    int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : -1;
    char tag[160];
    snprintf(tag, sizeof tag, "%s cores %d", label, cores);
    for (int s = STILL; s <= READER; s++) PrintPhase(tag, PHASE_NAMES[s], drive.phases[s]);
    printf("%s peak_mib %.1f  (%.1f MB)  title_mib %.1f\n", tag, StatusMib("VmHWM:"), StatusMib("VmHWM:") * 1.048576,
           drive.titleResidentMib);
    return drive.stage == DONE ? 0 : 1;
}
