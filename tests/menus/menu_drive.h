// Drives the menu screens inside the whole game: the game starts as usual, and after its first
// frame the boot screen is put aside and the chosen scene entered with the chosen return scene.
// Menu frame k is game frame k (k >= 1); the scene's first run frame is frame 1 (frameCount 0).
#pragma once
#include "../harness/game_run.h"
#include <functional>
#include <string>
#include "game/state.h"

struct MenuDrive {
    int scene = SCENE_SETTINGS;        // entered at frame 1
    int returnScene = SCENE_READER;    // sceneArgs[0]
    int replayReturn = 0;              // sceneArgs[1]
    int exitCause = EXIT_CAUSE_NONE;   // sceneArgs[2]
    int frames = 30;                   // frames to run after the boot frame
    int mouseX = 0, mouseY = 0;
    bool sounds = false;               // the stand-in sounds as the loaded main group
    bool gameData = false;             // the built data folder, loaded as the main group
    std::string folder;                // working folder; empty: a fresh one, removed afterwards
    std::function<void()> setup;       // right before the scene's enter phase
    std::function<void(int)> input;    // before frame k
    std::function<void(int)> observe;  // after frame k was presented
    int presentedFrames = 0;           // result: frames the game presented
};

int RunMenu(MenuDrive& drive);  // the game's exit code

// Input for the coming frame.
// Called from an input function: a left click released in frame `frame` at (x, y)
// (pressed in the frame before, since the menus act on the release).
void ClickAt(int k, int frame, int x, int y);
// The same with the right button.
void RightClickAt(int k, int frame, int x, int y);

// Centre of the message window's bar button with that hover id (HOVER_BAR_SAVE...).
int BarCentreXOf(int barId);
int BarCentreYOf(int barId);

// Trace helpers over one frame.
const struct TraceEntry* TextAt(int frame, int x, int y);           // the last text drawn at (x, y)
const struct TraceEntry* RotatedAt(int frame, int x, int y);         // the last picture drawn at (x, y)
const struct TraceEntry* StretchedAt(int frame, int x1, int y1, int x2, int y2);
int CountStretched(int frame);

// The save file "prgss.dat" of the current working folder (inside a run: the game's folder):
// its size (-1 when missing), a little-endian int or a byte at an offset (-999 when unreadable).
long SaveFileSize();
int SaveFileInt(long offset);
int SaveFileByte(long offset);
