// Shared fixtures of the archive tests: a scratch folder that is the working folder, archives
// written by the packer, and the log texts the module writes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "tools/vlkpack/vlk_writer.h"

typedef std::vector<uint8_t> Bytes;

Bytes MakeBytes(size_t n, uint32_t seed);       // varied, poorly compressible bytes
Bytes MakeTextBytes(size_t n, uint32_t seed);   // compressible text-like bytes
std::string Utf8ToSjis(const std::string& utf8);

// A fresh folder under /tmp named in capitals (so upper-cased paths find it without a folder scan).
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string Posix(const std::string& relative = "") const;    // "/tmp/VLK.../relative"
    std::string Windows(const std::string& relative = "") const;  // "C:\TMP\VLK...\relative" ('/' -> '\')
    void Write(const std::string& relative, const Bytes& bytes) const;
    void MakeFolder(const std::string& relative) const;
private:
    std::string root;
};

// Scratch folder as working folder, the module initialised with the game's key string and "vlk".
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Packs the tree into the scratch folder under `relative`.
    void WriteArchive(const std::string& relative, const PackNode& root, const PackOptions& options = PackOptions());
    Bytes ReadThroughTable(const std::string& path);  // open, seek end, tell, seek 0, read all, close
    static std::string LogText();
    static void ClearLog();

    ScratchFolder folder;
    PackOptions gameOptions;  // key "plimet", version 3
private:
    char previousFolder[4096];
};

PackNode DirectoryNode();
