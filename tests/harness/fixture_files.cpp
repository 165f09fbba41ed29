/*
 * Loads each file of a folder into memory as its path and bytes, leaving out names starting with a
 * dot and the README. Files that fail to open are skipped, and the list is sorted by path.
 */
#include "fixture_files.h"

#include <dirent.h>
#include <stdio.h>

#include <algorithm>

std::vector<FixtureFile> ReadFixtureFiles(const std::string& folder)
{
    std::vector<FixtureFile> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // The dot rule also drops the "." and ".." entries.
            if (name[0] == '.' || name == "README.md") continue;
            FixtureFile file{folder + "/" + name, {}};
            if (FILE* f = fopen(file.path.c_str(), "rb")) {
                uint8_t chunk[4096];
                size_t n;
                while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) file.bytes.insert(file.bytes.end(), chunk, chunk + n);
                fclose(f);
                files.push_back(file);
            }
        }
        closedir(d);
    }
    // readdir gives no fixed order, so sorting keeps the order the same from run to run.
    std::sort(files.begin(), files.end(), [](const FixtureFile& a, const FixtureFile& b) { return a.path < b.path; });
    return files;
}
