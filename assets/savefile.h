// The save file "prgss.dat": 29 fields, 12,395 bytes, little-endian, no header.
// The save image holds one buffer per field; writers update it and write it whole,
// readers read it whole and copy their part out.
#pragma once
#include "../game/state.h"

enum { SAVE_FILE_SIZE = 12395, SAVE_SLOT_COUNT = 10, SAVED_UNLOCK_FLAGS = 20 };

int SaveGameToSlot(int slot);      // slot 0..9: stamp, slot fields and system data, then the whole file
int LoadGameFromSlot(int slot);    // reads the whole file and restores the slot and the system data
int SaveSystemData(int unused);    // system data into the image, then the whole file
void ReadSystemDataAtStartUp();    // LoadAssetGroup(ASSET_GROUP_SYSTEM_DATA)
void ResetSaveImage();             // tests: the image back to zero
