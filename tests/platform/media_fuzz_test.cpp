// The picture and sound fuzzers' seeds and the inputs they once failed on, through the fuzzers' own
// load calls. Every seed loads; cuts of it and a flipped byte may fail but never fault (the
// sanitizer build checks).
#include <gtest/gtest.h>

#include "../harness/fixture_files.h"
#include "fuzz/media_exercise.h"
#include "platform/testdrive.h"
#include "platform/window.h"

namespace {

typedef int (*Exercise)(const uint8_t* data, size_t size);

class MediaFuzzReplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(StartMediaExercise(), 0); }
    void TearDown() override
    {
        EndLibrary();
        TestDriveEnable(0);
    }
    static void Replay(const char* kind, Exercise exercise)
    {
        std::vector<FixtureFile> seeds = ReadFixtureFiles(std::string(TEST_SOURCE_DIR) + "/../fuzz/seeds/" + kind);
        ASSERT_FALSE(seeds.empty());
        for (const FixtureFile& seed : seeds) {
            SCOPED_TRACE(seed.path);
            const std::vector<uint8_t>& bytes = seed.bytes;
            EXPECT_EQ(exercise(bytes.data(), bytes.size()), 1);
            for (size_t keep : {(size_t)8, bytes.size() / 2, bytes.size() - 1}) exercise(bytes.data(), keep);
            std::vector<uint8_t> damaged = bytes;
            damaged[damaged.size() / 2] ^= 0xFF;
            exercise(damaged.data(), damaged.size());
        }
        for (const FixtureFile& find : ReadFixtureFiles(std::string(TEST_SOURCE_DIR) + "/platform/fixtures/crashers/" + kind)) {
            SCOPED_TRACE(find.path);
            exercise(find.bytes.data(), find.bytes.size());
        }
    }
};

}  // namespace

TEST_F(MediaFuzzReplay, Pictures)
{
    Replay("picture", ExercisePictureFile);
    // Damaged JPEGs that once took seconds: 98 bytes that end after the scan header of a
    // 2832 x 14848 picture (the decoder filled it with grey), and a progressive header claiming
    // 65467 x 65496 (the decoder set up buffers for all of it before the size was checked).
    int checked = 0;
    for (const FixtureFile& find : ReadFixtureFiles(std::string(TEST_SOURCE_DIR) + "/platform/fixtures/crashers/picture")) {
        if (find.path.find(".jpg") == std::string::npos) continue;
        SCOPED_TRACE(find.path);
        EXPECT_EQ(ExercisePictureFile(find.bytes.data(), find.bytes.size()), 0);
        checked++;
    }
    EXPECT_EQ(checked, 2);
}
TEST_F(MediaFuzzReplay, Sounds) { Replay("sound", ExerciseSoundFile); }
