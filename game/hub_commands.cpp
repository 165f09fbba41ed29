// The hub's commands: which panels a level opens, the scenario each command starts, the presses
// on panels and on the command bar, the Q+I chord to the flag editor and the music on leaving.
#include "scenes.h"
#include "state.h"
#include "hub.h"
#include "scene_machine.h"
#include "message_window.h"
#include "reader.h"
#include "script_tables.h"
#include "../assets/asset_loader.h"
#include "../platform/input.h"
#include "../platform/sound.h"

#include <stdlib.h>

void SetCommandUnlocks()
{
    // Each level opens one more column: 1-2, then 3-5, 6-8 and 9.
    int open = level <= 0 ? 2 : level == 1 ? 5 : level == 2 ? 8 : HUB_COMMAND_PANELS;
    commandUnlocked[0] = 0;
    for (int k = 1; k <= HUB_COMMAND_PANELS; k++) commandUnlocked[k] = k <= open ? 1 : 0;
}

int CommandScenario(int command)
{
    int lv = level;
    switch (command) {
    case 1: return lv <= 0 ? 4 : lv == 1 ? 5 : 6;
    case 2: return lv <= 0 ? 7 : lv == 1 ? 8 : 9;
    case 3: return lv <= 1 ? 10 : 11;
    case 4: return lv <= 1 ? 12 : 13;
    case 5:
        if (routeFlag == 0) return lv <= 1 ? 16 : 17;
        return lv <= 3 ? 18 : 19;
    case 6: return lv <= 2 ? 20 : 21;
    case 7: return lv <= 2 ? 24 : 25;
    case 8: return lv <= 2 ? 22 : 23;
    case 9: return 26;
    case 10:
        if (lv <= 1) {
            // The generator is never seeded, so every run draws the same picks.
            panelIndex = rand() % 3;
            return FIRST_REST_SCENARIO + panelIndex;
        }
        return lv <= 3 ? 14 : 15;
    default: return currentScenario;
    }
}

static void LeaveHubFor(int target)
{
    RunToLeave(SCENE_HUB, target, 1);
}

void HubClickStep()
{
    if (!IsPressClick()) return;
    if (hoverId >= HOVER_PANEL_FIRST && hoverId <= HOVER_PANEL_LAST) {
        currentScenario = CommandScenario(hoverId);
        LeaveHubFor(SCENE_READER);
    } else {
        switch (hoverId) {
        case HOVER_BAR_SAVE: LeaveHubFor(SCENE_SAVE); break;
        case HOVER_BAR_LOAD: LeaveHubFor(SCENE_LOAD); break;
        case HOVER_BAR_MENU:
            // The system menu shows this frame, highlight included, behind itself.
            TakeScreenCapture();
            LeaveHubFor(SCENE_SYSTEM_MENU);
            break;
        case HOVER_BAR_SETTINGS: LeaveHubFor(SCENE_SETTINGS); break;
        case HOVER_BAR_CLOSE:
            if (messageWindowVisible == 1) messageWindowVisible = 0;
            break;
        default: break;
        }
    }
    clickCooldown = clickCooldownLength;
}

void HubKeyChord()
{
    if (IsKeyDown(DIK_Q) == 1 && IsKeyDown(DIK_I) == 1) LeaveHubFor(SCENE_FLAG_EDITOR);
}

void StopHubMusicOnLeave()
{
    // A rest scenario is read under the hub's music.
    int restFollows = nextScene == SCENE_READER && currentScenario >= FIRST_REST_SCENARIO &&
                      currentScenario <= LAST_REST_SCENARIO;
    if (restFollows) return;
    for (int i = SOUND_M01; i <= SOUND_M06; i++)
        if (IsSoundPlaying(soundHandles[i]) == 1) StopSoundHandle(soundHandles[i]);
}
