// The save file "prgss.dat": 29 fields, 12,395 bytes, little-endian, no header.
// The save image holds one buffer per field; writers update it and write it whole,
// readers read it whole and copy their part out.
#pragma once
#include "../game/state.h"

enum { SAVE_FILE_SIZE = 12395, SAVE_SLOT_COUNT = 10, SAVED_UNLOCK_FLAGS = 20 };

int SaveGameToSlot(int slot);      // slot 0..9: stamp, slot fields and system data, then the whole file; 1 written, 0 not
int LoadGameFromSlot(int slot);    // reads the whole file and restores the slot and the system data; 0 for a slot outside 0..9
int SaveSystemData(int unused);    // system data into the image, then the whole file; 1 written, 0 not
void ReadSystemDataAtStartUp();    // LoadAssetGroup(ASSET_GROUP_SYSTEM_DATA)
void ResetSaveImage();             // tests: the image back to zero

// The save image, one buffer per field in file order ([slot] first where a field belongs to the slots).
extern byte slotUsed[SAVE_SLOT_COUNT];
extern byte savedReserved1[100];
extern byte slotScenePhase[SAVE_SLOT_COUNT][MAX_SCENES][3];
extern byte slotPhaseEntered[SAVE_SLOT_COUNT][MAX_SCENES][3];
extern int slotNextScene[SAVE_SLOT_COUNT];
extern int slotSceneArgs[SAVE_SLOT_COUNT][10];
extern int slotSubState[SAVE_SLOT_COUNT];
extern int slotScenario[SAVE_SLOT_COUNT], slotPage[SAVE_SLOT_COUNT], slotLine[SAVE_SLOT_COUNT];
extern int slotMonth[SAVE_SLOT_COUNT], slotDay[SAVE_SLOT_COUNT], slotHour[SAVE_SLOT_COUNT];
extern int slotMinute[SAVE_SLOT_COUNT], slotSecond[SAVE_SLOT_COUNT];
extern byte savedCgUnlocked[SAVED_UNLOCK_FLAGS];
extern byte savedReplayUnlocked[SAVED_UNLOCK_FLAGS];
extern byte savedPageRead[100][100];
extern byte savedWindowMode, savedSkipUnread;
extern int savedRightClickAction;
extern byte savedReserved2[100];
extern int savedMessageSpeed, savedBgmVolume;
extern byte savedBgmOn;
extern int slotLevel[SAVE_SLOT_COUNT], slotGauge[SAVE_SLOT_COUNT], slotDaysLeft[SAVE_SLOT_COUNT];
extern byte slotRouteFlag[SAVE_SLOT_COUNT];
