// An empty folder under /tmp that is the working folder while a test runs.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nerisa-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        if (chdir(previous.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previous;
        std::string command = "rm -rf '" + folder + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << folder;
    }

    // Writes a file (relative to the folder), creating nothing but the file itself.
    static void MakeFile(const std::string& path, const std::string& content)
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    static void MakeFolder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }
    static std::string ReadFile(const std::string& path)
    {
        std::string content;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f) return "<missing>";
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) content.append(chunk, n);
        fclose(f);
        return content;
    }
    // The folder as the game sees it: "C:\tmp\nerisa-files-...".
    std::string WindowsFolder() const
    {
        std::string windows = "C:";
        for (char c : folder) windows += c == '/' ? '\\' : c;
        return windows;
    }

    std::string folder, previous;
};
