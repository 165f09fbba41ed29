// Drives the story reader inside the whole game: the game starts as usual, and after its first
// frame the boot screen is put aside and the reader entered at a chosen position, with the seven
// sounds of the fixture folder loaded. Reader frame k is game frame k (k >= 1).
#pragma once
#include "../harness/game_run.h"
#include <functional>
#include <string>
#include "game/state.h"

struct ReaderDrive {
    int scenario = 0, page = 0, line = 0;
    int returnScene = SCENE_TITLE;    // sceneArgs[0] at entry (the hub or the gallery reset the reading)
    int exitCause = EXIT_CAUSE_NONE;  // sceneArgs[2] at entry
    int speed = 0;                    // messageSpeed
    int frames = 60;                  // reader frames to run
    int mouseX = 400, mouseY = 300;   // over the picture, away from the bar
    bool trace = false;
    bool gameData = false;            // the built data folder instead of the fixture sounds
    std::function<void()> setup;          // right before the enter phase
    std::function<void(int)> input;       // before reader frame k
    std::function<void(int)> observe;     // after reader frame k
};

// Runs the drive in a fresh working folder holding the fixture sounds (or the game's data);
// returns the game's exit code.
int RunReader(ReaderDrive& drive);

// Input for the coming frame.

// Story content for a test: replaces a page with lines of full-width letters of the given lengths.
void SetTestPage(int scenario, int page, std::initializer_list<int> lineLengths, const char* speakerUtf8 = "");
void SetTestScenario(int scenario, int pages);

// Characters shown in a row of the window (two bytes each).
int ShownInRow(int row);
// The page is complete (its completion slot shown).
bool PageComplete();

// Sound observation.
bool Playing(int soundIndex);
int PlaysOf(int soundIndex, int frame);  // PlaySoundHandle calls of that sound in a frame (ANY_FRAME: all)
int StopsOf(int soundIndex, int frame);

// Centre of a bar rectangle.
int BarCentreX(int index);
int BarCentreY(int index);
