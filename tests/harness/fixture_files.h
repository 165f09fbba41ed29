// Fixture files read whole, for the tests that replay inputs the fuzzers kept.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

struct FixtureFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Every file of a folder (names starting with '.' and the README left out), in name order; none
// when the folder is missing.
std::vector<FixtureFile> ReadFixtureFiles(const std::string& folder);
