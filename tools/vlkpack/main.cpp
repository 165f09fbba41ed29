// vlkpack: packs a folder into one scrambled archive file.
//   vlkpack [-k KEY] [-v VERSION] [--store | --compress-all] [--fallback-key] [--plain] FOLDER ARCHIVE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tools/vlkpack/vlk_writer.h"

// Prints the help text to stderr and returns 2, which main passes straight back as the exit status
// for a bad command line. A failure while packing exits with 1 instead.
static int Usage() {
    fprintf(stderr,
            "usage: vlkpack [-k KEY] [-v VERSION] [--store | --compress-all] [--fallback-key] [--plain] FOLDER ARCHIVE\n"
            "  -k KEY          key string (first 12 characters); none by default\n"
            "  -v VERSION      format version 0..3 (default 3; 2 and up compress)\n"
            "  --store         store every file as is\n"
            "  --compress-all  compress every file, even when it does not shrink\n"
            "  --fallback-key  scramble with the reader's second key\n"
            "  --plain         leave the bytes unscrambled (fuzzing seeds)\n");
    return 2;
}

int main(int argc, char** argv) {
    PackOptions options;
    std::string key;
    bool haveKey = false;
    const char* positional[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        // -k and -v take the next argument only when one exists. A trailing -k or -v with nothing
        // after it falls through to the dash check below and prints the usage.
        if (!strcmp(a, "-k") && i + 1 < argc) {
            key = argv[++i];
            haveKey = true;
        } else if (!strcmp(a, "-v") && i + 1 < argc) {
            // atoi yields 0 for text that is not a number, so "-v x" packs as version 0.
            // BuildArchive rejects values outside its range.
            options.version = atoi(argv[++i]);
        } else if (!strcmp(a, "--store")) {
            options.compression = PACK_COMPRESS_NEVER;
        } else if (!strcmp(a, "--compress-all")) {
            options.compression = PACK_COMPRESS_ALWAYS;
        } else if (!strcmp(a, "--fallback-key")) {
            options.fallbackKey = true;
        } else if (!strcmp(a, "--plain")) {
            options.scramble = false;
        } else if (a[0] == '-' || count == 2) {
            return Usage();
        } else {
            positional[count++] = a;
        }
    }
    if (count != 2) return Usage();
    // keyString points into key, which lives until main returns, so it stays valid through
    // BuildArchive. Without -k the option keeps its default.
    if (haveKey) options.keyString = key.c_str();

    PackNode root;
    root.isDirectory = true;
    std::string error;
    std::vector<uint8_t> archive;
    PackStats stats;
    // The three steps run in order and stop at the first one that fails, and that step leaves its
    // message in error.
    if (!ReadFolderTree(positional[0], root, &error) || !BuildArchive(root, options, archive, &stats, &error) ||
        !WriteFileAtomically(positional[1], archive, &error)) {
        fprintf(stderr, "vlkpack: %s\n", error.c_str());
        return 1;
    }
    printf("vlkpack: %s: %llu files (%llu compressed, %llu stored), %llu folders, %llu -> %llu bytes\n", positional[1],
           (unsigned long long)stats.files, (unsigned long long)stats.compressedFiles,
           (unsigned long long)stats.storedFiles, (unsigned long long)stats.directories,
           (unsigned long long)stats.inputBytes, (unsigned long long)stats.archiveBytes);
    return 0;
}
