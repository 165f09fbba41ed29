// What the picture and sound fuzzers do with one input, shared with the test that replays their finds.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Starts the platform headless under the test drive; -1 when it does not start. The caller ends
// it with EndLibrary.
int StartMediaExercise();

// The bytes as a picture file, loaded through LoadImageFile (the plain file layer serves them from
// memory), drawn once into a small rectangle and released. 1 when it loaded, else 0.
int ExercisePictureFile(const uint8_t* data, size_t size);

// The bytes as a sound file, loaded through LoadSoundFile, played in a loop for a few frames of
// the mixer, stopped and freed (the sound service restarts). 1 when it loaded, else 0.
int ExerciseSoundFile(const uint8_t* data, size_t size);
