// The save file fuzzer's seeds, the inputs it once failed on and files of one extreme byte value
// through the fuzzer's own exercise: the start-up read, every slot loaded, every value the game
// indexes with checked (a value out of range aborts) and a frame of each slot's return screen.
#include <gtest/gtest.h>

#include "../harness/fixture_files.h"
#include "../harness/game_run.h"
#include "assets/savefile.h"
#include "fuzz/save_exercise.h"
#include "platform/testdrive.h"
#include "platform/window.h"

TEST(SaveFuzzReplay, SeedsFindsAndExtremeFilesStayInRange)
{
    std::vector<FixtureFile> inputs = ReadFixtureFiles(std::string(TEST_SOURCE_DIR) + "/../fuzz/seeds/savefile");
    ASSERT_FALSE(inputs.empty());
    for (const FixtureFile& find : ReadFixtureFiles(std::string(TEST_SOURCE_DIR) + "/savefile/fixtures/crashers"))
        inputs.push_back(find);
    // Every integer at 0, 1, 0x01010101, INT_MAX, INT_MIN, 0x80808080 or -1; then a file cut short.
    for (uint8_t fill : {0x00, 0x01, 0x7F, 0x80, 0xFF})
        inputs.push_back({"fill " + std::to_string(fill), std::vector<uint8_t>(SAVE_FILE_SIZE, fill)});
    inputs.push_back({"one byte", std::vector<uint8_t>(1, 0xFF)});

    std::string folder = MakeGameFolder(false);
    {
        ScopedWorkingFolder inFolder(folder);
        ASSERT_EQ(StartSaveExercise(), 0);
        for (const FixtureFile& input : inputs) {
            SCOPED_TRACE(input.path);
            ExerciseSaveFile(input.bytes.data(), input.bytes.size());
        }
        EndLibrary();
        TestDriveEnable(0);
    }
    RemoveGameFolder(folder);
}
