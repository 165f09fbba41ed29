// The asset catalogue: every picture and sound of the game in a fixed global handle,
// loaded by group from "02dat" through the archive-aware file access.
#pragma once
#include "../platform/draw.h"
#include "../platform/sound.h"

enum { ASSET_GROUP_BOOT = 0, ASSET_GROUP_MAIN = 1, ASSET_GROUP_SYSTEM_DATA = 999 };
enum { CG_COUNT = 12, CG_VARIANTS = 15, REPLAY_COUNT = 23 };

extern ImageHandle warningImage, logoImage;
extern ImageHandle effectImage;
extern ImageHandle titleBgImage, titleLogoImage;
extern ImageHandle cgImages[CG_COUNT][CG_VARIANTS];
extern ImageHandle galleryThumbs[CG_COUNT];
extern ImageHandle replayThumbs[REPLAY_COUNT + 1];
extern ImageHandle charImages[5][5];
extern ImageHandle hubBgImages[5];
extern ImageHandle commandImages[43];
extern ImageHandle digitImages[10];
extern ImageHandle gaugeFrameImage, gaugeBarImage;
extern ImageHandle barButtonImages[6];
extern ImageHandle closeButtonImage, closeButtonGlowImage;
extern ImageHandle titleButtonImages[8];
extern ImageHandle backButtonImage;
extern SoundHandle soundHandles[7];

// Loads a group into its handles (ASSET_GROUP_SYSTEM_DATA reads the save file's system data).
void LoadAssetGroup(int group);
// The boot screen's frame bootFrame (0 on its first run frame): reads the next files of the main
// group in load order and has them decoded in the background, so the group load only waits.
void PrefetchMainGroup(int bootFrame);
// Applies base x bgmVolume / 100 to the seven sounds (also used by the settings screen).
void ApplySoundVolumes();
// Puts every handle back to "never loaded" (0), for tests that restart the game.
void ResetAssetHandles();
