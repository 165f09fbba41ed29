#include "fuzz/media_exercise.h"

#include <stdlib.h>

#include "platform/draw.h"
#include "platform/file.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sound.h"
#include "platform/testdrive.h"
#include "platform/window.h"

namespace {

const char FILE_NAME[] = "FUZZ.BIN";

// The loaders read the bytes through the file-access table, as the game's files; nothing else
// is seen on disk meanwhile.
struct FileFromMemory {
    FileFromMemory(const uint8_t* data, size_t size) { PlainFilesFromMemory(FILE_NAME, data, size); }
    ~FileFromMemory() { PlainFilesFromMemory(nullptr, nullptr, 0); }
};

}  // namespace

int StartMediaExercise() {
    TestDriveEnable(1);
    return InitLibrary();
}

int ExercisePictureFile(const uint8_t* data, size_t size) {
    FileFromMemory file(data, size);
    ImageHandle image = LoadImageFile(FILE_NAME, 0);
    if (image == -1) return 0;
    DrawImageStretched(0, 0, 64, 48, image, 1);
    if (ReleaseImage(image) != 0) abort();
    return 1;
}

int ExerciseSoundFile(const uint8_t* data, size_t size) {
    FileFromMemory file(data, size);
    SoundHandle sound = LoadSoundFile(FILE_NAME, 3, -1);
    if (sound == -1) return 0;
    SetSoundVolume(200, sound);
    PlaySoundHandle(sound, PlayLoop, 1);
    SoundAdvanceFrames(MIX_FRAMES_PER_TICK * 2);
    StopSoundHandle(sound);
    // The platform frees sounds only when it ends: the sound service alone is restarted, as the
    // test drive starts it (no device), so every input frees what it allocated.
    SoundShutdown();
    SoundStart(0);
    return 1;
}
