// Writing archive files: a folder tree, per-entry compression, every byte scrambled with the key.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

struct PackNode {
    std::string name;  // bytes as stored (Shift-JIS); empty for the root
    bool isDirectory = false;
    std::vector<uint8_t> data;
    uint32_t attributes = 0;  // 0: 0x20 for a file, 0x10 for a directory
    uint64_t creationTime = 0, lastWriteTime = 0;  // FILETIME
    std::vector<PackNode> children;  // stored in this order
};

enum PackCompression { PACK_COMPRESS_AUTO, PACK_COMPRESS_NEVER, PACK_COMPRESS_ALWAYS };

struct PackOptions {
    int version = 3;
    const char* keyString = nullptr;  // null: no key string
    bool fallbackKey = false;         // scramble with the reader's second key instead
    bool scramble = true;             // false: leave every byte plain (fuzzing seeds)
    PackCompression compression = PACK_COMPRESS_AUTO;  // AUTO: compressed when that saves 1/16 or more
};

struct PackStats {
    uint64_t files = 0, directories = 0, storedFiles = 0, compressedFiles = 0;
    uint64_t inputBytes = 0, archiveBytes = 0;
};

// The archive image of the tree under root; false with a message when the tree cannot be stored
// (names it cannot hold, duplicate names, sizes beyond 32-bit offsets).
bool BuildArchive(const PackNode& root, const PackOptions& options, std::vector<uint8_t>& out, PackStats* stats,
                  std::string* error);

// A compressed block (9-byte header + code stream) of n bytes; the escape byte is the least frequent one.
std::vector<uint8_t> CompressBlock(const uint8_t* data, size_t n);

// Adds a file under root by its '\'-separated path (Shift-JIS aware), creating the folders on the way.
PackNode& AddPackFile(PackNode& root, const std::string& path, const std::vector<uint8_t>& data);
PackNode& AddPackDirectory(PackNode& root, const std::string& path);

// Reads a folder of the disk, children sorted by name bytes; false with a message on failure.
bool ReadFolderTree(const std::string& folder, PackNode& root, std::string* error);

// Writes the file through a temporary file and a rename, so a failed write leaves no partial archive.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
