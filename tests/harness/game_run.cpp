/*
 * Runs WinMain headless. RunScriptedGame resets the game state, enables the test drive and
 * installs the script steps before the start. RunGame adapts a per-frame function through
 * CallScript. MakeGameFolder, ScopedWorkingFolder and RemoveGameFolder give each run its own
 * working folder. RunSceneDrive combines all of these to drive one screen.
 */
#include "game_run.h"

#include "../../game/entry.h"
#include "../../game/state.h"
#include "../../platform/testdrive.h"
#include "script.h"

#include <filesystem>
#include <system_error>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef NERISA_RUN_DIR
#define NERISA_RUN_DIR "."
#endif

GameRunResult RunScriptedGame(int frameLimit, const std::function<void()>& beforeStart)
{
    // State is reset before beforeStart runs, so whatever beforeStart switches on, such as tracing
    // or a failing InitLibrary, lasts into WinMain.
    ResetGameState();
    TestDriveEnable(1);
    if (beforeStart)
        beforeStart();
    ScriptInstall(frameLimit);
    GameRunResult result;
    result.exitCode = WinMain(nullptr, nullptr, nullptr, 0);
    // The platform counts frames from a successful InitLibrary; without one, nothing was presented.
    result.presentedFrames = result.exitCode == -1 ? 0 : TestDrivePresentedFrames();
    // Clearing the hook means a later run cannot call back into this run's script.
    TestDriveSetFrameHook(nullptr, nullptr);
    return result;
}

namespace {

// frame is the index of the frame just presented. Adding 1 gives the count presented so far: after
// frame 0, the script gets 1.
void CallScript(int frame, void* user)
{
    const GameScript* script = static_cast<const GameScript*>(user);
    (*script)(frame + 1);
}

}  // namespace

GameRunResult RunGame(const GameScript& script, int maxFrames)
{
    ScriptReset();
    // An empty std::function means the run uses the installed script steps alone.
    if (!script)
        return RunScriptedGame(maxFrames);
    // The script is passed by address and stays alive until RunGame returns. ScriptReset
    // afterwards keeps no pointer to it.
    ScriptEveryFrame(CallScript, const_cast<GameScript*>(&script));
    GameRunResult result = RunScriptedGame(maxFrames, [&] { script(0); });
    ScriptReset();
    return result;
}

std::string MakeGameFolder(bool withData)
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nerisa_game_XXXXXX";
    char buffer[512];
    snprintf(buffer, sizeof buffer, "%s", pattern.c_str());
    // On failure, the empty string is returned, and RemoveGameFolder ignores it.
    if (!mkdtemp(buffer))
        return std::string();
    std::string folder = buffer;
    if (withData) {
        std::string runDir = NERISA_RUN_DIR;
        if (symlink((runDir + "/02dat").c_str(), (folder + "/02dat").c_str()) != 0)
            perror("symlink 02dat");
        struct stat st;
        // The archive is linked only if it exists. If linking the data folder fails, that is only
        // reported.
        if (stat((runDir + "/02dat.vlk").c_str(), &st) == 0)
            if (symlink((runDir + "/02dat.vlk").c_str(), (folder + "/02dat.vlk").c_str()) != 0)
                perror("symlink 02dat.vlk");
    }
    return folder;
}

void RemoveGameFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    std::error_code error;
    // This overload reports failure through error rather than by throwing, so removal problems are
    // ignored.
    std::filesystem::remove_all(folder, error);
}

ScopedWorkingFolder::ScopedWorkingFolder(const std::string& folder)
{
    char buffer[4096];
    // If getcwd fails, previous stays empty, and the destructor does not change folder.
    if (getcwd(buffer, sizeof buffer))
        previous = buffer;
    if (chdir(folder.c_str()) != 0)
        perror("chdir");
}

ScopedWorkingFolder::~ScopedWorkingFolder()
{
    if (!previous.empty() && chdir(previous.c_str()) != 0)
        perror("chdir back");
}

bool GameDataAvailable()
{
    struct stat st;
    std::string runDir = NERISA_RUN_DIR;
    return stat((runDir + "/02dat/cg_title.png").c_str(), &st) == 0;
}

std::string TestSoundsFolder()
{
    return std::string(TEST_SOURCE_DIR) + "/harness/fixtures/02dat";
}

int RunSceneDrive(SceneDrive& d)
{
    bool ownFolder = d.folder.empty();
    std::string folder = ownFolder ? MakeGameFolder(d.gameData) : d.folder;
    std::string data = folder + "/02dat";
    if (d.testSounds && !d.gameData && access(data.c_str(), F_OK) != 0 &&
        symlink(TestSoundsFolder().c_str(), data.c_str()) != 0) {
        if (ownFolder) RemoveGameFolder(folder);
        return -100;
    }
    int exitCode;
    {
        ScopedWorkingFolder inFolder(folder);
        // With frames = 3, enter runs at next 1, input runs at 1 to 3, observe gets 1 to 3 (at
        // next 2 to 4), and the window closes at next 4.
        GameRunResult result = RunGame([&](int next) {
            if (next == 0 && d.beforeStart) d.beforeStart();
            if (next == 1 && d.enter) d.enter();
            else if (next >= 2 && d.observe) d.observe(next - 1);
            if (next >= 1 && next <= d.frames && d.input) d.input(next);
            if (next > d.frames) TestDriveCloseWindow();
        }, d.frames + 5);
        exitCode = result.exitCode;
        d.presentedFrames = result.presentedFrames;
    }
    // The drive's callbacks may have switched tracing on, so it is switched off before the next
    // test.
    TraceEnable(0);
    if (ownFolder) RemoveGameFolder(folder);
    return exitCode;
}

void HoldButtons(int mask) { TestDriveSetButtons(mask); }
void MoveMouse(int x, int y) { TestDriveSetMouse(x, y); }
void HoldKey(int dikCode, int down) { TestDriveSetKey(dikCode, down); }
