// The story reader: builds the rows of the current page every frame, reveals them with the
// typewriter or at once, turns pages on clicks, Ctrl, skip and auto, and hides the window on request.
#include <limits.h>
#include <string.h>
#include "scenes.h"
#include "state.h"
#include "scene_machine.h"
#include "script_tables.h"
#include "message_window.h"
#include "reader.h"
#include "../platform/draw.h"
#include "../platform/input.h"

// The reader keeps all of its state in the shared globals of state.h, which ResetGameState resets.
void ResetReaderState()
{
}

void SetReaderLayout()
{
    messageWindowX = 20;
    messageWindowY = 480;
    speakerNameX = 25;
    speakerNameY = 487;
    textX = 80;
    textY = 490;
    linePitch = 20;
    for (int i = 0; i < 7; i++) {
        barButtonRects[i][0] = 35 + 100 * i;
        barButtonRects[i][1] = 580;
        barButtonRects[i][2] = 80;
        barButtonRects[i][3] = 10;
    }
    barButtonRects[7][0] = 755;
    barButtonRects[7][1] = 572;
    barButtonRects[7][2] = 18;
    barButtonRects[7][3] = 17;
}

void ResetReader()
{
    currentPage = 0;
    currentLine = 0;
    typeTick = 0;
    shownChars = 0;
    memset(displayLines[0], 0, sizeof displayLines[0]);
    memset(pageRead, 0, sizeof pageRead);
    memset(lineDone, 0, sizeof lineDone);
}

// A loaded slot is clamped by the save file, but the reader never indexes outside its tables
// whatever the position holds.
static void KeepPositionInTables()
{
    if (currentScenario < 0 || currentScenario >= MAX_SCENARIOS) currentScenario = 0;
    if (currentPage < 0 || currentPage >= MAX_PAGES) currentPage = 0;
    if (currentLine < 0 || currentLine >= MAX_PAGE_LINES) currentLine = 0;
    if (shownChars < 0) shownChars = 0;
    if (typeTick < 0) typeTick = 0;
}

// Lines of a page as the reader may use them: the completion slot must stay a slot of the table.
static int PageLines(int s, int p)
{
    int n = pageLineCount[s][p];
    if (n < 0) return 0;
    if (n > MAX_PAGE_LINES - 1) return MAX_PAGE_LINES - 1;
    return n;
}

static int ScenarioPages(int s)
{
    int n = scenarioPageCount[s];
    if (n < 0) return 0;
    if (n > MAX_PAGES) return MAX_PAGES;
    return n;
}

// Copies whole byte pairs of a line into a row; the row keeps its last byte as the terminator.
static void CopyPairs(char* row, const char* line, int pairs)
{
    if (pairs <= 0) return;
    int bytes = 2 * pairs;
    if (bytes > LINE_BYTES - 1) bytes = LINE_BYTES - 1;
    memcpy(row, line, (size_t)bytes);
}

static void BuildRows()
{
    int s = currentScenario, p = currentPage, l = currentLine;
    if (l < DISPLAY_LINES) {
        for (int k = 0; k < l; k++) {
            CopyPairs(displayLines[k], scriptText[s][p][k], lineCharCount[s][p][k]);
        }
        CopyPairs(displayLines[l], scriptText[s][p][l], shownChars + 1);
    }
    memset(displaySpeaker, 0, sizeof displaySpeaker);
    memcpy(displaySpeaker, pageSpeaker[s][p], NAME_BYTES);
    displaySpeaker[NAME_BYTES - 1] = 0;
}

// Marks the slot complete and steps onto the next one; clicks wait `cooldown` frames after each move.
static void CompleteSlot(int cooldown)
{
    int s = currentScenario, p = currentPage, l = currentLine;
    lineDone[s][p][l] = 1;
    if (l < PageLines(s, p)) {
        currentLine = l + 1;
        shownChars = 0;
        typeTick = 0;
        clickCooldown = cooldown;
    }
}

static void TypewriterReveal()
{
    int s = currentScenario, p = currentPage, l = currentLine;
    // The count goes on while a complete page waits; a page left open for over a year must not wrap it.
    if (typeTick < INT_MAX) typeTick += 1;
    if (typeTick < messageSpeed) return;
    if (shownChars < lineCharCount[s][p][l]) {
        shownChars += 1;
        typeTick = 0;
        return;
    }
    CompleteSlot(20);
}

static void InstantReveal()
{
    int s = currentScenario, p = currentPage, l = currentLine;
    shownChars = lineCharCount[s][p][l];
    typeTick = 0;
    CompleteSlot(10);
}

void AdvanceStep(int markRead, int playCue)
{
    int s = currentScenario, p = currentPage, l = currentLine;
    if (lineDone[s][p][l] != 1) return;
    if (l >= PageLines(s, p)) {
        if (markRead) pageRead[s][p] = 1;
        currentLine = 0;
        currentPage = p + 1;
        if (playCue) PlayAdvanceCue();
    }
    if (currentPage >= ScenarioPages(currentScenario)) {
        currentLine = 0;
        currentPage = 0;
        EndScenario();
    }
}

static void DrawReaderText()
{
    ColorValue black = GetColorValue(0, 0, 0);
    ColorValue white = GetColorValue(255, 255, 255);
    for (int i = 0; i < DISPLAY_LINES; i++) {
        DrawTextAt(textX + 1, textY + i * linePitch + 1, displayLines[i], black, 0);
    }
    for (int i = 0; i < DISPLAY_LINES; i++) {
        DrawTextAt(textX, textY + i * linePitch, displayLines[i], white, 0);
    }
    DrawTextAt(speakerNameX + 1, speakerNameY + 1, displaySpeaker, black, 0);
    DrawTextAt(speakerNameX, speakerNameY, displaySpeaker, white, 0);
}

static int SpaceOrEnterHeld()
{
    return IsKeyDown(DIK_SPACE) == 1 || IsKeyDown(DIK_RETURN) == 1;
}

static void RunFrame()
{
    KeepPositionInTables();
    ClearDrawTarget();
    DrawReaderPictures();
    if (messageWindowVisible == 1) DrawMessageWindow();
    memset(displayLines, 0, sizeof displayLines);

    BuildRows();
    if (skipMode == 1 || messageSpeed <= 0) {
        InstantReveal();
    } else {
        TypewriterReveal();
    }

    if (messageWindowVisible == 1) {
        DrawReaderText();
        BarHoverTest();
    }

    // Any left press ends auto mode and a latched skip, wherever it lands.
    if (leftDown == 1 && leftWasDown == 0) {
        autoMode = 0;
        skipLatched = 0;
    }

    if (skipMode == 0 && IsPressClick()) {
        if (hoverId >= HOVER_BAR_SAVE && hoverId <= HOVER_BAR_CLOSE) {
            ReaderBarAction(hoverId);
        } else {
            AdvanceStep(1, 1);
        }
        clickCooldown = clickCooldownLength;
    }

    if (rightDown == 1 && rightWasDown == 0) {
        if (rightClickAction == RCLICK_HIDE_WINDOW) {
            if (messageWindowVisible == 1) messageWindowVisible = 0;
        } else if (rightClickAction == RCLICK_SKIP) {
            skipMode = 1;
        } else if (rightClickAction == RCLICK_SYSTEM_MENU) {
            OpenSystemMenuFromReader();
            clickCooldown = clickCooldownLength;
        }
    }

    if (IsKeyDown(DIK_LCONTROL) == 1 || IsKeyDown(DIK_RCONTROL) == 1) {
        AdvanceStep(1, 0);
    }

    if (SpaceOrEnterHeld() && messageWindowVisible == 1) {
        messageWindowVisible = 0;
    }
    if (leftDown == 0 && rightDown == 0 && !SpaceOrEnterHeld()) {
        messageWindowVisible = 1;
    }

    if (skipMode == 1) {
        AdvanceStep(0, 0);
        if (leftDown == 0 && rightDown == 0 && skipLatched == 0) {
            skipMode = 0;
        }
        if (skipUnread == 0 && pageRead[currentScenario][currentPage] == 0) {
            skipMode = 0;
        }
    }

    if (autoMode == 1) {
        AdvanceStep(1, 1);
    }
}

int ReaderScene()
{
    if (scenePhase[SCENE_READER][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_READER, PHASE_ENTER, 0);
        ClearDrawTarget();
        if ((sceneArgs[0] == SCENE_HUB || sceneArgs[0] == SCENE_REPLAY_GALLERY) &&
            sceneArgs[2] != EXIT_CAUSE_LOAD && sceneArgs[2] != EXIT_CAUSE_SAVE) {
            ResetReader();
        }
        KeepPositionInTables();
        PlayEntryMusic();
        EnterToRun(SCENE_READER);
    }
    if (scenePhase[SCENE_READER][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_READER, PHASE_RUN, 0);
        RunFrame();
    }
    if (scenePhase[SCENE_READER][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_READER, PHASE_LEAVE, 1);
        sceneArgs[2] = EXIT_CAUSE_NONE;
        memset(displayLines, 0, sizeof displayLines);
        StopMusicOnLeave();
        FinishLeave(SCENE_READER);
    }
    return 0;
}
