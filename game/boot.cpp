// The boot screen: the warning and the logo while the rest of the assets wait to be loaded.
#include "scenes.h"
#include "state.h"
#include "scene_machine.h"
#include "../assets/asset_loader.h"
#include "../platform/input.h"

enum { BOOT_SKIP_FROM = 100, BOOT_END_AFTER = 200 };

int BootScene()
{
    if (scenePhase[SCENE_BOOT][PHASE_ENTER]) {
        BeginPhaseFrame(SCENE_BOOT, PHASE_ENTER, 0);
        LoadAssetGroup(ASSET_GROUP_BOOT);
        EnterToRun(SCENE_BOOT);
    }
    if (scenePhase[SCENE_BOOT][PHASE_RUN]) {
        BeginPhaseFrame(SCENE_BOOT, PHASE_RUN, 0);
        ClearDrawTarget();
        DrawRotatedImage(100, 100, 0, 0, 1.0, 0.0, warningImage, 1, 0);
        DrawRotatedImage(500, 400, 0, 0, 1.0, 0.0, logoImage, 1, 0);
        // The main group is read a few files a frame and decoded in the background meanwhile.
        PrefetchMainGroup(frameCount);
        // The boot screen asks the mouse itself: a held left button skips, but not the first 101 frames.
        if ((GetMouseButtons() & MouseLeft) && frameCount > BOOT_SKIP_FROM) {
            frameCount += 100;
            clickCooldown = clickCooldownLength;
        }
        if (frameCount > BOOT_END_AFTER) {
            scenePhase[SCENE_BOOT][PHASE_RUN] = 0;
            scenePhase[SCENE_BOOT][PHASE_LEAVE] = 1;
            // Blocks this frame until the background decodes are done; the boot screen presented
            // last stays up meanwhile.
            LoadAssetGroup(ASSET_GROUP_MAIN);
        }
    }
    if (scenePhase[SCENE_BOOT][PHASE_LEAVE]) {
        BeginPhaseFrame(SCENE_BOOT, PHASE_LEAVE, 0);
        if (GetMouseButtons() & MouseLeft)
            clickCooldown = clickCooldownLength;
        // The boot hands over to the title directly, whatever nextScene holds.
        scenePhase[SCENE_BOOT][PHASE_LEAVE] = 0;
        scenePhase[SCENE_TITLE][PHASE_ENTER] = 1;
        phaseEntered[SCENE_BOOT][PHASE_ENTER] = 0;
        phaseEntered[SCENE_BOOT][PHASE_RUN] = 0;
        phaseEntered[SCENE_BOOT][PHASE_LEAVE] = 0;
    }
    return 0;
}
