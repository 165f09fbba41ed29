// libFuzzer target: an archive's plain image, opened, looked up, read and listed through the file
// table. The plain file layer serves the image from memory, so the target writes nothing and may
// run in any working folder.
#include "fuzz/archive_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExerciseArchiveImage(data, size, true);
    return 0;
}
