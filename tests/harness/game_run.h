// Runs the whole game (WinMain) headless under the test drive, driven by a per-frame script.
#pragma once
#include <functional>
#include <string>

// Called once before start-up with frame 0 (after the test drive is enabled, so the script may
// switch on tracing or make InitLibrary fail), then at the end of every presented frame with the
// number of frames presented so far, which is the index of the frame that comes next.
typedef std::function<void(int nextFrame)> GameScript;

struct GameRunResult {
    int exitCode;
    int presentedFrames;
};

// Puts the game state back to its start values, enables the test drive, installs the steps of
// script.h (ScriptReset, the steps, then this) and runs WinMain in the current working folder until
// the game ends. beforeStart runs once the test drive is enabled (tracing, a failing InitLibrary...).
// After frameLimit presented frames the window is closed.
GameRunResult RunScriptedGame(int frameLimit, const std::function<void()>& beforeStart = nullptr);

// The same with a per-frame function instead of script steps (the steps are reset).
GameRunResult RunGame(const GameScript& script, int maxFrames = 20000);

// A fresh, empty working folder under the system's temporary folder; with data, it holds links
// to the built data folder and archive of NERISA_RUN_DIR.
std::string MakeGameFolder(bool withData);
// Removes such a folder with what it holds (the links, not the data they point to).
void RemoveGameFolder(const std::string& folder);

// Makes a folder the working folder for its lifetime.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& folder);
    ~ScopedWorkingFolder();
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;
private:
    std::string previous;
};

// Small stand-ins for the seven sounds under their catalogue names (one-second tones and a blip),
// so the music rules run on real sound handles without the built data.
std::string TestSoundsFolder();

// Drives one screen: the game starts in a working folder, enter() runs after its first presented
// frame (to put the game into the screen under test), input(k) before frame k and observe(k) after
// it, for the given number of frames; then the window is closed.
struct SceneDrive {
    std::string folder;       // empty: a fresh folder, removed afterwards
    bool gameData = false;    // the fresh folder links the built data
    bool testSounds = false;  // without game data, the stand-in sounds are its data folder
    int frames = 0;
    std::function<void()> beforeStart;
    std::function<void()> enter;
    std::function<void(int)> input, observe;
    int presentedFrames = 0;  // set by the run
};
// The game's exit code, or -100 when the folder could not be prepared.
int RunSceneDrive(SceneDrive& d);

// Input for the coming frames of a drive, held until changed.
void HoldButtons(int mask);
void MoveMouse(int x, int y);
void HoldKey(int dikCode, int down);

// True when the build has produced the data folder (NERISA_DATA on and built).
bool GameDataAvailable();
