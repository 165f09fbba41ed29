// Damaged and hostile archives: every table field and every byte of a compressed block set to
// hostile values, and the inputs the fuzzers once crashed on. Nothing may read or write outside
// its buffers (the sanitizer build checks) or hang; what opens must still read consistently.
#include <stdio.h>

#include "archive_test_util.h"
#include "../harness/fixture_files.h"
#include "fuzz/archive_exercise.h"
#include "platform/sys.h"

namespace {

PackNode HostileTree() {
    PackNode tree = DirectoryNode();
    AddPackFile(tree, "A.PNG", MakeTextBytes(3000, 50));
    AddPackFile(tree, "b.bin", MakeBytes(300, 51));
    AddPackFile(tree, "SUB\\X.PNG", MakeTextBytes(800, 52));
    AddPackFile(tree, "SUB\\DEEP\\d", Bytes{'d'});
    return tree;
}

Bytes PlainImage(int version) {
    PackOptions options;
    options.version = version;
    options.scramble = false;
    Bytes image;
    EXPECT_TRUE(BuildArchive(HostileTree(), options, image, nullptr, nullptr));
    return image;
}

}  // namespace

class Hostile : public ArchiveTest {};

TEST_F(Hostile, TableFieldsSetToHostileValues) {
    for (int version : {1, 3}) {
        const Bytes good = PlainImage(version);
        ExerciseArchiveImage(good.data(), good.size(), true);
        ArchiveHeader h;
        ParseArchiveHeader(good.data(), &h);
        const uint32_t values[] = {0, 1, 4, 16, 44, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFF0u, 0xFFFFFFFFu,
                                   h.tableBlockSize, h.tableBlockSize - 4, (uint32_t)good.size()};
        std::vector<size_t> fields = {2, 4, 8, 12, 16, 20};
        for (size_t at = 0; at + 4 <= h.tableBlockSize; at += 4) fields.push_back(h.tableBlockOffset + at);
        for (size_t field : fields) {
            for (uint32_t v : values) {
                Bytes image = good;
                StoreU32(&image[field], v);
                ExerciseArchiveImage(image.data(), image.size(), true);
            }
        }
        // Truncated images.
        for (size_t keep : {0ul, 1ul, 23ul, 24ul, (size_t)h.tableBlockOffset, good.size() - 1}) {
            ExerciseArchiveImage(good.data(), keep, true);
        }
    }
}

TEST_F(Hostile, CompressedBlockBytes) {
    const Bytes good = PlainImage(3);
    // The first entry, A.PNG, is compressed and its block starts the data area.
    ArchiveHeader h;
    ParseArchiveHeader(good.data(), &h);
    uint32_t blockSize = LoadU32(&good[h.dataAreaOffset + 4]);
    ASSERT_LT(blockSize, 3000u);
    uint8_t escape = good[h.dataAreaOffset + 8];
    // The header and the first codes byte by byte, then every third byte (the fuzzer goes further).
    for (size_t at = 0; at < blockSize; at += at < 64 ? 1 : 3) {
        uint8_t old = good[h.dataAreaOffset + at];
        for (uint8_t v : {(uint8_t)0, (uint8_t)0xFF, escape, (uint8_t)(escape + 1), (uint8_t)(old ^ 0x55)}) {
            Bytes image = good;
            image[h.dataAreaOffset + at] = v;
            ExerciseArchiveImage(image.data(), image.size(), true);
        }
    }
    // A damaged block fails the open; the other entries of the archive still read.
    Bytes image = good;
    image[h.dataAreaOffset + COMPRESSED_HEADER_SIZE + 1] ^= 0x55;
    uint8_t key[12];
    DeriveArchiveKey("plimet", key);
    ApplyArchiveKey(image.data(), image.size(), 0, key);
    folder.Write("02dat.vlk", image);
    InitArchiveModule();
    SetArchiveKeyString("plimet");
    SetArchiveExtension("vlk");
    FileHandle damaged = FileAccessOpen("02dat\\A.PNG", 0, 1, 0);
    if (damaged) {
        // The change happened to leave a valid stream: then it reads whole.
        FileAccessSeek(damaged, 0, 2);
        EXPECT_EQ(FileAccessTell(damaged), 3000);
        FileAccessClose(damaged);
    }
    EXPECT_TRUE(ReadThroughTable("02dat\\b.bin") == MakeBytes(300, 51));
}

// Whether a damaged compressed entry opens, and what it then reads, must not depend on how it was
// opened: an asynchronous open once succeeded and read zeros where the synchronous one failed.
TEST_F(Hostile, ADamagedBlockFailsTheSameWayOpenedEitherWay) {
    const Bytes good = PlainImage(3);
    ArchiveHeader h;
    ParseArchiveHeader(good.data(), &h);
    const size_t block = h.dataAreaOffset;  // A.PNG's compressed block starts the data area
    const uint8_t escape = good[block + 8];
    // A match code whose two low bits are 3 is corrupt however the block goes on.
    uint8_t badCode = 0;
    for (int sent = 0; sent < 256; sent++) {
        int code = sent > escape ? sent - 1 : sent;
        if (sent != escape && (code & 3) == 3) {
            badCode = (uint8_t)sent;
            break;
        }
    }
    struct Damage {
        size_t at;
        uint8_t value, nextValue;  // the byte at `at` and the one after it
        bool surelyFails;
    };
    const size_t codes = block + COMPRESSED_HEADER_SIZE;
    std::vector<Damage> damages = {{codes, escape, badCode, true}};
    for (size_t at = block; at < block + 64; at++) damages.push_back({at, (uint8_t)(good[at] ^ 0x55), good[at + 1], false});
    // Opens, reads to the end (waiting for the reader thread) and closes; "?" when the open fails.
    auto readEntry = [](int async) {
        FileHandle f = FileAccessOpen("02dat\\A.PNG", 0, 1, async);
        if (!f) return Bytes{'?'};
        Bytes all, piece(1000);
        for (;;) {
            int64_t n = FileAccessRead(piece.data(), 1, piece.size(), f);
            while (FileAccessIsIdle(f) != 1) SysSleep(0);
            if (n <= 0) break;
            all.insert(all.end(), piece.begin(), piece.begin() + n);
        }
        FileAccessClose(f);
        return all;
    };
    uint8_t key[12];
    DeriveArchiveKey("plimet", key);
    int failed = 0;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.at - block);
        Bytes image = good;
        image[d.at] = d.value;
        image[d.at + 1] = d.nextValue;
        ApplyArchiveKey(image.data(), image.size(), 0, key);
        folder.Write("02dat.vlk", image);
        InitArchiveModule();
        SetArchiveKeyString("plimet");
        SetArchiveExtension("vlk");
        Bytes sync = readEntry(0);
        Bytes async = readEntry(1);
        EXPECT_TRUE(sync == async) << "sync " << sync.size() << " bytes, async " << async.size() << " bytes";
        if (d.surelyFails) {
            EXPECT_TRUE(async == Bytes{'?'});
        }
        if (sync == Bytes{'?'}) failed++;
    }
    EXPECT_GT(failed, 1);
}

TEST_F(Hostile, FuzzerFindsStayFixed) {
    std::string root = std::string(TEST_SOURCE_DIR) + "/archive/fixtures/crashers";
    int replayed = 0;
    for (const FixtureFile& input : ReadFixtureFiles(root + "/archive")) {
        SCOPED_TRACE(input.path);
        ExerciseArchiveImage(input.bytes.data(), input.bytes.size(), true);
        replayed++;
    }
    for (const FixtureFile& input : ReadFixtureFiles(root + "/decompress")) {
        SCOPED_TRACE(input.path);
        ExerciseCompressedBlock(input.bytes.data(), input.bytes.size());
        replayed++;
    }
    RecordProperty("replayed", replayed);
}
