#include "fuzz/save_exercise.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>


#include "assets/asset_loader.h"
#include "assets/savefile.h"
#include "game/entry.h"
#include "game/scene_machine.h"
#include "game/script_tables.h"
#include "game/state.h"
#include "platform/draw.h"
#include "platform/file.h"
#include "platform/testdrive.h"

namespace {

// Frames per slot: the load screen's leave, then the first frame of the screen the slot returns
// to (the same frame for a screen later in the frame loop's order).
const int FRAMES_PER_SLOT = 2;
const int LEVEL_MAX = 5;
const int MESSAGE_SPEED_MAX = 5;
const int BGM_VOLUME_MAX = 100;

void Require(bool holds, const char* what, long long value) {
    if (holds) return;
    fprintf(stderr, "save file fuzzer: %s out of range (%lld)\n", what, value);
    abort();
}

// Eight flags at a time: any bit but the lowest of each byte set is a flag out of range.
void RequireFlags(const byte* flags, size_t count, const char* what) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        memcpy(&word, flags + i, 8);
        if (word & 0xFEFEFEFEFEFEFEFEull) break;
    }
    for (; i < count; i++) Require(flags[i] <= 1, what, flags[i]);
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// What the start-up read and a load may change, against the ranges the screens index with.
void CheckSystemData() {
    RequireFlags(cgUnlocked, MAX_UNLOCK_FLAGS, "cgUnlocked");
    RequireFlags(replayUnlocked, MAX_UNLOCK_FLAGS, "replayUnlocked");
    RequireFlags(&pageRead[0][0], sizeof pageRead, "pageRead");
    Require(windowMode <= 1, "windowMode", windowMode);
    Require(skipUnread <= 1, "skipUnread", skipUnread);
    Require(bgmOn <= 1, "bgmOn", bgmOn);
    Require(InRange(rightClickAction, RCLICK_HIDE_WINDOW, RCLICK_SYSTEM_MENU), "rightClickAction", rightClickAction);
    Require(InRange(messageSpeed, 0, MESSAGE_SPEED_MAX), "messageSpeed", messageSpeed);
    Require(InRange(bgmVolume, 0, BGM_VOLUME_MAX), "bgmVolume", bgmVolume);
}

void CheckGameState() {
    CheckSystemData();
    for (int i = 0; i < 2; i++) Require(InRange(sceneArgs[i], 0, MAX_SCENES - 1), "sceneArgs[0..1]", sceneArgs[i]);
    Require(sceneArgs[2] == EXIT_CAUSE_NONE || sceneArgs[2] == EXIT_CAUSE_LOAD || sceneArgs[2] == EXIT_CAUSE_SAVE,
            "sceneArgs[2]", sceneArgs[2]);
    Require(InRange(nextScene, 0, MAX_SCENES - 1), "nextScene", nextScene);
    Require(InRange(currentScenario, 0, SCENARIO_COUNT - 1), "currentScenario", currentScenario);
    Require(InRange(currentPage, 0, MAX_PAGES - 1), "currentPage", currentPage);
    Require(InRange(currentLine, 0, MAX_PAGE_LINES - 1), "currentLine", currentLine);
    Require(InRange(level, 0, LEVEL_MAX), "level", level);
    Require(InRange(gauge, 0, GAUGE_MAX), "gauge", gauge);
    Require(InRange(gaugePrev, 0, GAUGE_MAX), "gaugePrev", gaugePrev);
    Require(InRange(daysLeft, 0, MAX_DAYS), "daysLeft", daysLeft);
    Require(routeFlag <= 1, "routeFlag", routeFlag);
}

// The values a load leaves in the game state that the screens read. A load sets all of them, and
// a slot's frame depends on nothing else, so a state whose frame already ran need not run again.
uint64_t RestoredStateKey() {
    uint64_t hash = 0x9E3779B97F4A7C15ull;
    auto mix = [&hash](const void* bytes, size_t n) {
        const uint8_t* p = (const uint8_t*)bytes;
        for (; n > 0; p += n < 8 ? n : 8, n -= n < 8 ? n : 8) {
            uint64_t word = 0;
            memcpy(&word, p, n < 8 ? n : 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
    };
    const int values[] = {subState, nextScene, currentScenario, currentPage, currentLine, level, gauge, gaugePrev,
                          daysLeft, routeFlag, messageSpeed, rightClickAction, bgmVolume, windowMode, skipUnread, bgmOn};
    mix(values, sizeof values);
    mix(sceneArgs, sizeof sceneArgs);
    mix(cgUnlocked, sizeof cgUnlocked);
    mix(replayUnlocked, sizeof replayUnlocked);
    // The reader reads the marks of its own scenario only.
    mix(pageRead[currentScenario], sizeof pageRead[0]);
    return hash | 1;  // 0 marks a free place
}

// The keys of the states run, open addressing in a fixed table (no allocation per input, so the
// fuzzer's leak check stays quiet); emptied when half full.
const size_t STATE_TABLE_SIZE = 1 << 22;
uint64_t statesRun[STATE_TABLE_SIZE];
size_t statesRunCount;

bool FirstTimeRun(uint64_t key) {
    if (statesRunCount >= STATE_TABLE_SIZE / 2) {
        memset(statesRun, 0, sizeof statesRun);
        statesRunCount = 0;
    }
    for (size_t i = key & (STATE_TABLE_SIZE - 1);; i = (i + 1) & (STATE_TABLE_SIZE - 1)) {
        if (statesRun[i] == key) return false;
        if (statesRun[i] == 0) {
            statesRun[i] = key;
            statesRunCount++;
            return true;
        }
    }
}

const char SAVE_FILE_NAME[] = "prgss.dat";

ino_t writtenFile;  // the file as this exercise wrote it; a save of the game replaces it

// The file on disk for the game's own reads, and the same bytes to the plain file layer for the
// start-up size query, whose archive lookup then walks no folders.
void PutSaveFile(const uint8_t* data, size_t size, bool again) {
    struct stat info;
    if (again && stat(SAVE_FILE_NAME, &info) == 0 && info.st_ino == writtenFile) return;
    FILE* f = fopen(SAVE_FILE_NAME, "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    if (fstat(fileno(f), &info) != 0) abort();
    fclose(f);
    writtenFile = info.st_ino;
    PlainFilesFromMemory(SAVE_FILE_NAME, data, size);
}

// A fresh start with the file: the start values, then the start-up read.
void StartAfresh(const uint8_t* data, size_t size, bool again) {
    PutSaveFile(data, size, again);
    if (captureImage > 0) ReleaseImage(captureImage);
    ResetGameState();
    LoadAssetGroup(ASSET_GROUP_SYSTEM_DATA);
    CheckSystemData();
}

}  // namespace

int StartSaveExercise() {
    ResetGameState();
    TestDriveEnable(1);
    return StartGame();
}

void ExerciseSaveFile(const uint8_t* data, size_t size) {
    StartAfresh(data, size, false);
    for (int slot = 0; slot < SAVE_SLOT_COUNT; slot++) {
        // The load screen confirms the slot, loads it and leaves to the scene it restored. A load
        // sets everything an earlier load set, so only frames (which may also rewrite the file)
        // call for a fresh start.
        scenePhase[SCENE_LOAD][PHASE_RUN] = 1;
        LoadGameFromSlot(slot);
        RunToLeave(SCENE_LOAD, sceneArgs[0], 0);
        CheckGameState();
        if (!FirstTimeRun(RestoredStateKey())) continue;
        for (int frame = 0; frame < FRAMES_PER_SLOT; frame++) {
            if (RunFrame()) break;
            CheckGameState();
        }
        if (slot + 1 < SAVE_SLOT_COUNT) StartAfresh(data, size, true);
    }
    PlainFilesFromMemory(nullptr, nullptr, 0);
}
