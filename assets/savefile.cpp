// The save file "prgss.dat" and its image in memory.
//
// Writing never touches the live file field by field: the whole image goes to a temporary
// file that replaces "prgss.dat" in one rename, so a crash or a full disk leaves either the
// previous file or the new one, whole.
//
// Damaged files: what a load copies into the game is brought into range, never trusted as an
// index. Counts and settings are clamped to their ranges, flags read as 0 or 1, the reading
// position is kept inside the story tables, and a return scene that a save cannot hold
// continues on the hub. The image itself keeps the bytes as read, so the other slots and the
// reserved fields are written back unchanged.
#include "savefile.h"

#include "../game/script_tables.h"
#include "../platform/file.h"
#include "../platform/sys.h"

#include <stdio.h>
#include <string.h>

static_assert(sizeof(int) == 4, "the file holds 32-bit integers");

enum { SAVE_FIELD_COUNT = 29, LEVEL_MAX = 5, MESSAGE_SPEED_MAX = 5, BGM_VOLUME_MAX = 100, BGM_VOLUME_STEP = 10 };
enum { MAPPED_PATH_BYTES = 4096 };

byte slotUsed[SAVE_SLOT_COUNT];
byte savedReserved1[100];
byte slotScenePhase[SAVE_SLOT_COUNT][MAX_SCENES][3];
byte slotPhaseEntered[SAVE_SLOT_COUNT][MAX_SCENES][3];
int slotNextScene[SAVE_SLOT_COUNT];
int slotSceneArgs[SAVE_SLOT_COUNT][10];
int slotSubState[SAVE_SLOT_COUNT];
int slotScenario[SAVE_SLOT_COUNT], slotPage[SAVE_SLOT_COUNT], slotLine[SAVE_SLOT_COUNT];
int slotMonth[SAVE_SLOT_COUNT], slotDay[SAVE_SLOT_COUNT], slotHour[SAVE_SLOT_COUNT];
int slotMinute[SAVE_SLOT_COUNT], slotSecond[SAVE_SLOT_COUNT];
byte savedCgUnlocked[SAVED_UNLOCK_FLAGS];
byte savedReplayUnlocked[SAVED_UNLOCK_FLAGS];
byte savedPageRead[100][100];
byte savedWindowMode, savedSkipUnread;
int savedRightClickAction;
byte savedReserved2[100];
int savedMessageSpeed, savedBgmVolume;
byte savedBgmOn;
int slotLevel[SAVE_SLOT_COUNT], slotGauge[SAVE_SLOT_COUNT], slotDaysLeft[SAVE_SLOT_COUNT];
byte slotRouteFlag[SAVE_SLOT_COUNT];

static char saveFilePath[160];
static DateTimeRecord saveTime;
static byte fileImage[SAVE_FILE_SIZE];  // the bytes of one read or one write

struct SaveField {
    void* buffer;
    int offset, size;
    bool integers;  // 32-bit integers, least significant byte first
};

// The 29 fields in file order.
static constexpr SaveField SAVE_FIELDS[SAVE_FIELD_COUNT] = {
    {slotUsed, 0, 10, false},
    {savedReserved1, 10, 100, false},
    {slotScenePhase, 110, 600, false},
    {slotPhaseEntered, 710, 600, false},
    {slotNextScene, 1310, 40, true},
    {slotSceneArgs, 1350, 400, true},
    {slotSubState, 1750, 40, true},
    {slotScenario, 1790, 40, true},
    {slotPage, 1830, 40, true},
    {slotLine, 1870, 40, true},
    {slotMonth, 1910, 40, true},
    {slotDay, 1950, 40, true},
    {slotHour, 1990, 40, true},
    {slotMinute, 2030, 40, true},
    {slotSecond, 2070, 40, true},
    {savedCgUnlocked, 2110, 20, false},
    {savedReplayUnlocked, 2130, 20, false},
    {savedPageRead, 2150, 10000, false},
    {&savedWindowMode, 12150, 1, false},
    {&savedSkipUnread, 12151, 1, false},
    {&savedRightClickAction, 12152, 4, true},
    {savedReserved2, 12156, 100, false},
    {&savedMessageSpeed, 12256, 4, true},
    {&savedBgmVolume, 12260, 4, true},
    {&savedBgmOn, 12264, 1, false},
    {slotLevel, 12265, 40, true},
    {slotGauge, 12305, 40, true},
    {slotDaysLeft, 12345, 40, true},
    {slotRouteFlag, 12385, 10, false},
};

static constexpr bool FieldsAreBackToBack()
{
    int offset = 0;
    for (const SaveField& field : SAVE_FIELDS) {
        if (field.offset != offset || (field.integers && field.size % 4 != 0)) return false;
        offset += field.size;
    }
    return offset == SAVE_FILE_SIZE;
}
static_assert(FieldsAreBackToBack(), "the fields fill the file with no gap");

// Field numbers (1-based, as in the layout) of the ones the restore looks at.
enum {
    FIELD_CG_UNLOCKED = 16, FIELD_REPLAY_UNLOCKED = 17, FIELD_PAGE_READ = 18, FIELD_WINDOW_MODE = 19,
    FIELD_SKIP_UNREAD = 20, FIELD_RIGHT_CLICK = 21, FIELD_MESSAGE_SPEED = 23, FIELD_BGM_VOLUME = 24,
    FIELD_BGM_ON = 25
};

static void PutFieldBytes(const SaveField& field, byte* out)
{
    if (!field.integers) {
        memcpy(out, field.buffer, (size_t)field.size);
        return;
    }
    const int* values = (const int*)field.buffer;
    for (int i = 0; i < field.size; ++i) out[i] = (byte)((uint32_t)values[i / 4] >> (8 * (i % 4)));
}

// The first count bytes of the field come from the file; the rest of the buffer stays as it was.
static void TakeFieldBytes(const SaveField& field, const byte* in, int count)
{
    if (!field.integers) {
        memcpy(field.buffer, in, (size_t)count);
        return;
    }
    int* values = (int*)field.buffer;
    for (int i = 0; i < count; ++i) {
        int shift = 8 * (i % 4);
        uint32_t value = (uint32_t)values[i / 4];
        value = (value & ~(0xFFu << shift)) | ((uint32_t)in[i] << shift);
        values[i / 4] = (int)value;
    }
}

static void SetSaveFilePath()
{
    snprintf(saveFilePath, sizeof saveFilePath, "%s", "prgss.dat");
}

// The whole image out, replacing the file in one step. 1 written, 0 not (the old file stays).
static int WriteSaveFile()
{
    SetSaveFilePath();
    for (const SaveField& field : SAVE_FIELDS) PutFieldBytes(field, fileImage + field.offset);
    return SysReplaceFileAtomically(saveFilePath, fileImage, sizeof fileImage) == 0 ? 1 : 0;
}

// The file into the image: bytes past the end of a short file leave their buffers as they
// were, and a longer file gives its first SAVE_FILE_SIZE bytes. The bytes read, or -1.
static int ReadSaveFile()
{
    SetSaveFilePath();
    char path[MAPPED_PATH_BYTES];
    if (MapWindowsPath(saveFilePath, path, sizeof path) != 0) return -1;
    FILE* stream = fopen(path, "rb");
    if (!stream) return -1;
    size_t got = 0;
    while (got < sizeof fileImage) {
        size_t n = fread(fileImage + got, 1, sizeof fileImage - got, stream);
        if (n == 0) break;
        got += n;
    }
    fclose(stream);
    for (const SaveField& field : SAVE_FIELDS) {
        int available = (int)got - field.offset;
        if (available <= 0) break;
        TakeFieldBytes(field, fileImage + field.offset, available < field.size ? available : field.size);
    }
    return (int)got;
}

static int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

static byte AsFlag(byte value)
{
    return value ? 1 : 0;
}

static bool FieldReached(int fieldNumber, int bytesRead)
{
    return SAVE_FIELDS[fieldNumber - 1].offset < bytesRead;
}

// The system data out of the image: unlock flags 0..19, page-read marks and the six settings.
// Only the fields that the file reached are taken, so a short file keeps the defaults of the rest;
// those fields take the defaults into the image too, so that a later load of a slot keeps them.
static void RestoreSystemData(int bytesRead)
{
    if (FieldReached(FIELD_CG_UNLOCKED, bytesRead))
        for (int i = 0; i < SAVED_UNLOCK_FLAGS; ++i) cgUnlocked[i] = AsFlag(savedCgUnlocked[i]);
    else
        memcpy(savedCgUnlocked, cgUnlocked, sizeof savedCgUnlocked);
    if (FieldReached(FIELD_REPLAY_UNLOCKED, bytesRead))
        for (int i = 0; i < SAVED_UNLOCK_FLAGS; ++i) replayUnlocked[i] = AsFlag(savedReplayUnlocked[i]);
    else
        memcpy(savedReplayUnlocked, replayUnlocked, sizeof savedReplayUnlocked);
    if (FieldReached(FIELD_PAGE_READ, bytesRead))
        for (int s = 0; s < MAX_SCENARIOS; ++s)
            for (int p = 0; p < MAX_PAGES; ++p) pageRead[s][p] = AsFlag(savedPageRead[s][p]);
    else
        memcpy(savedPageRead, pageRead, sizeof savedPageRead);
    if (FieldReached(FIELD_WINDOW_MODE, bytesRead)) windowMode = AsFlag(savedWindowMode);
    else savedWindowMode = windowMode;
    if (FieldReached(FIELD_SKIP_UNREAD, bytesRead)) skipUnread = AsFlag(savedSkipUnread);
    else savedSkipUnread = skipUnread;
    if (FieldReached(FIELD_RIGHT_CLICK, bytesRead))
        rightClickAction = Clamp(savedRightClickAction, RCLICK_HIDE_WINDOW, RCLICK_SYSTEM_MENU);
    else
        savedRightClickAction = rightClickAction;
    if (FieldReached(FIELD_MESSAGE_SPEED, bytesRead)) messageSpeed = Clamp(savedMessageSpeed, 0, MESSAGE_SPEED_MAX);
    else savedMessageSpeed = messageSpeed;
    if (FieldReached(FIELD_BGM_VOLUME, bytesRead)) {
        // The volume moves in steps of 10: a value between steps goes to the nearest one.
        int volume = Clamp(savedBgmVolume, 0, BGM_VOLUME_MAX);
        bgmVolume = (volume + BGM_VOLUME_STEP / 2) / BGM_VOLUME_STEP * BGM_VOLUME_STEP;
    } else {
        savedBgmVolume = bgmVolume;
    }
    if (FieldReached(FIELD_BGM_ON, bytesRead)) bgmOn = AsFlag(savedBgmOn);
    else savedBgmOn = bgmOn;
}

static void StoreSystemData()
{
    for (int i = 0; i < SAVED_UNLOCK_FLAGS; ++i) {
        savedCgUnlocked[i] = cgUnlocked[i];
        savedReplayUnlocked[i] = replayUnlocked[i];
    }
    memcpy(savedPageRead, pageRead, sizeof savedPageRead);
    savedWindowMode = windowMode;
    savedMessageSpeed = messageSpeed;
    savedSkipUnread = skipUnread;
    savedRightClickAction = rightClickAction;
    savedBgmVolume = bgmVolume;
    savedBgmOn = bgmOn;
}

// A slot continues where a save can be made from: the reader, the hub or a replay; the title
// takes a slot of zeros. Any other number continues on the hub.
static int SafeReturnScene(int scene)
{
    switch (scene) {
    case SCENE_TITLE:
    case SCENE_READER:
    case SCENE_HUB:
    case SCENE_REPLAY_GALLERY:
        return scene;
    default:
        return SCENE_HUB;
    }
}

static void RestoreSlot(int slot)
{
    for (int i = 0; i < 10; ++i) sceneArgs[i] = slotSceneArgs[slot][i];
    sceneArgs[0] = SafeReturnScene(sceneArgs[0]);
    // [1] only ever holds the reader (set during a replay) or nothing.
    if (sceneArgs[1] != SCENE_TITLE && sceneArgs[1] != SCENE_READER) sceneArgs[1] = SCENE_READER;
    if (sceneArgs[2] != EXIT_CAUSE_LOAD && sceneArgs[2] != EXIT_CAUSE_SAVE) sceneArgs[2] = EXIT_CAUSE_NONE;
    subState = slotSubState[slot];

    // The position stays inside the story: the scenario among those that exist, the page
    // within the scenario and the line at most the page's completion slot.
    currentScenario = Clamp(slotScenario[slot], 0, SCENARIO_COUNT - 1);
    int pages = scenarioPageCount[currentScenario];
    currentPage = Clamp(slotPage[slot], 0, (pages > 0 && pages <= MAX_PAGES ? pages : MAX_PAGES) - 1);
    int lines = pageLineCount[currentScenario][currentPage];
    currentLine = Clamp(slotLine[slot], 0, lines > 0 && lines < MAX_PAGE_LINES ? lines : MAX_PAGE_LINES - 1);

    level = Clamp(slotLevel[slot], 0, LEVEL_MAX);
    gauge = Clamp(slotGauge[slot], 0, GAUGE_MAX);
    daysLeft = Clamp(slotDaysLeft[slot], 0, MAX_DAYS);
    routeFlag = AsFlag(slotRouteFlag[slot]);
    // The hub counts no level-up for a gauge that was loaded.
    gaugePrev = gauge;
}

int SaveGameToSlot(int slot)
{
    if (slot < 0 || slot >= SAVE_SLOT_COUNT) return 0;
    GetLocalDateTime(&saveTime);
    slotMonth[slot] = saveTime.month;
    slotDay[slot] = saveTime.day;
    slotHour[slot] = saveTime.hour;
    slotMinute[slot] = saveTime.minute;
    slotSecond[slot] = saveTime.second;
    slotUsed[slot] = 1;
    slotNextScene[slot] = nextScene;
    for (int i = 0; i < 10; ++i) slotSceneArgs[slot][i] = sceneArgs[i];
    slotSubState[slot] = subState;
    slotScenario[slot] = currentScenario;
    slotPage[slot] = currentPage;
    slotLine[slot] = currentLine;
    StoreSystemData();
    slotLevel[slot] = level;
    slotGauge[slot] = gauge;
    slotDaysLeft[slot] = daysLeft;
    slotRouteFlag[slot] = routeFlag;
    memset(slotScenePhase[slot], 0, sizeof slotScenePhase[slot]);
    memset(slotPhaseEntered[slot], 0, sizeof slotPhaseEntered[slot]);
    if (sceneArgs[0] >= 0 && sceneArgs[0] < MAX_SCENES) slotScenePhase[slot][sceneArgs[0]][PHASE_ENTER] = 1;
    return WriteSaveFile();
}

int LoadGameFromSlot(int slot)
{
    if (slot < 0 || slot >= SAVE_SLOT_COUNT) return 0;
    // A file that cannot be read leaves the image as this run last wrote or read it.
    ReadSaveFile();
    RestoreSlot(slot);
    RestoreSystemData(SAVE_FILE_SIZE);
    return 1;
}

int SaveSystemData(int unused)
{
    StoreSystemData();
    return WriteSaveFile();
}

void ReadSystemDataAtStartUp()
{
    SetSaveFilePath();
    // A writer killed mid-save left its temporary file; one still running (another copy of the
    // game in this folder) keeps it.
    SysRemoveStaleTemporaries(saveFilePath);
    if (QueryFileSize(saveFilePath) < 1) return;
    int bytesRead = ReadSaveFile();
    if (bytesRead <= 0) return;
    RestoreSystemData(bytesRead);
}

void ResetSaveImage()
{
    for (const SaveField& field : SAVE_FIELDS) memset(field.buffer, 0, (size_t)field.size);
    memset(saveFilePath, 0, sizeof saveFilePath);
    memset(&saveTime, 0, sizeof saveTime);
}
