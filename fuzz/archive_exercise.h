// What the fuzzers do with one input, shared with the regression test that replays their finds.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Puts the bytes in place of FZ.vlk in the working folder (scrambled with the key of "plimet" first
// when asked, so that the input is the archive's plain image), served from memory by the plain file
// layer while nothing else on disk is seen; then opens, reads, seeks and lists whatever the archive
// holds through the file table. Leaves no archive, handle or memory file open.
void ExerciseArchiveImage(const uint8_t* data, size_t size, bool scramble);

// Decodes the bytes as a compressed block, into a buffer of the size its header claims (capped).
void ExerciseCompressedBlock(const uint8_t* data, size_t size);
