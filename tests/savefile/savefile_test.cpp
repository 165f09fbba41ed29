// The save file: its byte layout against a fixture built from the format's table, the four
// operations, short, long and random files, damaged values, and writes that fail or are killed.
#include "../harness/temp_folder.h"
#include "assets/savefile.h"
#include "game/script_tables.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <random>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// Reads the whole file in 4 KB chunks; a file that cannot be opened gives an empty vector, so size
// checks fail instead of the test crashing.
Bytes ReadBytes(const std::string& path)
{
    Bytes bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    unsigned char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

// An empty vector still creates the file at zero length, which the short-file test uses for its
// length-0 case; an ASSERT failure here returns from this helper only.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) {
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    fclose(f);
}

// Assembles four bytes little-endian through uint32_t so the top byte shifts without touching a
// sign bit; bytes 88 77 66 55 give 0x55667788.
int GetLE32(const Bytes& b, size_t offset)
{
    return (int)((uint32_t)b[offset] | (uint32_t)b[offset + 1] << 8 | (uint32_t)b[offset + 2] << 16 |
                 (uint32_t)b[offset + 3] << 24);
}

// The inverse of GetLE32: byte i gets bits 8i to 8i+7 of the value.
void PutLE32(Bytes& b, size_t offset, int value)
{
    for (int i = 0; i < 4; ++i) b[offset + i] = (unsigned char)((uint32_t)value >> (8 * i));
}

// The layout as the format describes it: field number, offset, size, element size, and where
// the game keeps it.
struct FieldInfo {
    // size is the field's byte count and element is 1 or 4, so size / element is its number of
    // entries; buffer points at the game's array or variable for it.
    int number, offset, size, element;
    const void* buffer;
};
// Each offset is the previous offset plus its size, with no gaps: 2150 + 10000 gives 12150, and
// field 29 ends at 12395. Per-slot fields hold ten entries, one per slot. Field 3 has 60 bytes per
// slot with three phase bytes per scene, and field 18 has 100 pages per scenario.
const FieldInfo LAYOUT[29] = {
    {1, 0, 10, 1, slotUsed},             {2, 10, 100, 1, savedReserved1},
    {3, 110, 600, 1, slotScenePhase},    {4, 710, 600, 1, slotPhaseEntered},
    {5, 1310, 40, 4, slotNextScene},     {6, 1350, 400, 4, slotSceneArgs},
    {7, 1750, 40, 4, slotSubState},      {8, 1790, 40, 4, slotScenario},
    {9, 1830, 40, 4, slotPage},          {10, 1870, 40, 4, slotLine},
    {11, 1910, 40, 4, slotMonth},        {12, 1950, 40, 4, slotDay},
    {13, 1990, 40, 4, slotHour},         {14, 2030, 40, 4, slotMinute},
    {15, 2070, 40, 4, slotSecond},       {16, 2110, 20, 1, savedCgUnlocked},
    {17, 2130, 20, 1, savedReplayUnlocked}, {18, 2150, 10000, 1, savedPageRead},
    {19, 12150, 1, 1, &savedWindowMode}, {20, 12151, 1, 1, &savedSkipUnread},
    {21, 12152, 4, 4, &savedRightClickAction}, {22, 12156, 100, 1, savedReserved2},
    {23, 12256, 4, 4, &savedMessageSpeed}, {24, 12260, 4, 4, &savedBgmVolume},
    {25, 12264, 1, 1, &savedBgmOn},      {26, 12265, 40, 4, slotLevel},
    {27, 12305, 40, 4, slotGauge},       {28, 12345, 40, 4, slotDaysLeft},
    {29, 12385, 10, 1, slotRouteFlag},
};

// Every element of the image equals the file's bytes at the format's offsets.
void ExpectImageEquals(const Bytes& file)
{
    // Only the first SAVE_FILE_SIZE bytes are compared, so a longer file can be checked against
    // the image.
    ASSERT_GE(file.size(), (size_t)SAVE_FILE_SIZE);
    for (const FieldInfo& field : LAYOUT) {
        for (int i = 0; i < field.size / field.element; ++i) {
            // Byte fields compare directly, four-byte ones through GetLE32 at the offset plus 4
            // per element; ASSERT stops at the first mismatch and names the field and element.
            if (field.element == 1) {
                ASSERT_EQ(((const byte*)field.buffer)[i], file[field.offset + i])
                    << "field " << field.number << " element " << i;
            } else {
                ASSERT_EQ(((const int*)field.buffer)[i], GetLE32(file, field.offset + 4 * i))
                    << "field " << field.number << " element " << i;
            }
        }
    }
}

std::string FixturePath()
{
    return std::string(TEST_SOURCE_DIR) + "/savefile/fixtures/layout.dat";
}

// Each test runs in an empty folder of its own, with the game as at program start.
class SaveFileTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // TempFolderTest supplies the folder; StartProgram then puts the game state and the save
        // image back to program start, since both live on from test to test.
        TempFolderTest::SetUp();
        StartProgram();
    }

    // The state of a fresh program before the save file is read.
    static void StartProgram()
    {
        ResetGameState();
        memset(pageRead, 0, sizeof pageRead);
        ResetSaveImage();
    }
    // Simulates a relaunch: everything goes back to program start, then the start-up read takes
    // the file now on disk.
    static void Restart()
    {
        StartProgram();
        ReadSystemDataAtStartUp();
    }

    // Lists the folder without . and ..; the tests use it to see that no temporary file of a save
    // is left behind.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (struct dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
        closedir(dir);
        return names;
    }
};

TEST_F(SaveFileTest, FixtureReadsIntoTheImageAndWritesBackByteForByte)
{
    // The fixture must be exactly SAVE_FILE_SIZE bytes, or every offset check below would be off.
    Bytes fixture = ReadBytes(FixturePath());
    ASSERT_EQ(fixture.size(), (size_t)SAVE_FILE_SIZE);
    WriteBytes("prgss.dat", fixture);

    ReadSystemDataAtStartUp();
    ExpectImageEquals(fixture);
    // The format's own examples of addresses.
    EXPECT_EQ(slotLevel[3], GetLE32(fixture, 12277));
    // Slot 2 starts 80 bytes into field 6 (ten ints per slot), and argument 7 is 28 bytes further,
    // at 1458.
    EXPECT_EQ(slotSceneArgs[2][7], GetLE32(fixture, 1350 + 40 * 2 + 4 * 7));
    // Sixty bytes per slot and three per scene: slot 6, scene 11, phase 2 is byte 110 + 360 + 33 +
    // 2 = 505.
    EXPECT_EQ(slotScenePhase[6][11][2], fixture[110 + 60 * 6 + 3 * 11 + 2]);
    EXPECT_EQ(savedPageRead[0][0], fixture[2150]);
    // One hundred bytes per scenario: scenario 42, page 17 is byte 2150 + 4217.
    EXPECT_EQ(savedPageRead[42][17], fixture[2150 + 100 * 42 + 17]);

    // The start-up read takes the system data and nothing of the slots.
    EXPECT_EQ(windowMode, 1);
    EXPECT_EQ(skipUnread, 0);
    EXPECT_EQ(rightClickAction, 2);
    EXPECT_EQ(messageSpeed, 3);
    EXPECT_EQ(bgmVolume, 70);
    EXPECT_EQ(bgmOn, 0);
    for (int i = 0; i < SAVED_UNLOCK_FLAGS; ++i) {
        EXPECT_EQ(cgUnlocked[i], fixture[2110 + i]) << i;
        EXPECT_EQ(replayUnlocked[i], fixture[2130 + i]) << i;
    }
    EXPECT_EQ(pageRead[42][17], fixture[2150 + 4217]);
    // level and daysLeft keep their program-start values, because no slot has been loaded yet.
    EXPECT_EQ(level, 0);
    EXPECT_EQ(daysLeft, START_DAYS);

    // Writing the system data back gives the same file: the slots and the reserved fields
    // go out as the image holds them.
    ASSERT_EQ(SaveSystemData(0), 1);
    EXPECT_TRUE(ReadBytes("prgss.dat") == fixture);
}

TEST_F(SaveFileTest, LoadingSlotFourOfTheFixtureRestoresItsGame)
{
    WriteBytes("prgss.dat", ReadBytes(FixturePath()));
    // 99 is no scene the slot holds, so its surviving the load shows that nextScene is left alone.
    nextScene = 99;
    LoadGameFromSlot(4);
    EXPECT_EQ(sceneArgs[0], SCENE_READER);
    EXPECT_EQ(sceneArgs[2], EXIT_CAUSE_NONE);
    EXPECT_EQ(currentScenario, 7);
    EXPECT_EQ(currentPage, 1);
    EXPECT_EQ(currentLine, 1);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(gauge, 300);
    // The load sets gaugePrev to the loaded gauge, so no change of the gauge shows right after a
    // load.
    EXPECT_EQ(gaugePrev, 300);
    EXPECT_EQ(daysLeft, 4);
    EXPECT_EQ(routeFlag, 1);
    EXPECT_EQ(bgmVolume, 70);
    EXPECT_EQ(nextScene, 99);  // not restored
    // The stamp stays in the image for the load screens: month 3 and second 7 for slot 4.
    EXPECT_EQ(slotMonth[4], 3);
    EXPECT_EQ(slotSecond[4], 7);
}

TEST_F(SaveFileTest, FirstWriteHoldsZeroSlotsAndTheCurrentSystemData)
{
    // Each value set here lands at one offset below, and every other byte of the file must be
    // zero.
    bgmVolume = 60;
    cgUnlocked[3] = 1;
    replayUnlocked[19] = 1;
    replayUnlocked[21] = 1;  // past the stored twenty
    pageRead[32][99] = 1;
    ASSERT_EQ(SaveSystemData(0), 1);

    Bytes file = ReadBytes("prgss.dat");
    ASSERT_EQ(file.size(), (size_t)SAVE_FILE_SIZE);
    Bytes expected(SAVE_FILE_SIZE, 0);
    expected[2110 + 3] = 1;
    expected[2130 + 19] = 1;
    // 32 * 100 + 99 = 3299 bytes into field 18.
    expected[2150 + 3299] = 1;
    // Program-start defaults reach the file too: skipUnread and bgmOn are 1, and windowMode at
    // 12150 is 0.
    expected[12151] = 1;           // skipUnread
    PutLE32(expected, 12260, 60);  // bgmVolume
    expected[12264] = 1;           // bgmOn
    EXPECT_TRUE(file == expected);
}

TEST_F(SaveFileTest, SlotSaveWritesEachValueAtItsOffset)
{
    sceneArgs[0] = SCENE_HUB;
    sceneArgs[2] = EXIT_CAUSE_NONE;
    nextScene = SCENE_SAVE;
    subState = 13;
    currentScenario = 12;
    currentPage = 5;
    currentLine = 2;
    level = 4;
    gauge = 0x1F3;  // 499: two bytes wide
    daysLeft = 2;
    routeFlag = 1;
    DateTimeRecord before, after;
    GetLocalDateTime(&before);
    ASSERT_EQ(SaveGameToSlot(3), 1);
    GetLocalDateTime(&after);

    Bytes file = ReadBytes("prgss.dat");
    ASSERT_EQ(file.size(), (size_t)SAVE_FILE_SIZE);
    EXPECT_EQ(file[3], 1);
    // Slot 3's entries sit 12 bytes into each per-slot int field. sceneArgs, with ten ints per
    // slot, starts at 1350 + 120, and the third argument at + 128 holds -1 for EXIT_CAUSE_NONE.
    EXPECT_EQ(GetLE32(file, 1310 + 12), SCENE_SAVE);
    EXPECT_EQ(GetLE32(file, 1350 + 120), SCENE_HUB);
    EXPECT_EQ(GetLE32(file, 1350 + 128), -1);
    EXPECT_EQ(GetLE32(file, 1750 + 12), 13);
    EXPECT_EQ(GetLE32(file, 1790 + 12), 12);
    EXPECT_EQ(GetLE32(file, 1830 + 12), 5);
    EXPECT_EQ(GetLE32(file, 1870 + 12), 2);
    EXPECT_EQ(file[12277], 4);  // slotLevel[3] occupies 12277..12280
    EXPECT_EQ(file[12278], 0);
    EXPECT_EQ(GetLE32(file, 12305 + 12), 0x1F3);
    EXPECT_EQ(GetLE32(file, 12345 + 12), 2);
    EXPECT_EQ(file[12385 + 3], 1);
    // Saving from the hub sets a byte in slot 3's phase block at 110 + 60 * 3: the first of the
    // hub's three phase bytes.
    EXPECT_EQ(file[110 + 180 + 3 * SCENE_HUB], 1);
    // The stamp is the local time of the save, without the year.
    int second = GetLE32(file, 2070 + 12);
    // The second may tick between the two readings, so either value passes.
    EXPECT_TRUE(second == before.second || second == after.second);
    EXPECT_EQ(GetLE32(file, 1910 + 12), after.month);
    EXPECT_EQ(GetLE32(file, 1950 + 12), after.day);
    // Nothing of the other slots.
    for (int s = 0; s < SAVE_SLOT_COUNT; ++s) {
        // slotUsed and slotLevel of every other slot stay zero, as in a fresh image.
        if (s == 3) continue;
        EXPECT_EQ(file[s], 0);
        EXPECT_EQ(GetLE32(file, 12265 + 4 * s), 0);
    }
}

TEST_F(SaveFileTest, SavingFromTheHubThenTheReaderLeavesOnlyTheReadersFlag)
{
    sceneArgs[0] = SCENE_HUB;
    SaveGameToSlot(5);
    sceneArgs[0] = SCENE_READER;
    SaveGameToSlot(5);
    Bytes file = ReadBytes("prgss.dat");
    int set = 0;
    // Slot 5's 60 phase bytes sum to 1: the second save clears the hub's byte instead of adding to
    // it, and the entered block at 710 stays zero.
    for (int i = 0; i < 60; ++i) set += file[110 + 60 * 5 + i];
    EXPECT_EQ(set, 1);
    EXPECT_EQ(file[110 + 60 * 5 + 3 * SCENE_READER + PHASE_ENTER], 1);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(file[710 + 60 * 5 + i], 0);
}

TEST_F(SaveFileTest, SlotRoundTripInOneRun)
{
    sceneArgs[0] = SCENE_READER;
    sceneArgs[1] = SCENE_READER;
    sceneArgs[2] = EXIT_CAUSE_NONE;
    currentScenario = 9;
    currentPage = 2;
    currentLine = 1;
    level = 2;
    gauge = 260;
    daysLeft = 3;
    routeFlag = 1;
    cgUnlocked[4] = 1;
    pageRead[9][1] = 1;
    SaveGameToSlot(8);

    // Every slot value is overwritten before the load and gaugePrev is set apart from gauge, so
    // each expectation below has to come from the slot.
    sceneArgs[0] = SCENE_HUB;
    currentScenario = currentPage = currentLine = 0;
    level = gauge = 0;
    daysLeft = 7;
    routeFlag = 0;
    gaugePrev = 123;
    LoadGameFromSlot(8);
    EXPECT_EQ(sceneArgs[0], SCENE_READER);
    EXPECT_EQ(sceneArgs[1], SCENE_READER);
    EXPECT_EQ(sceneArgs[2], EXIT_CAUSE_NONE);
    EXPECT_EQ(currentScenario, 9);
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(currentLine, 1);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(gauge, 260);
    EXPECT_EQ(gaugePrev, 260);
    EXPECT_EQ(daysLeft, 3);
    EXPECT_EQ(routeFlag, 1);
    EXPECT_EQ(cgUnlocked[4], 1);
    EXPECT_EQ(pageRead[9][1], 1);
}

TEST_F(SaveFileTest, WhatSurvivesARestart)
{
    // Flags 1 to 23 go past the twenty indices the file holds (0 to 19).
    for (int k = 1; k <= 23; ++k) replayUnlocked[k] = 1;
    routeFlag = 1;
    sceneArgs[0] = SCENE_HUB;
    SaveGameToSlot(0);

    // A restart reads only the system data back, so the slot's route flag is not in the game yet.
    Restart();
    EXPECT_EQ(replayUnlocked[21], 0);  // only twenty flags are stored
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(replayUnlocked[k], 1) << k;
    EXPECT_EQ(routeFlag, 0);  // progress comes back only with a slot

    // The system data written again keeps the slot; the route flag comes back from it.
    SaveSystemData(0);
    Restart();
    // The slot survived the second system write because that write sends the slots out as the
    // image holds them.
    LoadGameFromSlot(0);
    EXPECT_EQ(routeFlag, 1);
    EXPECT_EQ(sceneArgs[0], SCENE_HUB);
}

// A good file cut to each length, read at start-up by a program whose image is zero.
TEST_F(SaveFileTest, ShortFilesAtStartUp)
{
    Bytes full = ReadBytes(FixturePath());
    // What each length reaches: 5,000 bytes cover the CG and replay flags (2110 to 2149) and part
    // of field 18; 12,264 stops just before bgmOn; 12,394 lacks only slot 9's route byte.
    struct Case {
        size_t length;
        bool cgRead, pageReadWhole, settingsRead;
    } cases[] = {
        {0, false, false, false},
        {1, false, false, false},
        {5000, true, false, false},
        {12264, true, true, true},  // all but bgmOn and the slots after it
        {12394, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        StartProgram();
        WriteBytes("prgss.dat", Bytes(full.begin(), full.begin() + c.length));
        ReadSystemDataAtStartUp();

        Bytes expected(SAVE_FILE_SIZE, 0);
        std::copy(full.begin(), full.begin() + c.length, expected.begin());
        // An empty file leaves the image all zero, while the game variables still hold their
        // defaults; once any byte is read, the defaults of the settings the file did not reach
        // also go into the image.
        if (c.length > 0) {
            // The settings the file did not reach keep their defaults, in the image too.
            if (c.length <= 12151) expected[12151] = 1;
            if (c.length <= 12260) PutLE32(expected, 12260, 30);
            if (c.length <= 12264) expected[12264] = 1;
        }
        ExpectImageEquals(expected);
        // A slot loaded afterwards from the same short file leaves those defaults alone.
        for (int load = 0; load < (c.length > 0 ? 2 : 1); ++load) {
            SCOPED_TRACE(load ? "after loading slot 0" : "after the start-up read");
            EXPECT_EQ(cgUnlocked[1], c.cgRead ? 1 : 0);
            EXPECT_EQ(replayUnlocked[19], c.cgRead ? 1 : 0);
            // 5,000 bytes give field 18 its first 2,850 bytes.
            EXPECT_EQ(pageRead[28][49], c.length >= 5000 ? full[2150 + 2849] : 0);
            // Byte 2850 of field 18 is file byte 5000, one past the end of the 5,000-byte file.
            EXPECT_EQ(pageRead[28][50], c.pageReadWhole ? full[2150 + 2850] : 0);
            // windowMode defaults to 0, skipUnread to 1 and bgmVolume to 30; the fixture holds 1,
            // 0 and 70.
            EXPECT_EQ(windowMode, c.settingsRead ? 1 : 0);
            EXPECT_EQ(skipUnread, c.settingsRead ? 0 : 1);
            EXPECT_EQ(bgmVolume, c.settingsRead ? 70 : 30);
            // bgmOn is the byte at 12264, so only a file longer than that replaces its default of
            // 1.
            EXPECT_EQ(bgmOn, c.length > 12264 ? 0 : 1);
            LoadGameFromSlot(0);
        }
    }
}

TEST_F(SaveFileTest, AFieldCutShortKeepsTheTailOfItsBuffer)
{
    Bytes first(SAVE_FILE_SIZE, 0);
    // Slot 3's level at 12277 holds bytes 44 33 22 11.
    PutLE32(first, 12265 + 12, 0x11223344);
    WriteBytes("prgss.dat", first);
    ReadSystemDataAtStartUp();
    ASSERT_EQ(slotLevel[3], 0x11223344);

    // The second file ends two bytes into slotLevel[3].
    Bytes second(SAVE_FILE_SIZE, 0);
    PutLE32(second, 12265 + 12, 0x55667788);
    // Only 88 77 of the new value are in the file.
    second.resize(12265 + 12 + 2);
    WriteBytes("prgss.dat", second);
    LoadGameFromSlot(0);
    // The load overwrites the two bytes it got and keeps 22 11 from the first read: 0x11227788.
    EXPECT_EQ(slotLevel[3], 0x11227788);
}

TEST_F(SaveFileTest, ALongerFileUsesItsFirstBytes)
{
    Bytes fixture = ReadBytes(FixturePath());
    Bytes longer = fixture;
    // The 500 bytes of 0xEE after a full file are ignored, and the write goes back out at exactly
    // SAVE_FILE_SIZE.
    longer.resize(fixture.size() + 500, 0xEE);
    WriteBytes("prgss.dat", longer);
    ReadSystemDataAtStartUp();
    ExpectImageEquals(fixture);
    SaveSystemData(0);
    EXPECT_TRUE(ReadBytes("prgss.dat") == fixture);
}

// The values a read puts into the game are always within their ranges.
void ExpectSystemDataInRange()
{
    EXPECT_LE(windowMode, 1);
    EXPECT_LE(skipUnread, 1);
    EXPECT_LE(bgmOn, 1);
    EXPECT_TRUE(messageSpeed >= 0 && messageSpeed <= 5) << messageSpeed;
    EXPECT_TRUE(rightClickAction >= 0 && rightClickAction <= 2) << rightClickAction;
    EXPECT_TRUE(bgmVolume >= 0 && bgmVolume <= 100 && bgmVolume % 10 == 0) << bgmVolume;
    for (int i = 0; i < SAVED_UNLOCK_FLAGS; ++i) {
        EXPECT_LE(cgUnlocked[i], 1);
        EXPECT_LE(replayUnlocked[i], 1);
    }
    for (int s = 0; s < MAX_SCENARIOS; ++s)
        for (int p = 0; p < MAX_PAGES; ++p) ASSERT_LE(pageRead[s][p], 1);
}

void ExpectStateInRange()
{
    ExpectSystemDataInRange();
    const int scenes[] = {SCENE_TITLE, SCENE_READER, SCENE_HUB, SCENE_REPLAY_GALLERY};
    EXPECT_NE(std::find(std::begin(scenes), std::end(scenes), sceneArgs[0]), std::end(scenes)) << sceneArgs[0];
    EXPECT_TRUE(sceneArgs[1] == SCENE_TITLE || sceneArgs[1] == SCENE_READER) << sceneArgs[1];
    EXPECT_TRUE(sceneArgs[2] == EXIT_CAUSE_NONE || sceneArgs[2] == EXIT_CAUSE_LOAD || sceneArgs[2] == EXIT_CAUSE_SAVE);
    EXPECT_TRUE(currentScenario >= 0 && currentScenario < SCENARIO_COUNT) << currentScenario;
    EXPECT_TRUE(currentPage >= 0 && currentPage < MAX_PAGES) << currentPage;
    EXPECT_TRUE(currentLine >= 0 && currentLine < MAX_PAGE_LINES) << currentLine;
    EXPECT_TRUE(level >= 0 && level <= 5) << level;
    EXPECT_TRUE(gauge >= 0 && gauge <= GAUGE_MAX) << gauge;
    // A load sets gaugePrev to gauge, so the two must match.
    EXPECT_EQ(gaugePrev, gauge);
    EXPECT_TRUE(daysLeft >= 0 && daysLeft <= MAX_DAYS) << daysLeft;
    EXPECT_LE(routeFlag, 1);
}

TEST_F(SaveFileTest, DamagedValuesAreBroughtIntoRange)
{
    // Each case fills slot 6 and every flag byte tested. The expectations show negatives going to
    // 0 and large values to the top of their range (level 5, gauge 500, days 99, speed 5, click 2,
    // volume 100). Volume goes to a multiple of ten (47 to 50, 94 to 90) and any nonzero flag to
    // 1. A first argument outside the accepted scenes becomes SCENE_HUB, a second becomes
    // SCENE_READER and an exit cause EXIT_CAUSE_NONE.
    struct Case {
        int scene, args1, exitCause, scenario, page, line, level, gauge, days, speed, click, volume;
        byte flag;
        // expected
        int wantScene, wantArgs1, wantExit, wantScenario, wantPage, wantLine, wantLevel, wantGauge, wantDays,
            wantSpeed, wantClick, wantVolume;
    } cases[] = {
        {3, 4, 2, 5, 5, 3, 5, 500, 99, 5, 2, 100, 1,
         SCENE_HUB, 4, 2, 5, 5, 3, 5, 500, 99, 5, 2, 100},
        {-7, 99, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0xFF,
         SCENE_HUB, SCENE_READER, EXIT_CAUSE_NONE, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {SCENE_REPLAY_GALLERY, 0, -1, 1000, 1000, 9, 9, 9999, 150, 9, 3, 47, 2,
         SCENE_REPLAY_GALLERY, 0, -1, SCENARIO_COUNT - 1, MAX_PAGES - 1, MAX_PAGE_LINES - 1, 5, 500, 99, 5, 2, 50},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX,
         INT32_MAX, INT32_MAX, INT32_MAX, 0x80,
         SCENE_HUB, SCENE_READER, EXIT_CAUSE_NONE, SCENARIO_COUNT - 1, MAX_PAGES - 1, MAX_PAGE_LINES - 1, 5, 500,
         99, 5, 2, 100},
        {SCENE_FLAG_EDITOR, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 94, 1,
         SCENE_HUB, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 90},
    };
    // These tests run without the story content: the page and line limits are the tables' own.
    memset(scenarioPageCount, 0, sizeof scenarioPageCount);
    memset(pageLineCount, 0, sizeof pageLineCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Bytes file(SAVE_FILE_SIZE, 0);
        const int slot = 6;
        file[slot] = 1;
        // Slot 6's offsets: 40 bytes of sceneArgs per slot, and four bytes per slot in the other
        // int fields.
        PutLE32(file, 1350 + 40 * slot, c.scene);
        PutLE32(file, 1350 + 40 * slot + 4, c.args1);
        PutLE32(file, 1350 + 40 * slot + 8, c.exitCause);
        PutLE32(file, 1790 + 4 * slot, c.scenario);
        PutLE32(file, 1830 + 4 * slot, c.page);
        PutLE32(file, 1870 + 4 * slot, c.line);
        PutLE32(file, 12265 + 4 * slot, c.level);
        PutLE32(file, 12305 + 4 * slot, c.gauge);
        PutLE32(file, 12345 + 4 * slot, c.days);
        file[12385 + slot] = c.flag;
        PutLE32(file, 12256, c.speed);
        PutLE32(file, 12152, c.click);
        PutLE32(file, 12260, c.volume);
        for (int i = 0; i < 20; ++i) file[2110 + i] = file[2130 + i] = c.flag;
        // Byte 777 of field 18 is scenario 7, page 77.
        file[2150 + 777] = c.flag;
        // The windowMode, skipUnread and bgmOn bytes.
        file[12150] = file[12151] = file[12264] = c.flag;
        WriteBytes("prgss.dat", file);

        StartProgram();
        ReadSystemDataAtStartUp();
        LoadGameFromSlot(slot);
        ExpectStateInRange();
        EXPECT_EQ(sceneArgs[0], c.wantScene);
        EXPECT_EQ(sceneArgs[1], c.wantArgs1);
        EXPECT_EQ(sceneArgs[2], c.wantExit);
        EXPECT_EQ(currentScenario, c.wantScenario);
        EXPECT_EQ(currentPage, c.wantPage);
        EXPECT_EQ(currentLine, c.wantLine);
        EXPECT_EQ(level, c.wantLevel);
        EXPECT_EQ(gauge, c.wantGauge);
        EXPECT_EQ(daysLeft, c.wantDays);
        EXPECT_EQ(messageSpeed, c.wantSpeed);
        EXPECT_EQ(rightClickAction, c.wantClick);
        EXPECT_EQ(bgmVolume, c.wantVolume);
        byte flag = c.flag ? 1 : 0;
        EXPECT_EQ(routeFlag, flag);
        EXPECT_EQ(cgUnlocked[19], flag);
        EXPECT_EQ(pageRead[7][77], flag);
        EXPECT_EQ(bgmOn, flag);
        // The image keeps the bytes as read: the slot is written back unchanged.
        EXPECT_EQ(slotLevel[slot], c.level);
    }
}

TEST_F(SaveFileTest, ThePositionStaysInsideTheStory)
{
    // Scenario 5 has 3 pages; its page 2 has 2 lines, so line 2 is the page's completion slot.
    memset(scenarioPageCount, 0, sizeof scenarioPageCount);
    memset(pageLineCount, 0, sizeof pageLineCount);
    scenarioPageCount[5] = 3;
    pageLineCount[5][2] = 2;
    struct Case {
        int page, line, wantPage, wantLine;
    } cases[] = {{2, 2, 2, 2}, {2, 3, 2, 2}, {3, 0, 2, 0}, {80, 5, 2, 2}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page * 100 + c.line);
        Bytes file(SAVE_FILE_SIZE, 0);
        // Slot 0's entries sit at the start of each per-slot field.
        PutLE32(file, 1350, SCENE_READER);
        PutLE32(file, 1790, 5);
        PutLE32(file, 1830, c.page);
        PutLE32(file, 1870, c.line);
        WriteBytes("prgss.dat", file);
        LoadGameFromSlot(0);
        EXPECT_EQ(currentScenario, 5);
        EXPECT_EQ(currentPage, c.wantPage);
        EXPECT_EQ(currentLine, c.wantLine);
    }
    // Puts the tables back to empty for the tests that follow.
    memset(scenarioPageCount, 0, sizeof scenarioPageCount);
    memset(pageLineCount, 0, sizeof pageLineCount);
}

TEST_F(SaveFileTest, RandomFilesNeverLeaveTheRanges)
{
    // A fixed seed makes each run draw the same 150 files.
    std::mt19937 random(20240607);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // Lengths run from 0 to 199 bytes past the full size, so both cut and overlong files come
        // up.
        size_t length = random() % (SAVE_FILE_SIZE + 200);
        Bytes file(length);
        for (unsigned char& b : file) b = (unsigned char)random();
        WriteBytes("prgss.dat", file);
        StartProgram();
        ReadSystemDataAtStartUp();
        ExpectSystemDataInRange();
        // Slots 0, 3, 6 and 9.
        for (int slot = 0; slot < SAVE_SLOT_COUNT; slot += 3) {
            LoadGameFromSlot(slot);
            ExpectStateInRange();
        }
        // ASSERT inside the range helpers returns only from them, so the loop stops here once one
        // has failed.
        if (HasFatalFailure()) return;
    }
}

TEST_F(SaveFileTest, OutOfRangeSlotsAreRefused)
{
    sceneArgs[0] = 77;  // a scene that does not exist: no flag is set for it
    // Slots below 0 or at SAVE_SLOT_COUNT return 0 and create no file.
    EXPECT_EQ(SaveGameToSlot(-1), 0);
    EXPECT_EQ(SaveGameToSlot(SAVE_SLOT_COUNT), 0);
    EXPECT_EQ(access("prgss.dat", F_OK), -1);
    ASSERT_EQ(SaveGameToSlot(1), 1);
    Bytes file = ReadBytes("prgss.dat");
    // Slot 1's phase block at 110 + 60 holds no set byte.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(file[110 + 60 + i], 0);
    level = 3;
    // A refused load leaves the game state as it was.
    EXPECT_EQ(LoadGameFromSlot(SAVE_SLOT_COUNT), 0);
    EXPECT_EQ(level, 3);
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileAndTheNewValuesInMemory)
{
    bgmVolume = 40;
    ASSERT_EQ(SaveSystemData(0), 1);
    Bytes old = ReadBytes("prgss.dat");

    // A disk that fills up: the child may write at most 4,096 bytes per file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes the oversized write return an error instead of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        bgmVolume = 90;
        // The exit status is 0 only if the save reported failure while the image still took the
        // new volume.
        _exit(SaveSystemData(0) == 0 && savedBgmVolume == 90 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The old file is unchanged and no temporary file is left beside it.
    EXPECT_TRUE(ReadBytes("prgss.dat") == old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"prgss.dat"});

    // A save file that cannot be replaced at all (here a folder of that name).
    ASSERT_EQ(unlink("prgss.dat"), 0);
    ASSERT_EQ(mkdir("prgss.dat", 0755), 0);
    sceneArgs[0] = SCENE_HUB;
    // The slot save returns 0 and leaves nothing new beside the folder, yet the image already
    // marks slot 2 as used.
    EXPECT_EQ(SaveGameToSlot(2), 0);
    EXPECT_EQ(slotUsed[2], 1);  // the screens show the new stamp all the same
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"prgss.dat"});
    rmdir("prgss.dat");
}

// A writer killed at any moment leaves the old file or the new one, whole.
TEST_F(SaveFileTest, AKilledWriterNeverLeavesAMixedFile)
{
    // Two different whole images, first and second, so any mix of them matches neither.
    bgmVolume = 10;
    cgUnlocked[1] = 1;
    ASSERT_EQ(SaveSystemData(0), 1);
    Bytes first = ReadBytes("prgss.dat");
    bgmVolume = 20;
    cgUnlocked[1] = 0;
    memset(pageRead, 1, sizeof pageRead);
    ASSERT_EQ(SaveSystemData(0), 1);
    Bytes second = ReadBytes("prgss.dat");
    ASSERT_FALSE(first == second);

    std::mt19937 random(77);
    int sawFirst = 0, sawSecond = 0;
    for (int round = 0; round < 60; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Alternate between the two images as fast as the disk allows.
            for (int i = 0;; ++i) {
                bgmVolume = i % 2 ? 20 : 10;
                cgUnlocked[1] = i % 2 ? 0 : 1;
                memset(pageRead, i % 2, sizeof pageRead);
                SaveSystemData(0);
            }
        }
        // Kills the writer after 0.2 to about 20 ms, at a random point in some write.
        usleep(200 + random() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        Bytes now = ReadBytes("prgss.dat");
        // Whatever the moment, the file is full-sized and equals one of the two images.
        ASSERT_EQ(now.size(), (size_t)SAVE_FILE_SIZE) << "round " << round;
        ASSERT_TRUE(now == first || now == second) << "round " << round;
        (now == first ? sawFirst : sawSecond)++;
    }
    EXPECT_GT(sawFirst + sawSecond, 0);

    // The temporaries of the killed writers go at the next start, and one of a writer that still
    // runs (a second copy of the game in this folder) stays.
    pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        pause();
        _exit(0);
    }
    // A temporary name built from that pid.
    const std::string live = ".prgss.dat." + std::to_string(running) + ".0";
    FILE* f = fopen(live.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    ReadSystemDataAtStartUp();
    std::vector<std::string> entries = FolderEntries();
    // Sorted because readdir returns names in no fixed order.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{live, "prgss.dat"}));
    kill(running, SIGKILL);
    // waitpid reaps the child, so its pid no longer names a process at the next start-up read.
    waitpid(running, nullptr, 0);
    ReadSystemDataAtStartUp();
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"prgss.dat"});
}

}  // namespace
