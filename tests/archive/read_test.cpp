// Packer to reader: every version, stored and compressed entries, nested folders, Shift-JIS
// names, keys, and entry streams.
#include <string.h>

#include "archive_test_util.h"
#include "platform/sys.h"

namespace {

// One packed file and the bytes the reader must return for it.
struct Sample {
    std::string path;  // inside the archive, as packed
    Bytes data;
};

// Folder names end in the trail byte 0x5C ("ソ", "表") so a naive separator scan would split them.
const std::string SO = "\x83\x5C";
const std::string HYOU = "\x95\x5C";

// The samples cover an empty file, a file of over 1.5 MB, two nesting depths, and names whose
// double-byte characters end in 0x5C.
std::vector<Sample> Samples() {
    return {
        {"warning.png", MakeBytes(5000, 10)},
        {"logo02.png", MakeTextBytes(20000, 11)},
        {"empty.dat", Bytes{}},
        {"Sub\\x.png", MakeTextBytes(3000, 12)},
        {"Sub\\Deep\\y.mp3", MakeBytes(100000, 13)},
        {"big.bin", MakeBytes(1500001, 14)},
        {SO + "\\" + HYOU + ".png", MakeTextBytes(777, 15)},
        {"Sub\\" + HYOU + "\\" + SO + "a.txt", MakeTextBytes(9000, 16)},
    };
}

PackNode SampleTree(const std::vector<Sample>& samples) {
    PackNode root = DirectoryNode();
    for (const Sample& s : samples) AddPackFile(root, s.path, s.data);
    return root;
}

// Lower-cases ASCII letters only outside double-byte characters. After a lead byte the trail byte
// is skipped, so a trail 0x5C or 0x41 to 0x5A is left unchanged.
std::string Lower(std::string s) {
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = (unsigned char)s[i];
        if (IsLeadByte(c)) {
            i++;
            continue;
        }
        if (c >= 'A' && c <= 'Z') s[i] = (char)(c - 'A' + 'a');
    }
    return s;
}

// Reads a file through the table in pieces of `piece` bytes.
Bytes ReadInPieces(const std::string& path, size_t piece) {
    FileHandle f = FileAccessOpen(path.c_str(), 0, 1, 0);
    EXPECT_NE(f, 0u) << path;
    Bytes all;
    if (!f) return all;
    Bytes buffer(piece);
    for (;;) {
        int64_t n = FileAccessRead(buffer.data(), 1, piece, f);
        if (n <= 0) break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + n);
    }
    FileAccessClose(f);
    return all;
}

}  // namespace

class ArchiveRead : public ArchiveTest {};

TEST_F(ArchiveRead, RoundTripEveryVersionAndCompression) {
    std::vector<Sample> samples = Samples();
    PackNode tree = SampleTree(samples);
    const PackCompression modes[] = {PACK_COMPRESS_NEVER, PACK_COMPRESS_AUTO, PACK_COMPRESS_ALWAYS};
    for (int version = 0; version <= 3; version++) {
        for (PackCompression mode : modes) {
            // Versions 0 and 1 are packed only without compression.
            if (version < 2 && mode != PACK_COMPRESS_NEVER) continue;
            SCOPED_TRACE("version " + std::to_string(version) + " mode " + std::to_string(mode));
            InitArchiveModule();
            SetArchiveKeyString("plimet");
            SetArchiveExtension("vlk");
            PackOptions options = gameOptions;
            options.version = version;
            options.compression = mode;
            PackStats stats;
            Bytes image;
            ASSERT_TRUE(BuildArchive(tree, options, image, &stats, nullptr));
            if (mode == PACK_COMPRESS_AUTO) {
                // AUTO must compress some files and store the rest.
                EXPECT_GT(stats.compressedFiles, 0u);
                EXPECT_GT(stats.storedFiles, 0u);  // the random files do not shrink
            }
            folder.Write("02dat.vlk", image);
            for (const Sample& s : samples) {
                SCOPED_TRACE(s.path);
                EXPECT_TRUE(ReadThroughTable("02dat\\" + s.path) == s.data);
                // Lower-case names and '/' separators must find the same entries.
                EXPECT_TRUE(ReadThroughTable("02DAT/" + Lower(s.path)) == s.data);
                // 4093-byte pieces make the reads end at offsets that do not line up with the file
                // sizes.
                EXPECT_TRUE(ReadInPieces(folder.Windows("02dat\\" + s.path), 4093) == s.data);
            }
            EXPECT_EQ(FileAccessOpen("02dat\\Sub", 0, 1, 0), 0u);  // a folder is not a file
            // The refused folder open leaves no file handle counted.
            EXPECT_EQ(archiveModuleState.openFileCount, 0);
        }
    }
}

TEST_F(ArchiveRead, KeysFallbackKeyAndVersion) {
    PackNode tree = DirectoryNode();
    AddPackFile(tree, "a.png", MakeTextBytes(500, 20));
    folder.MakeFolder("02dat");
    folder.Write("02dat\\a.png", Bytes{'p', 'l', 'a', 'i', 'n'});
    const Bytes inArchive = MakeTextBytes(500, 20);
    const Bytes plain = {'p', 'l', 'a', 'i', 'n'};

    struct Case {
        const char* what;
        PackOptions options;
        const char* readerKey;
        const Bytes* expected;
    };
    PackOptions game = gameOptions;
    PackOptions fallback = gameOptions;
    fallback.fallbackKey = true;
    PackOptions noKey = gameOptions;
    noKey.keyString = nullptr;
    PackOptions otherTail = gameOptions;
    // The key string differs only in its last two characters.
    otherTail.keyString = "plimXX";  // decodes "DX" and the version under "plimet", nothing else
    const Case cases[] = {
        {"the game's key", game, "plimet", &inArchive},
        {"the second key, whatever the key string", fallback, "plimet", &inArchive},
        {"the second key without a key string", fallback, nullptr, &inArchive},
        {"no key string on both sides", noKey, nullptr, &inArchive},
        {"written with a key, read without", game, nullptr, &plain},
        {"a key agreeing in its first four characters", otherTail, "plimet", &plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitArchiveModule();
        SetArchiveKeyString(c.readerKey);
        SetArchiveExtension("vlk");
        WriteArchive("02dat.vlk", tree, c.options);
        EXPECT_TRUE(ReadThroughTable("02dat\\a.png") == *c.expected);
        if (c.expected == &plain) {
            // Whenever the plain file is read, no archive stays open, so a key mismatch falls back
            // to the folder on disk.
            EXPECT_EQ(archiveModuleState.openArchiveCount, 0);
        }
    }

    // Version 4 under the right key is refused without trying the second key: the plain file is read.
    InitArchiveModule();
    SetArchiveKeyString("plimet");
    SetArchiveExtension("vlk");
    PackOptions plainBytes = gameOptions;
    plainBytes.scramble = false;
    Bytes image;
    ASSERT_TRUE(BuildArchive(tree, plainBytes, image, nullptr, nullptr));
    // The version field is the 16-bit value at offset 2. It is set to 4 on the unscrambled image,
    // which is then scrambled by hand from position 0.
    StoreU16(&image[2], 4);
    uint8_t key[12];
    DeriveArchiveKey("plimet", key);
    ApplyArchiveKey(image.data(), image.size(), 0, key);
    folder.Write("02dat.vlk", image);
    EXPECT_TRUE(ReadThroughTable("02dat\\a.png") == plain);
    EXPECT_EQ(archiveModuleState.openArchiveCount, 0);
}

TEST_F(ArchiveRead, FileAndFolderOfTheSameName) {
    PackNode tree = DirectoryNode();
    // A folder and a file share the upper-cased name WARNING.PNG. Opening that name returns the
    // file.
    AddPackDirectory(tree, "WARNING.PNG\\inner");
    AddPackFile(tree, "warning.png", Bytes{'f', 'i', 'l', 'e'});
    AddPackFile(tree, "MISSING", Bytes{'m'});
    AddPackFile(tree, "SUB\\X.PNG", Bytes{'x'});
    WriteArchive("02dat.vlk", tree, gameOptions);
    EXPECT_TRUE(ReadThroughTable("02dat\\WARNING.PNG") == (Bytes{'f', 'i', 'l', 'e'}));
    EXPECT_TRUE(ReadThroughTable("02dat\\SUB\\X.PNG") == Bytes{'x'});

    ArchiveContext* context = &archiveModuleState.openArchiveSlots[0]->context;
    ArchiveFileEntry entry;
    // A file cannot serve as a folder, and a folder is not a file entry. A lower-case lookup
    // succeeds and leaves the current folder at the root.
    EXPECT_EQ(FindArchiveFileEntry(context, "MISSING\\X.PNG", &entry), -1);
    EXPECT_EQ(FindArchiveFileEntry(context, "SUB", &entry), -1);
    EXPECT_EQ(FindArchiveFileEntry(context, "sub\\x.png", &entry), 0);
    EXPECT_EQ(context->currentDirectory, 0u);

    // Directory changes: ".", "\", "..", nested names, and a missing component with and without restore.
    NameSearchKey key;
    // ".." at the root fails.
    EXPECT_EQ(ChangeArchiveDirectory(context, "..", 1, &key), -1);
    // A trailing separator is accepted, and the name key holds the last component.
    ASSERT_EQ(ChangeArchiveDirectory(context, "WARNING.PNG\\INNER\\", 1, &key), 0);
    EXPECT_EQ(std::string(key.upperName), "INNER");
    uint32_t inner = context->currentDirectory;
    EXPECT_EQ(ChangeArchiveDirectory(context, ".", 1, nullptr), 0);
    EXPECT_EQ(context->currentDirectory, inner);
    EXPECT_EQ(ChangeArchiveDirectory(context, "..", 1, nullptr), 0);
    EXPECT_NE(context->currentDirectory, inner);
    EXPECT_EQ(ChangeArchiveDirectory(context, "\\", 1, nullptr), 0);
    EXPECT_EQ(context->currentDirectory, 0u);
    // With restore set, a missing component returns the current folder to the root, and the key
    // names the component that failed. Without restore, the folder stays at the last component
    // found.
    EXPECT_EQ(ChangeArchiveDirectory(context, "WARNING.PNG\\NOPE", 1, &key), -1);
    EXPECT_EQ(std::string(key.upperName), "NOPE");
    EXPECT_EQ(context->currentDirectory, 0u);
    EXPECT_EQ(ChangeArchiveDirectory(context, "WARNING.PNG\\NOPE", 0, nullptr), -1);
    EXPECT_NE(context->currentDirectory, 0u);  // left at WARNING.PNG
    EXPECT_EQ(ChangeArchiveDirectory(context, "\\\\SUB", 1, nullptr), 0);  // an empty component returns to the root
    // The context is shared with later lookups, so its folder is set back to the root.
    context->currentDirectory = 0;
}

// The stream rules, for a stored and for a compressed entry of the same ten bytes.
TEST_F(ArchiveRead, StreamPiecesEndFlagAndSeekClamping) {
    const Bytes ten = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (PackCompression mode : {PACK_COMPRESS_NEVER, PACK_COMPRESS_ALWAYS}) {
        SCOPED_TRACE(mode);
        InitArchiveModule();
        SetArchiveKeyString("plimet");
        SetArchiveExtension("vlk");
        PackNode tree = DirectoryNode();
        AddPackFile(tree, "ten.bin", ten);
        PackOptions options = gameOptions;
        options.compression = mode;
        WriteArchive("02dat.vlk", tree, options);
        FileHandle f = FileAccessOpen("02dat\\ten.bin", 0, 1, 0);
        ASSERT_NE(f, 0u);
        char b[16];
        // Reading the last two bytes does not yet set end of file.
        for (int expected : {4, 4, 2}) {
            EXPECT_EQ(FileAccessRead(b, 1, 4, f), expected);
            EXPECT_EQ(FileAccessEof(f), 0);
        }
        EXPECT_EQ(memcmp(b, "89", 2), 0);
        EXPECT_EQ(FileAccessRead(b, 1, 4, f), 0);
        // End of file is set only once a read returns 0.
        EXPECT_EQ(FileAccessEof(f), -1);
        EXPECT_EQ(FileAccessRead(b, 1, 4, f), 0);

        // A seek clears end of file.
        EXPECT_EQ(FileAccessSeek(f, 3, 0), 0);
        EXPECT_EQ(FileAccessEof(f), 0);
        EXPECT_EQ(FileAccessRead(b, 1, 16, f), 7);  // only what remains
        EXPECT_EQ(memcmp(b, "3456789", 7), 0);
        struct {
            int64_t offset;
            int origin;
            int64_t position;
        } seeks[] = {{-5, 0, 0}, {100, 2, 10}, {-3, 2, 7}, {2, 1, 9}, {-100, 1, 0}, {4, 7, 4}, {INT64_MAX, 1, 10}};
        for (auto s : seeks) {
            EXPECT_EQ(FileAccessSeek(f, s.offset, s.origin), 0);
            EXPECT_EQ(FileAccessTell(f), s.position) << s.offset << " " << s.origin;
        }
        FileAccessClose(f);
    }
}

TEST_F(ArchiveRead, AsynchronousStreams) {
    const Bytes stored = MakeBytes(700000, 30);
    const Bytes compressed = MakeTextBytes(50000, 31);
    PackNode tree = DirectoryNode();
    AddPackFile(tree, "stored.bin", stored);
    AddPackFile(tree, "text.txt", compressed);
    WriteArchive("02dat.vlk", tree, gameOptions);

    FileHandle f = FileAccessOpen("02dat\\stored.bin", 0, 1, 1);
    ASSERT_NE(f, 0u);
    Bytes buffer(stored.size());
    // An asynchronous read returns the full count at once. The bytes are complete only when
    // FileAccessIsIdle returns 1.
    EXPECT_EQ(FileAccessRead(buffer.data(), 1, buffer.size(), f), (int64_t)stored.size());  // at once
    while (FileAccessIsIdle(f) != 1) SysSleep(0);
    EXPECT_TRUE(buffer == stored);
    FileAccessSeek(f, 100, 0);
    Bytes piece(50);
    EXPECT_EQ(FileAccessRead(piece.data(), 50, 1, f), 50);
    EXPECT_EQ(FileAccessTell(f), 150);  // waits for the read, which is then complete
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), stored.begin() + 100));
    FileAccessRead(piece.data(), 50, 1, f);
    EXPECT_EQ(FileAccessClose(f), 0);  // closing waits for the pending read

    FileHandle t = FileAccessOpen("02dat\\text.txt", 0, 1, 1);
    ASSERT_NE(t, 0u);
    // Two streams read from one archive file at the same time.
    FileHandle s = FileAccessOpen("02dat\\stored.bin", 0, 1, 1);  // a second stream on the shared archive file
    Bytes text(compressed.size());
    EXPECT_EQ(FileAccessRead(text.data(), 1, text.size(), t), (int64_t)compressed.size());
    EXPECT_TRUE(text == compressed);
    EXPECT_EQ(FileAccessRead(piece.data(), 1, 50, s), 50);
    // The compressed entry's read is idle right after it returns.
    EXPECT_EQ(FileAccessIsIdle(t), 1);
    while (FileAccessIsIdle(s) != 1) SysSleep(0);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), stored.begin()));
    FileAccessClose(t);
    FileAccessClose(s);
}

TEST_F(ArchiveRead, PackerRefusesWhatItCannotStore) {
    PackNode dup = DirectoryNode();
    AddPackFile(dup, "a.png", Bytes{1});
    AddPackFile(dup, "A.PNG", Bytes{2});
    Bytes image;
    std::string error;
    // Names equal up to letter case, a name containing '\', and version 4 are all refused.
    EXPECT_FALSE(BuildArchive(dup, gameOptions, image, nullptr, &error));
    PackNode slash = DirectoryNode();
    PackNode bad;
    bad.name = "a\\b";
    slash.children.push_back(bad);
    EXPECT_FALSE(BuildArchive(slash, gameOptions, image, nullptr, &error));
    PackOptions five = gameOptions;
    five.version = 4;
    EXPECT_FALSE(BuildArchive(DirectoryNode(), five, image, nullptr, &error));
}
