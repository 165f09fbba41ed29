// libFuzzer target: the decoder of compressed entries on arbitrary blocks.
#include "fuzz/archive_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExerciseCompressedBlock(data, size);
    return 0;
}
