/*
 * Implements the helpers that reader_drive.h declares. RunReader wraps a ReaderDrive in a
 * SceneDrive. The SceneDrive's enter hook, EnterReader, puts the boot scene aside, loads the main
 * asset group and copies the drive's position, return scene, exit cause and speed into the
 * reader's globals before it raises the reader's enter phase. The input and observe hooks pass
 * straight through to the SceneDrive. The other functions write test pages into the script tables
 * and read back page, sound and bar state for the tests.
 */
#include "reader_drive.h"
#include <string.h>
#include "game/script_tables.h"
#include "game/message_window.h"
#include "assets/asset_loader.h"
#include "platform/sound.h"
#include "platform/testdrive.h"
#include "platform/input.h"
#include "../harness/game_run.h"
#include "../harness/trace_query.h"

static void EnterReader(ReaderDrive& d)
{
    // The boot screen has drawn its first frame; take the main group (the fixture has only sounds).
    for (int p = 0; p < 3; p++) {
        // All three phase slots of the boot scene are cleared, so it neither runs nor re-enters
        // once the reader takes over.
        scenePhase[SCENE_BOOT][p] = 0;
        phaseEntered[SCENE_BOOT][p] = 0;
    }
    LoadAssetGroup(ASSET_GROUP_MAIN);
    currentScenario = d.scenario;
    currentPage = d.page;
    currentLine = d.line;
    shownChars = 0;
    typeTick = 0;
    sceneArgs[0] = d.returnScene;
    sceneArgs[2] = d.exitCause;
    messageSpeed = d.speed;
    // A zero cooldown lets a click in the first reader frames count.
    clickCooldown = 0;
    TestDriveSetMouse(d.mouseX, d.mouseY);
    // Setup runs after the defaults above, so it can override any of them, and before the enter
    // flag, so the reader's entry sees its changes.
    if (d.setup) d.setup();
    scenePhase[SCENE_READER][PHASE_ENTER] = 1;
    // The trace is cleared after setup, so sounds that setup starts are not counted as plays of
    // frame 1.
    if (d.trace) {
        TraceClear();
        TraceEnable(1);
    }
}

int RunReader(ReaderDrive& d)
{
    SceneDrive drive;
    drive.gameData = d.gameData;
    drive.testSounds = true;
    drive.frames = d.frames;
    drive.enter = [&] { EnterReader(d); };
    drive.input = d.input;
    drive.observe = d.observe;
    return RunSceneDrive(drive);
}


void SetTestPage(int scenario, int page, std::initializer_list<int> lineLengths, const char* speakerUtf8)
{
    // Clearing the whole page first means a page given fewer lines keeps no text or counts from
    // before.
    memset(scriptText[scenario][page], 0, sizeof scriptText[scenario][page]);
    memset(lineCharCount[scenario][page], 0, sizeof lineCharCount[scenario][page]);
    int l = 0;
    for (int length : lineLengths) {
        char* text = scriptText[scenario][page][l];
        for (int c = 0; c < length; c++) {
            // Each character takes two bytes. The second byte steps with the column and is offset
            // by the line index, so that neighbouring lines differ.
            text[2 * c] = (char)0x82;             // full-width capital letters
            text[2 * c + 1] = (char)(0x60 + (c + l) % 26);
        }
        lineCharCount[scenario][page][l] = length;
        l++;
    }
    pageLineCount[scenario][page] = l;
    memset(pageSpeaker[scenario][page], 0, NAME_BYTES);
    Utf8ToSjis(speakerUtf8, pageSpeaker[scenario][page], NAME_BYTES);
}

void SetTestScenario(int scenario, int pages)
{
    scenarioPageCount[scenario] = pages;
}

int ShownInRow(int row)
{
    // Two bytes per character, so a row of 6 bytes counts as 3.
    return (int)strlen(displayLines[row]) / 2;
}

bool PageComplete()
{
    int s = currentScenario, p = currentPage, l = currentLine;
    // Complete means the line index has passed the last line (l equals pageLineCount) and the done
    // flag in that extra slot is 1.
    return l >= pageLineCount[s][p] && lineDone[s][p][l] == 1;
}

bool Playing(int soundIndex)
{
    return IsSoundPlaying(soundHandles[soundIndex]) == 1;
}

int PlaysOf(int soundIndex, int frame)
{
    return TraceCountSound(TRACE_PLAY_SOUND, soundHandles[soundIndex], frame);
}

int StopsOf(int soundIndex, int frame)
{
    return TraceCountSound(TRACE_STOP_SOUND, soundHandles[soundIndex], frame);
}

int BarCentreX(int index)
{
    // The rect holds x, y, width and height, so the centre is x plus half the width. The same
    // holds for y in BarCentreY.
    return barButtonRects[index][0] + barButtonRects[index][2] / 2;
}

int BarCentreY(int index)
{
    return barButtonRects[index][1] + barButtonRects[index][3] / 2;
}
