// The key, the scrambling, name keys, the decoder and the packer's compressor.
#include <string.h>

#include "archive_test_util.h"

// Checks the archive byte format one layer at a time: the 12-byte key derived from a key string,
// XOR scrambling indexed by absolute file position, the upper-cased and zero-padded name keys used
// for lookup, the escape-coded block decoder and its refusals of corrupt input, and the compressor
// the packer uses. Key turns a derived key into a string so two keys compare with EXPECT_EQ. Block
// and Decode build and decode single blocks by hand. Walk re-parses a compressor's output to show
// which lengths and distance sizes it used.
static std::string Key(const char* keyString) {
    uint8_t k[ARCHIVE_KEY_LENGTH];
    DeriveArchiveKey(keyString, k);
    return std::string((const char*)k, sizeof k);
}

TEST(ArchiveKey, TransformOfEachByte) {
    const uint8_t expected[12] = {0xBE, 0x24, 0xC9, 0xBB, 0xBA, 0x7A, 0xB8, 0xF6, 0x4A, 0xAD, 0xE5, 0xDA};
    EXPECT_EQ(Key("ABCDEFGHIJKL"), std::string((const char*)expected, 12));
}

TEST(ArchiveKey, StartBytesRepeatTheKeyString) {
    // The key string is repeated to fill 12 characters before the per-byte transform, so "abcde"
    // and "abcdeabcdeab" derive the same key; a 15-character string uses only its first 12.
    EXPECT_EQ(Key("abcde"), Key("abcdeabcdeab"));
    EXPECT_EQ(Key("plimet"), Key("plimetplimet"));
    EXPECT_EQ(Key("x"), Key("xxxxxxxxxxxx"));
    EXPECT_EQ(Key("0123456789ABCDE"), Key("0123456789AB"));
    EXPECT_NE(Key("Plimet"), Key("plimet"));  // letter case counts
    std::string fill(12, (char)KEY_FILL_BYTE);
    // A null key string stands for twelve KEY_FILL_BYTE characters, and the next line shows an
    // empty string is treated the same as null.
    EXPECT_EQ(Key(nullptr), Key(fill.c_str()));
    EXPECT_EQ(Key(""), Key(nullptr));
}

TEST(ArchiveKey, ScramblingUsesAbsolutePositions) {
    uint8_t key[12];
    DeriveArchiveKey("plimet", key);
    uint8_t five[5] = {};
    // Scrambling zeros at position 10 yields the key bytes themselves at indexes (10 + i) mod 12,
    // that is 10, 11, 0, 1, 2: the index wraps at 12 and follows the position in the archive, not
    // the offset in the buffer.
    ApplyArchiveKey(five, 5, 10, key);
    const uint8_t expected[5] = {key[10], key[11], key[0], key[1], key[2]};
    EXPECT_EQ(memcmp(five, expected, 5), 0);

    // The wide path against the byte rule, over lengths and phases around its block size.
    Bytes data = MakeBytes(400, 1);
    // Position 1000003 lands on key index 1000003 mod 12 = 7, checking that a large offset keeps
    // the right phase.
    for (size_t position : {0u, 1u, 5u, 11u, 12u, 13u, 47u, 1000003u}) {
        // Steps of 1 up to 200 cover every short length; beyond that, steps of 7 reach 300
        // cheaply.
        for (size_t length = 0; length <= 300; length += (length < 200 ? 1 : 7)) {
            Bytes got(data.begin(), data.begin() + length);
            ApplyArchiveKey(got.data(), length, position, key);
            for (size_t i = 0; i < length; i++)
                ASSERT_EQ(got[i], data[i] ^ key[(position + i) % 12]) << position << " " << length << " " << i;
            // A second application with the same position restores the data, because XOR undoes
            // itself.
            ApplyArchiveKey(got.data(), length, position, key);
            ASSERT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
        }
    }
}

TEST(NameKey, PaddingSumAndCase) {
    NameSearchKey key;
    int length = 0;
    // The word count is length / 4 + 1, so the padding always adds at least one zero byte: 11 / 4
    // + 1 = 3, "abcd" gives 2 and "abc" gives 1. 809 is the byte sum of "WARNING.PNG".
    ASSERT_EQ(MakeNameKey(&key, "warning.png", &length), 0);
    EXPECT_EQ(length, 11);
    EXPECT_EQ(key.nameWordCount, 3);
    EXPECT_EQ(key.nameByteSum, 809);
    EXPECT_EQ(memcmp(key.upperName, "WARNING.PNG\0", 12), 0);

    ASSERT_EQ(MakeNameKey(&key, "abcd", nullptr), 0);
    EXPECT_EQ(key.nameWordCount, 2);
    EXPECT_EQ(memcmp(key.upperName, "ABCD\0\0\0\0", 8), 0);
    ASSERT_EQ(MakeNameKey(&key, "abc", nullptr), 0);
    EXPECT_EQ(key.nameWordCount, 1);
    EXPECT_EQ(memcmp(key.upperName, "ABC\0", 4), 0);

    // A component ends at '\', but not at the trail byte 0x5C of a double-byte character, whose
    // trail byte is never upper-cased either.
    ASSERT_EQ(MakeNameKey(&key, "sub\\x.png", &length), 0);
    // The reported length covers only the first component, "sub".
    EXPECT_EQ(length, 3);
    ASSERT_EQ(MakeNameKey(&key, "\x95\x5Cz\x83\x61.b\\c", &length), 0);
    // The 7 bytes before the backslash count each double-byte character as two bytes.
    EXPECT_EQ(length, 7);
    EXPECT_EQ(memcmp(key.upperName, "\x95\x5CZ\x83\x61.B\0", 8), 0);

    std::string tooLong(NAME_KEY_SIZE, 'a');
    // A name of NAME_KEY_SIZE bytes is refused with -1 rather than truncated.
    EXPECT_EQ(MakeNameKey(&key, tooLong.c_str(), nullptr), -1);
}

// The header holds the decoded size at offset 0, the whole block size including the header at
// offset 4, and the escape byte at offset 8. The 6 code bytes below make 15 bytes in all, so
// COMPRESSED_HEADER_SIZE is 9.
static Bytes Block(uint32_t decodedSize, uint8_t escape, const Bytes& code) {
    Bytes b(COMPRESSED_HEADER_SIZE + code.size());
    StoreU32(b.data(), decodedSize);
    StoreU32(b.data() + 4, (uint32_t)b.size());
    b[8] = escape;
    std::copy(code.begin(), code.end(), b.begin() + COMPRESSED_HEADER_SIZE);
    return b;
}

// A negative result from DecompressBlock becomes "<corrupt>". Otherwise only the first n bytes of
// the 1 MiB default buffer are kept.
static std::string Decode(const Bytes& block, size_t capacity = 1 << 20) {
    std::string out(capacity, '\0');
    int64_t n = DecompressBlock(block.data(), block.size(), &out[0], capacity);
    return n < 0 ? "<corrupt>" : out.substr(0, (size_t)n);
}

TEST(Decompress, WorkedExamplesAndSpecialCodes) {
    // Code byte 0x19 is above the escape 0x10, so it is reduced to 24. Its length is (24 >> 3) +
    // LZ_MIN_MATCH = 7, and its low bits 0 mean one distance byte, 0x02, which is distance 3. This
    // copies "ABCABCA" after "ABC". With escape 0xF0, the byte 0x18 is already below the escape
    // and means the same match.
    Bytes low = Block(10, 0x10, {0x41, 0x42, 0x43, 0x10, 0x19, 0x02});
    EXPECT_EQ(low.size(), 15u);
    EXPECT_EQ(Decode(low), "ABCABCABCA");
    EXPECT_EQ(Decode(Block(10, 0xF0, {0x41, 0x42, 0x43, 0xF0, 0x18, 0x02})), "ABCABCABCA");
    // Without an output buffer the call still returns the decoded size, 10.
    EXPECT_EQ(DecompressBlock(low.data(), low.size(), nullptr, 0), 10);

    // An escape byte followed by a second escape byte stands for one literal escape byte.
    EXPECT_EQ(Decode(Block(2, 0x10, {0x10, 0x10, 0x41})), "\x10" "A");
    // Distance 1 repeats the previous byte; bit 2 brings an extra length byte: 3 + 2 * 32 + 4 = 71.
    EXPECT_EQ(Decode(Block(72, 0x00, {'z', 0x00, (3 << 3 | 4) + 1, 2, 0})), std::string(72, 'z'));

    // The three distance bytes 02 01 03 give the distance 0x030103.
    const size_t distance = 0x030103;
    // 0xFF is this block's escape, so it is removed from the prefix to keep every prefix byte a
    // literal.
    Bytes prefix = MakeBytes(distance, 2);
    for (auto& x : prefix)
        if (x == 0xFF) x = 0;
    Bytes code = prefix;
    // Code 0x02 has low bits 2, so it takes three distance bytes and copies (2 >> 3) + 4 = 4
    // bytes, which repeat the start of the prefix.
    code.insert(code.end(), {0xFF, 0x02, 0x02, 0x01, 0x03});
    std::string out = Decode(Block((uint32_t)distance + 4, 0xFF, code));
    ASSERT_EQ(out.size(), distance + 4);
    EXPECT_EQ(memcmp(out.data() + distance, prefix.data(), 4), 0);
}

TEST(Decompress, CorruptBlocksAreRefusedWithinBounds) {
    struct Case {
        const char* what;
        Bytes block;
        size_t capacity;
    };
    Bytes good = Block(4, 0x10, {'a', 0x10, 0x00, 0x00});  // 'a' then a match of 4 at distance 1: 5 bytes
    Bytes longBlockSize = Block(1, 0x10, {'a'});
    // These set the block-size field above the real block length (99), then below the 9-byte
    // header (3).
    StoreU32(longBlockSize.data() + 4, 99);
    Bytes shortBlockSize = Block(1, 0x10, {'a'});
    StoreU32(shortBlockSize.data() + 4, 3);
    const Case cases[] = {
        {"low bits 3", Block(8, 0x10, {'a', 0x10, 0x03, 0x00}), 64},
        {"escape at the end", Block(2, 0x10, {'a', 0x10}), 64},
        {"extra length byte missing", Block(40, 0x10, {'a', 0x10, 0x04}), 64},
        {"distance bytes missing", Block(9, 0x10, {'a', 0x10, 0x01, 0x00}), 64},
        {"distance before the start", Block(6, 0x10, {'a', 0x10, 0x00, 0x01}), 64},
        {"output beyond decodedSize", good, 64},
        {"output short of decodedSize", Block(9, 0x10, {'a', 'b'}), 64},
        {"literals beyond decodedSize", Block(1, 0x10, {'a', 'b'}), 64},
        {"decodedSize beyond the buffer", Block(5, 0x10, {'a', 0x10, 0x00, 0x00}), 4},
        {"blockSize beyond the block", longBlockSize, 64},
        {"blockSize below its header", shortBlockSize, 64},
        {"block shorter than a header", Bytes{1, 2, 3}, 64},
    };
    for (const Case& c : cases) {
        // The 32 bytes of 0xEE past the capacity show that a refused block wrote nothing beyond
        // the buffer it was given.
        Bytes out(c.capacity + 32, 0xEE);
        EXPECT_EQ(DecompressBlock(c.block.data(), c.block.size(), out.data(), c.capacity), -1) << c.what;
        for (size_t i = c.capacity; i < out.size(); i++) ASSERT_EQ(out[i], 0xEE) << c.what;
    }
    Bytes fixed = Block(5, 0x10, {'a', 0x10, 0x00, 0x00});
    // The same codes decode once decodedSize matches the five bytes they produce.
    EXPECT_EQ(Decode(fixed), "aaaaa");
}

// Walks a code stream, noting the lengths and distance sizes it uses.
struct CodeUse {
    size_t maxLength = 0, matches = 0;
    int distanceSizes[3] = {};
};
// Parses the codes the way the decoder does. A doubled escape is a literal. Code values above the
// escape are reduced by one. The top five bits give the length minus LZ_MIN_MATCH. Bit 2 adds a
// following byte times 32. The low two bits give 1 to 3 distance bytes. The loop steps over those
// bytes without reading them.
static CodeUse Walk(const Bytes& block) {
    CodeUse use;
    uint8_t e = block[8];
    size_t i = COMPRESSED_HEADER_SIZE;
    while (i < block.size()) {
        if (block[i++] != e) continue;
        unsigned c = block[i++];
        if (c == e) continue;
        if (c > e) c--;
        size_t length = (c >> 3) + LZ_MIN_MATCH;
        if (c & 4) length += block[i++] * 32;
        use.distanceSizes[c & 3]++;
        i += (c & 3) + 1;
        use.matches++;
        if (length > use.maxLength) use.maxLength = length;
    }
    return use;
}

TEST(Compressor, RoundTripsAndUsesTheWholeCode) {
    Bytes far = MakeBytes(80000, 3);  // repeats at distances of one, two and three bytes
    Bytes mixed = far;
    mixed.insert(mixed.end(), far.begin() + 100, far.begin() + 400);      // distance 79,700: three bytes
    mixed.insert(mixed.end(), far.end() - 300, far.end());                // distance 600: two bytes
    mixed.insert(mixed.end(), mixed.end() - 200, mixed.end() - 100);      // distance 200: one byte
    // A long run at distance 1 allows matches of the greatest length, checked against LZ_MAX_MATCH
    // below.
    mixed.insert(mixed.end(), 20000, 'q');                                // distance 1, longest lengths
    Bytes allValues;
    for (int r = 0; r < 40; r++)
        for (int v = 0; v < 256; v++) allValues.push_back((uint8_t)v);  // the escape byte is in the data
    const Bytes inputs[] = {Bytes{}, Bytes{'x'}, MakeBytes(70000, 4), MakeTextBytes(300000, 5), mixed, allValues};
    for (const Bytes& input : inputs) {
        Bytes block = CompressBlock(input.data(), input.size());
        ASSERT_EQ(LoadU32(block.data()), input.size());
        ASSERT_EQ(LoadU32(block.data() + 4), block.size());
        // The buffer has one spare byte, but only input.size() is passed as capacity, so the
        // decoder must stop exactly at the input's size.
        Bytes out(input.size() + 1);
        ASSERT_EQ(DecompressBlock(block.data(), block.size(), out.data(), input.size()), (int64_t)input.size());
        out.resize(input.size());
        ASSERT_TRUE(out == input) << input.size();

        size_t counts[256] = {};
        for (uint8_t b : input) counts[b]++;
        // The escape byte is a least frequent byte value in the input. For the empty input every
        // count is 0.
        EXPECT_EQ(counts[block[8]], *std::min_element(counts, counts + 256));
    }
    CodeUse use = Walk(CompressBlock(mixed.data(), mixed.size()));
    EXPECT_EQ(use.maxLength, (size_t)LZ_MAX_MATCH);
    EXPECT_GT(use.distanceSizes[0], 0);
    EXPECT_GT(use.distanceSizes[1], 0);
    EXPECT_GT(use.distanceSizes[2], 0);
    Bytes text = MakeTextBytes(300000, 5);
    // Repetitive text must shrink below a third of its size.
    EXPECT_LT(CompressBlock(text.data(), text.size()).size(), text.size() / 3);
}
