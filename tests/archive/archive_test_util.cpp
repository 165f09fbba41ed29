/*
 * Test helpers for the archive tests: seeded byte generators, a UTF-8 to CP932 converter for
 * comparing log texts, a scratch folder that is created on construction and deleted with its
 * contents on destruction, and the ArchiveTest fixture. SetUp makes the scratch folder the working
 * folder, routes log text into a mutex-guarded string and resets the archive module with the
 * game's key and extension. TearDown undoes each of these steps. Tests then write archives with
 * WriteArchive and read them back through the installed file table.
 */
#include "archive_test_util.h"

#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <random>

#include "platform/sys.h"

// Each byte is the low 8 bits of an mt19937 draw, so the same seed always gives the same bytes;
// tests rely on this to compare an archive entry with a plain file built from the same call.
Bytes MakeBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = (uint8_t)rng();
    return b;
}

// Whole words are appended until at least n bytes exist, and the buffer is then cut to exactly n,
// so the last word may be partial.
Bytes MakeTextBytes(size_t n, uint32_t seed) {
    static const char* words[] = {"nerisa ", "travels ", "across ", "the ", "seven ", "days ", "\x82\xA0", "\x95\x5C",
                                  "and ", "returns\n"};
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        const char* w = words[rng() % 10];
        b.insert(b.end(), w, w + strlen(w));
    }
    b.resize(n);
    return b;
}

// A CP932 character takes at most two bytes and a UTF-8 character at least one, so twice the input
// length (plus slack) holds any output; the string is then trimmed to the bytes actually written.
std::string Utf8ToSjis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = out.size();
    char* o = &out[0];
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The generator is static and seeded once, and names are drawn until mkdir succeeds, so a name
// that already exists just leads to another draw.
ScratchFolder::ScratchFolder() {
    static std::mt19937 rng(std::random_device{}());
    for (;;) {
        char name[64];
        // %08X gives upper-case hex digits, which keeps the whole name in capitals.
        snprintf(name, sizeof name, "/tmp/VLKTEST_%08X", (unsigned)rng());
        if (mkdir(name, 0700) == 0) {
            root = name;
            break;
        }
    }
}

// The root is single-quoted for the shell; a failed removal is only reported.
ScratchFolder::~ScratchFolder() {
    std::string command = "rm -rf '" + root + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", root.c_str());
}

std::string ScratchFolder::Posix(const std::string& relative) const {
    std::string p = relative;
    for (char& c : p)
        if (c == '\\') c = '/';
    // An empty relative path gives the root itself, with no trailing slash.
    return relative.empty() ? root : root + "/" + p;
}

std::string ScratchFolder::Windows(const std::string& relative) const {
    // "C:" is put before the POSIX path and every slash is turned into a backslash, e.g.
    // "/tmp/VLKTEST_0000ABCD/a\b" becomes "C:\tmp\VLKTEST_0000ABCD\a\b".
    std::string w = "C:" + Posix(relative);
    for (char& c : w)
        if (c == '/') c = '\\';
    return w;
}

void ScratchFolder::Write(const std::string& relative, const Bytes& bytes) const {
    std::string path = Posix(relative);
    FILE* f = fopen(path.c_str(), "wb");
    // ASSERT_NE returns from this void function on failure, so nothing is written through a null
    // FILE.
    ASSERT_NE(f, nullptr) << path;
    // An empty Bytes still creates a zero-length file.
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The mkdir result is not checked, so an existing folder is not an error.
void ScratchFolder::MakeFolder(const std::string& relative) const { mkdir(Posix(relative).c_str(), 0700); }

static std::mutex logLock;
static std::string logText;
// The text lives in a static, so it outlives each test; SetUp clears it, and the lock keeps
// appends from different threads whole.
static void CaptureLog(const char* text) {
    std::lock_guard<std::mutex> hold(logLock);
    logText += text;
}

std::string ArchiveTest::LogText() {
    std::lock_guard<std::mutex> hold(logLock);
    return logText;
}

void ArchiveTest::ClearLog() {
    std::lock_guard<std::mutex> hold(logLock);
    logText.clear();
}

void ArchiveTest::SetUp() {
    ASSERT_NE(getcwd(previousFolder, sizeof previousFolder), nullptr);
    // Relative paths such as "02dat\warning.png" in the tests resolve inside the scratch folder
    // from here on.
    ASSERT_EQ(chdir(folder.Posix().c_str()), 0);
    SetLogSink(CaptureLog);
    ClearLog();
    InitArchiveModule();
    // A null table chooses the table by usePlainFileAccess, which gives the archive-aware table in
    // these tests.
    InstallFileAccessTable(nullptr);
    SetArchiveKeyString("plimet");
    SetArchiveExtension("vlk");
    gameOptions.keyString = "plimet";
    gameOptions.version = 3;
}

void ArchiveTest::TearDown() {
    // -1 turns off the injected allocation failure that a test may have left set.
    SetTrackedAllocFailure(-1);
    SysOverrideCurrentDir(nullptr);
    InitArchiveModule();
    SetLogSink(nullptr);
    if (chdir(previousFolder) != 0) perror("chdir");
}

void ArchiveTest::WriteArchive(const std::string& relative, const PackNode& root, const PackOptions& options) {
    Bytes image;
    std::string error;
    ASSERT_TRUE(BuildArchive(root, options, image, nullptr, &error)) << error;
    folder.Write(relative, image);
}

Bytes ArchiveTest::ReadThroughTable(const std::string& path) {
    FileHandle f = FileAccessOpen(path.c_str(), 0, 1, 0);
    // The marker bytes make a failed open differ from every expected content, including an empty
    // file.
    if (!f) return Bytes{'?', 'm', 'i', 's', 's', 'i', 'n', 'g'};
    // Whence 2 and 0 are end and start: the size is the position at the end.
    FileAccessSeek(f, 0, 2);
    int64_t size = FileAccessTell(f);
    FileAccessSeek(f, 0, 0);
    Bytes b((size_t)size);
    if (size > 0) {
        // With an element size of 1, bytes and items are the same count for archive entries and
        // plain files alike.
        EXPECT_EQ(FileAccessRead(b.data(), 1, (size_t)size, f), size);
    }
    FileAccessClose(f);
    return b;
}

PackNode DirectoryNode() {
    PackNode n;
    n.isDirectory = true;
    return n;
}
