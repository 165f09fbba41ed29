// A started platform in test drive for each test, and small picture files written on the spot.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "platform/draw.h"
#include "platform/testdrive.h"
#include "platform/window.h"

// Gives each test a started platform in test drive and its own temporary folder, and writes
// picture files into that folder. SetUp turns test drive on before InitLibrary; TearDown ends the
// library, turns test drive off and deletes the folder through a shell command, failing the test
// if that command fails. LoadPixels writes a PNG and loads it through LoadImageFile, so test
// pictures go through the real decoder.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestDriveEnable(1);
        ASSERT_EQ(InitLibrary(), 0);
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the new folder's path.
        char pattern[] = "/tmp/nerisa_platform_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        EndLibrary();
        TestDriveEnable(0);
        std::string command = "rm -rf '" + folder + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << folder;
    }
    // A picture file of 0xAARRGGBB pixels in the temporary folder; returns its path.
    std::string WritePicture(const char* name, int w, int h, const std::vector<uint32_t>& pixels)
    {
        std::string path = folder + "/" + name;
        png_image image;
        memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = (png_uint_32)w;
        image.height = (png_uint_32)h;
        // BGRA byte order matches 0xAARRGGBB words only where words are stored low byte first.
        image.format = PNG_FORMAT_BGRA;
        EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
        return path;
    }
    std::string WriteBytes(const char* name, const void* data, size_t size)
    {
        std::string path = folder + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            // With size 0 an empty file is still created, and data may then be null.
            if (size > 0) fwrite(data, 1, size, f);
            fclose(f);
        }
        return path;
    }
    std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        // A file that cannot be opened gives an empty vector.
        if (FILE* f = fopen(path.c_str(), "rb")) {
            int c;
            while ((c = fgetc(f)) != EOF) bytes.push_back((uint8_t)c);
            fclose(f);
        }
        return bytes;
    }
    ImageHandle LoadPixels(const char* name, int w, int h, const std::vector<uint32_t>& pixels)
    {
        return LoadImageFile(WritePicture(name, w, h, pixels).c_str(), 0);
    }
    std::string folder;
};
