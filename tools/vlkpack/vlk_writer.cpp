// The archive writer and its LZ compressor (hash chains, one step of lazy matching).
#include "tools/vlkpack/vlk_writer.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

#include "archive/archive_format.h"

namespace {

// Bytes 0x81 to 0x9F and 0xE0 to 0xFC open a double-byte character. The helpers below treat the
// byte after one as its second half and never look at that byte on its own.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Uppercases only ASCII a to z. The second byte of a double-byte character is copied unchanged
// even when it falls in a to z, so "ab" becomes "AB" while such a pair keeps both bytes.
std::string UpperName(const std::string& name) {
    std::string out = name;
    for (size_t i = 0; i < out.size(); i++) {
        unsigned char c = (unsigned char)out[i];
        if (IsLead(c) && i + 1 < out.size()) {
            i++;
            continue;
        }
        if (c >= 'a' && c <= 'z') out[i] = (char)(c - 'a' + 'A');
    }
    return out;
}

// Splits a '\'-separated path; a trail byte 0x5C of a double-byte character is not a separator.
std::vector<std::string> SplitPath(const std::string& path) {
    // parts starts with one empty string. An empty path therefore gives one empty part, "a\b"
    // gives "a" and "b", and "a\" gives "a" and an empty part. Callers skip empty parts or compare
    // part sizes to detect a separator.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < path.size(); i++) {
        unsigned char c = (unsigned char)path[i];
        if (IsLead(c) && i + 1 < path.size()) {
            parts.back() += path.substr(i, 2);
            i++;
        } else if (c == '\\') {
            parts.emplace_back();
        } else {
            parts.back() += (char)c;
        }
    }
    return parts;
}

// ---- compressor ----

const int MAX_HASH_BITS = 20;
const int MAX_CHAIN = 48;
const size_t NICE_LENGTH = 1024;

// The distance is stored minus one, in one to three bytes. Distance 256 gives field 255 and one
// byte, 257 gives two bytes, and 65537 gives three. The distance must be at least 1.
int DistanceBytes(size_t distance) {
    size_t field = distance - 1;
    return field < 0x100 ? 1 : field < 0x10000 ? 2 : 3;
}

// Mirrors the bytes EmitMatch writes: escape and code byte, one more length byte once the length
// is 32 or more past LZ_MIN_MATCH, then the distance bytes. A match of LZ_MIN_MATCH + 5 at
// distance 300 costs 2 + 0 + 2 = 4.
int MatchCost(size_t length, size_t distance) {
    return 2 + (length - LZ_MIN_MATCH >= 32 ? 1 : 0) + DistanceBytes(distance);
}

struct Match {
    size_t length = 0, distance = 0;
    // Gives the bytes saved against writing the same bytes as literals, ignoring doubled escapes.
    // The match of LZ_MIN_MATCH + 5 bytes above gains LZ_MIN_MATCH + 1, and an empty match gains
    // 0.
    long Gain() const { return length ? (long)length - MatchCost(length, distance) : 0; }
};

// head holds the newest position for each 4-byte hash, and prev links each position to the
// previous one with the same hash. A chain therefore runs from near to far, and positions are
// added lazily up to each searched position.
struct MatchFinder {
    const uint8_t* data;
    size_t n;
    std::vector<int32_t> head;
    std::vector<int32_t> prev;
    size_t mask;
    size_t maxDistance;
    size_t inserted = 0;  // positions below this are in the chains

    int hashBits = 10;  // the head table grows with the input, up to 2^20 chains

    MatchFinder(const uint8_t* d, size_t size) : data(d), n(size) {
        while (hashBits < MAX_HASH_BITS && ((size_t)1 << hashBits) < size) hashBits++;
        head.assign((size_t)1 << hashBits, -1);
        size_t ring = 1;
        while (ring < size && ring < (size_t)LZ_MAX_DISTANCE) ring <<= 1;
        prev.assign(ring, -1);
        mask = ring - 1;
        // A candidate at most ring - 1 back still owns its prev slot, since no newer inserted
        // position maps to that slot.
        maxDistance = std::min<size_t>(LZ_MAX_DISTANCE, ring - 1);
    }
    uint32_t Hash(const uint8_t* p) const {
        uint32_t v;
        memcpy(&v, p, 4);
        // memcpy reads four bytes with no alignment requirement. Keeping the top hashBits bits of
        // the product keeps the index below head.size().
        return (v * 2654435761u) >> (32 - hashBits);
    }
    void InsertUpTo(size_t end) {
        for (; inserted < end; inserted++) {
            // Positions with fewer than four bytes left are counted as inserted but not hashed,
            // since Hash reads four bytes.
            if (inserted + 4 > n) continue;
            uint32_t h = Hash(data + inserted);
            prev[inserted & mask] = head[h];
            head[h] = (int32_t)inserted;
        }
    }
    Match Find(size_t pos) {
        Match best;
        if (pos + LZ_MIN_MATCH > n) return best;
        // Only positions before pos are inserted, so no candidate has distance 0.
        InsertUpTo(pos);
        size_t limit = std::min<size_t>(LZ_MAX_MATCH, n - pos);
        int32_t candidate = head[Hash(data + pos)];
        for (int depth = 0; depth < MAX_CHAIN && candidate >= 0; depth++) {
            size_t distance = pos - (size_t)candidate;
            if (distance > maxDistance) break;
            const uint8_t* a = data + candidate;
            const uint8_t* b = data + pos;
            // Only a longer match can be better: nearer candidates come first.
            if (memcmp(a, b, LZ_MIN_MATCH) == 0 && (best.length == 0 || a[best.length] == b[best.length])) {
                size_t length = LZ_MIN_MATCH;
                while (length < limit && a[length] == b[length]) length++;
                Match m;
                m.length = length;
                m.distance = distance;
                // The strict comparison keeps the nearer of two candidates with equal gain.
                if (m.Gain() > best.Gain()) best = m;
                if (length >= NICE_LENGTH || length == limit) break;
            }
            int32_t next = prev[(size_t)candidate & mask];
            // A slot since reused by a newer position holds a value not below candidate, which
            // ends the walk.
            if (next >= candidate) break;
            candidate = next;
        }
        if (best.Gain() <= 0) best = Match();
        return best;
    }
};

// The escape byte is written twice as a literal: with escape 0x07, a literal 0x07 becomes 07 07.
void EmitLiteral(std::vector<uint8_t>& out, uint8_t c, uint8_t escape) {
    out.push_back(c);
    if (c == escape) out.push_back(escape);
}

// The code byte holds the low five bits of lm in bits 3 to 7, the long-length flag in bit 2 and
// the distance size in bits 0 and 1. It is at most 254, and a code at or above escape is raised by
// one so it never equals escape. For example, with escape 0x10, lm 40 and distance 300, the output
// is 10 46 01 2B 01.
void EmitMatch(std::vector<uint8_t>& out, size_t length, size_t distance, uint8_t escape) {
    size_t lm = length - LZ_MIN_MATCH;
    size_t field = distance - 1;
    int sizeCode = DistanceBytes(distance) - 1;
    unsigned c = (unsigned)(((lm & 31) << 3) | (size_t)sizeCode);
    if (lm >= 32) c |= 4;
    out.push_back(escape);
    out.push_back((uint8_t)(c >= escape ? c + 1 : c));
    if (lm >= 32) out.push_back((uint8_t)(lm >> 5));
    for (int i = 0; i <= sizeCode; i++) out.push_back((uint8_t)(field >> (8 * i)));
}

}  // namespace

// Reserves the block header and fills it last: the original size goes at 0, the total output size
// including the header at 4, and the escape at 8.
std::vector<uint8_t> CompressBlock(const uint8_t* data, size_t n) {
    size_t counts[256] = {};
    for (size_t i = 0; i < n; i++) counts[data[i]]++;
    uint8_t escape = 0;
    // The escape is the least frequent byte value, the lowest value on a tie, so the fewest
    // literals need doubling.
    for (int b = 1; b < 256; b++)
        if (counts[b] < counts[escape]) escape = (uint8_t)b;

    std::vector<uint8_t> out(COMPRESSED_HEADER_SIZE);
    out.reserve(n + n / 64 + 64);
    MatchFinder finder(data, n);
    size_t pos = 0;
    Match current = finder.Find(0);
    while (pos < n) {
        if (current.length == 0) {
            EmitLiteral(out, data[pos], escape);
            pos++;
            current = finder.Find(pos);
            continue;
        }
        // One step of lazy matching: a better match one byte later wins over this one.
        Match next = finder.Find(pos + 1);
        // Deferring costs a literal of at least one byte, so the later match must gain more than
        // one byte extra. With a current gain of 3, a next gain of 4 keeps current, while 5 takes
        // the literal.
        if (next.Gain() > current.Gain() + 1) {
            EmitLiteral(out, data[pos], escape);
            pos++;
            current = next;
            continue;
        }
        EmitMatch(out, current.length, current.distance, escape);
        pos += current.length;
        current = finder.Find(pos);
    }
    // Sizes are stored as 32 bits, and BuildArchive only compresses inputs below 0x7FFFFFFF bytes.
    StoreU32(out.data(), (uint32_t)n);
    StoreU32(out.data() + 4, (uint32_t)out.size());
    out[8] = escape;
    return out;
}

// Walks from root one name at a time and creates any folder that is missing. Only a directory node
// with exactly that name matches, and empty parts are skipped, so an empty path returns root.
PackNode& AddPackDirectory(PackNode& root, const std::string& path) {
    PackNode* node = &root;
    for (const std::string& part : SplitPath(path)) {
        if (part.empty()) continue;
        auto it = std::find_if(node->children.begin(), node->children.end(),
                               [&](const PackNode& c) { return c.isDirectory && c.name == part; });
        if (it == node->children.end()) {
            PackNode dir;
            dir.name = part;
            dir.isDirectory = true;
            node->children.push_back(dir);
            node = &node->children.back();
        } else {
            node = &*it;
        }
    }
    return *node;
}

// All parts but the last name the folder: "a\b\c.txt" puts c.txt in a\b, and a path with no
// separator goes in root. Duplicates are not checked here.
PackNode& AddPackFile(PackNode& root, const std::string& path, const std::vector<uint8_t>& data) {
    std::vector<std::string> parts = SplitPath(path);
    std::string folder;
    for (size_t i = 0; i + 1 < parts.size(); i++) folder += (i ? "\\" : "") + parts[i];
    PackNode& parent = AddPackDirectory(root, folder);
    PackNode file;
    file.name = parts.back();
    file.data = data;
    parent.children.push_back(file);
    return parent.children.back();
}

// out is touched only after every check has passed, so a failure leaves it as it was.
bool BuildArchive(const PackNode& root, const PackOptions& options, std::vector<uint8_t>& out, PackStats* stats,
                  std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (options.version < 0 || options.version > MAX_ARCHIVE_VERSION) return fail("version must be 0 to 3");
    const int entrySize = FileEntrySize(options.version);
    const bool mayCompress = options.version >= FIRST_COMPRESSED_VERSION && options.compression != PACK_COMPRESS_NEVER;
    PackStats local;
    PackStats& st = stats ? *stats : local;
    st = PackStats();

    std::vector<uint8_t> names, files, directories, dataArea;
    struct Pending {
        const PackNode* node;
        uint32_t recordOffset;
        uint32_t parentOffset;
    };
    std::deque<Pending> queue;
    // The root owns the directory record at offset 0. Each child folder's record is appended when
    // the folder is found and filled when it leaves the queue.
    queue.push_back({&root, 0, NO_PARENT_DIRECTORY});
    uint32_t nextDirectoryRecord = DIRECTORY_RECORD_SIZE;
    directories.resize(DIRECTORY_RECORD_SIZE);

    // Folders are laid out breadth first so that the entries of each one follow one another.
    while (!queue.empty()) {
        Pending dir = queue.front();
        queue.pop_front();
        const std::vector<PackNode>& children = dir.node->children;
        // Names are compared uppercased, so "a.txt" and "A.TXT" clash, while a file and a folder
        // may share a name.
        for (size_t i = 0; i < children.size(); i++)
            for (size_t j = 0; j < i; j++)
                if (children[i].isDirectory == children[j].isDirectory &&
                    UpperName(children[i].name) == UpperName(children[j].name))
                    return fail("two entries named " + children[i].name + " in one folder");
        // record is written in full before the loop below resizes directories, which may move its
        // storage.
        uint8_t* record = directories.data() + dir.recordOffset;
        StoreU32(record, 0);
        StoreU32(record + 4, dir.parentOffset);
        StoreU32(record + 8, (uint32_t)children.size());
        // This is the byte offset of the folder's first entry in the file table, and breadth-first
        // order keeps its entries consecutive from here.
        StoreU32(record + 12, (uint32_t)files.size());
        for (const PackNode& child : children) {
            std::string upper = UpperName(child.name);
            if (child.name.empty() || child.name.size() > NAME_KEY_SIZE - 8)
                return fail("unusable name length: '" + child.name + "'");
            // SplitPath returns one part as long as the name only when the name holds no
            // separator. A 0x5C that is the second byte of a double-byte character does not count
            // as one.
            for (const std::string& part : SplitPath(child.name))
                if (part.size() != child.name.size() || part.find('\0') != std::string::npos)
                    return fail("a name holds a separator or NUL: " + child.name);
            while (names.size() % 4) names.push_back(0);
            uint32_t nameOffset = (uint32_t)names.size();
            uint16_t words = (uint16_t)(upper.size() / 4 + 1);
            uint16_t sum = 0;
            for (unsigned char c : upper) sum = (uint16_t)(sum + c);
            size_t at = names.size();
            names.resize(at + 4 + words * 4);
            StoreU16(&names[at], words);
            StoreU16(&names[at + 2], sum);
            memcpy(&names[at + 4], upper.data(), upper.size());
            names.insert(names.end(), child.name.begin(), child.name.end());
            names.push_back(0);

            size_t e = files.size();
            files.resize(e + entrySize);
            uint8_t* entry = &files[e];
            StoreU32(entry, nameOffset);
            StoreU32(entry + 4, child.attributes ? child.attributes : child.isDirectory ? FILE_ATTRIBUTE_DIRECTORY : 0x20);
            StoreU64(entry + 8, child.creationTime);
            StoreU64(entry + 16, child.lastWriteTime);
            StoreU64(entry + 24, child.lastWriteTime);
            if (child.isDirectory) {
                st.directories++;
                // A folder's entry points at its directory record with size 0. The record is
                // filled once the folder is dequeued, after all its siblings.
                uint32_t recordOffset = nextDirectoryRecord;
                nextDirectoryRecord += DIRECTORY_RECORD_SIZE;
                directories.resize(nextDirectoryRecord);
                queue.push_back({&child, recordOffset, dir.recordOffset});
                StoreU32(entry + 32, recordOffset);
                StoreU32(entry + 36, 0);
                if (entrySize == FILE_ENTRY_SIZE_V2) StoreU32(entry + 40, NOT_COMPRESSED);
                continue;
            }
            st.files++;
            st.inputBytes += child.data.size();
            if (child.data.size() > 0xFFFFFFFFu) return fail("file too large: " + child.name);
            uint32_t compressedSize = NOT_COMPRESSED;
            std::vector<uint8_t> block;
            if (mayCompress && child.data.size() < 0x7FFFFFFFu) {
                block = CompressBlock(child.data.data(), child.data.size());
                // Worth it only when it saves a sixteenth: a compressed entry costs a decoding pass
                // and two buffers at every open, where a stored one is read straight into place.
                size_t worthwhile = child.data.size() - child.data.size() / 16;
                if (options.compression == PACK_COMPRESS_ALWAYS || block.size() < worthwhile)
                    compressedSize = (uint32_t)block.size();
            }
            // Data offsets are relative to the start of the data area.
            StoreU32(entry + 32, (uint32_t)dataArea.size());
            StoreU32(entry + 36, (uint32_t)child.data.size());
            if (entrySize == FILE_ENTRY_SIZE_V2) StoreU32(entry + 40, compressedSize);
            if (compressedSize != NOT_COMPRESSED) {
                st.compressedFiles++;
                dataArea.insert(dataArea.end(), block.begin(), block.end());
            } else {
                st.storedFiles++;
                dataArea.insert(dataArea.end(), child.data.begin(), child.data.end());
            }
            if (dataArea.size() > 0xFFFFFFFFu - ARCHIVE_HEADER_SIZE) return fail("archive beyond 4 GB");
        }
    }
    while (names.size() % 4) names.push_back(0);

    ArchiveHeader h;
    uint64_t tableBlockSize = names.size() + files.size() + directories.size();
    uint64_t total = ARCHIVE_HEADER_SIZE + dataArea.size() + tableBlockSize;
    if (total > 0xFFFFFFFFu) return fail("archive beyond 4 GB");
    h.tableBlockSize = (uint32_t)tableBlockSize;
    h.dataAreaOffset = ARCHIVE_HEADER_SIZE;
    // The file and directory table offsets count from the table block's start: with 40 name bytes,
    // fileTableOffset is 40.
    h.tableBlockOffset = (uint32_t)(ARCHIVE_HEADER_SIZE + dataArea.size());
    h.fileTableOffset = (uint32_t)names.size();
    h.directoryTableOffset = (uint32_t)(names.size() + files.size());

    out.clear();
    out.resize(ARCHIVE_HEADER_SIZE);
    out[0] = (uint8_t)ARCHIVE_MAGIC[0];
    out[1] = (uint8_t)ARCHIVE_MAGIC[1];
    StoreU16(&out[2], (uint16_t)options.version);
    StoreU32(&out[4], h.tableBlockSize);
    StoreU32(&out[8], h.dataAreaOffset);
    StoreU32(&out[12], h.tableBlockOffset);
    StoreU32(&out[16], h.fileTableOffset);
    StoreU32(&out[20], h.directoryTableOffset);
    out.insert(out.end(), dataArea.begin(), dataArea.end());
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), files.begin(), files.end());
    out.insert(out.end(), directories.begin(), directories.end());

    // Scrambling covers the whole buffer from offset 0, header included.
    if (options.scramble) {
        uint8_t key[ARCHIVE_KEY_LENGTH];
        if (options.fallbackKey) memset(key, FALLBACK_KEY_BYTE, sizeof key);
        else DeriveArchiveKey(options.keyString, key);
        ApplyArchiveKey(out.data(), out.size(), 0, key);
    }
    st.archiveBytes = out.size();
    return true;
}

// Adds 11644473600 seconds, then counts 100-nanosecond units, dropping any remainder: 0 s and 150
// ns give 116444736000000001.
static uint64_t ToFileTime(const struct timespec& t) {
    return ((uint64_t)t.tv_sec + 11644473600ull) * 10000000ull + (uint64_t)t.tv_nsec / 100;
}

// Appends folder's entries to root's children, sorted by byte value so readdir order does not
// matter. It skips entries stat cannot read and anything neither a folder nor a regular file.
bool ReadFolderTree(const std::string& folder, PackNode& root, std::string* error) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        if (error) *error = "cannot open folder " + folder;
        return false;
    }
    std::vector<std::string> names;
    while (struct dirent* d = readdir(dir)) {
        if (strcmp(d->d_name, ".") != 0 && strcmp(d->d_name, "..") != 0) names.push_back(d->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        struct stat s;
        // stat follows symbolic links, so a link is packed as what it points to.
        if (stat(path.c_str(), &s) != 0) continue;
        PackNode node;
        node.name = name;
        node.creationTime = ToFileTime(s.st_mtim);
        node.lastWriteTime = node.creationTime;
        if (S_ISDIR(s.st_mode)) {
            node.isDirectory = true;
            if (!ReadFolderTree(path, node, error)) return false;
        } else if (S_ISREG(s.st_mode)) {
            FILE* f = fopen(path.c_str(), "rb");
            if (!f) {
                if (error) *error = "cannot read " + path;
                return false;
            }
            node.data.resize((size_t)s.st_size);
            // Only st_size bytes are read, and a file that shrank since stat is reported as a
            // short read.
            size_t got = node.data.empty() ? 0 : fread(node.data.data(), 1, node.data.size(), f);
            fclose(f);
            if (got != node.data.size()) {
                if (error) *error = "short read of " + path;
                return false;
            }
        } else {
            continue;
        }
        root.children.push_back(std::move(node));
    }
    return true;
}

// Writes path plus ".tmp", flushes and fsyncs it, then renames it over path. On any failure the
// temporary file is removed.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    bool ok = f && (bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    // fflush and fsync still run after a failed fwrite, and ok is combined last so that earlier
    // failure is kept.
    if (f) ok = (fflush(f) == 0) && (fsync(fileno(f)) == 0) && ok;
    if (f && fclose(f) != 0) ok = false;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        remove(temp.c_str());
        if (error) *error = "cannot write " + path;
    }
    return ok;
}
