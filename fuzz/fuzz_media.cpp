// libFuzzer targets fuzz_picture and fuzz_sound (FUZZ_SOUND 0 or 1): arbitrary bytes as a picture
// or a sound file, through the platform's own loader.
#include <stdlib.h>

#include "fuzz/media_exercise.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (StartMediaExercise() != 0) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if FUZZ_SOUND
    ExerciseSoundFile(data, size);
#else
    ExercisePictureFile(data, size);
#endif
    return 0;
}
