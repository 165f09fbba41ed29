// The asset catalogue: every picture and sound of the game in its fixed handle, loaded by group.
#include "asset_loader.h"
#include "savefile.h"
#include "../game/state.h"
#include "../platform/prefetch.h"

#include <stdio.h>
#include <string.h>

ImageHandle warningImage, logoImage;
ImageHandle effectImage;
ImageHandle titleBgImage, titleLogoImage;
ImageHandle cgImages[CG_COUNT][CG_VARIANTS];
ImageHandle galleryThumbs[CG_COUNT];
ImageHandle replayThumbs[REPLAY_COUNT + 1];
ImageHandle charImages[5][5];
ImageHandle hubBgImages[5];
ImageHandle commandImages[43];
ImageHandle digitImages[10];
ImageHandle gaugeFrameImage, gaugeBarImage;
ImageHandle barButtonImages[6];
ImageHandle closeButtonImage, closeButtonGlowImage;
ImageHandle titleButtonImages[8];
ImageHandle backButtonImage;
SoundHandle soundHandles[7];

enum { SOUND_COUNT = 7, PATH_BYTES = 48 };
// The boot screen reads this many files of the main group ahead per frame: all 175 in 22 frames,
// well inside the 101 frames that even a held button leaves it.
enum { PREFETCH_FILES_PER_FRAME = 8 };
// 106 pictures of the original catalogue, the full pictures of CGs 4 to 12 and the back button.
enum { MAIN_PICTURE_COUNT = 106 + 61 + 1 };

// Full pictures of CGs 4..12: variants 0 up to the highest that the reader or the gallery shows.
static const int EXTRA_CG_VARIANTS[CG_COUNT + 1] = { 0, 0, 0, 0, 3, 12, 4, 15, 4, 15, 1, 1, 6 };

// The replay previews: the CG whose preview each replay shows.
static const int REPLAY_PREVIEW_CG[REPLAY_COUNT + 1] = {
    0, 1, 1, 1, 3, 3, 3, 4, 4, 5, 5, 11, 11, 6, 6, 12, 12, 7, 7, 8, 8, 9, 9, 10,
};

static const char* const SOUND_PATHS[SOUND_COUNT] = {
    "02dat\\vlk002_m01.mp3", "02dat\\vlk002_m02.mp3", "02dat\\vlk002_m03.mp3", "02dat\\vlk002_m04.mp3",
    "02dat\\vlk002_m05.mp3", "02dat\\vlk002_m06.mp3", "02dat\\vlk002_se01.mp3",
};

static const char BACK_BUTTON_PATH[] = "02dat\\btn_back.png";

struct MainCatalogue {
    char paths[MAIN_PICTURE_COUNT][PATH_BYTES];
    const char* pathList[MAIN_PICTURE_COUNT];
    ImageHandle* targets[MAIN_PICTURE_COUNT];
    int count;
};

static MainCatalogue mainCatalogue;

static void AddPicture(MainCatalogue* c, ImageHandle* target, const char* format, int number)
{
    if (c->count >= MAIN_PICTURE_COUNT)
        return;
    snprintf(c->paths[c->count], PATH_BYTES, format, number);
    c->pathList[c->count] = c->paths[c->count];
    c->targets[c->count] = target;
    c->count += 1;
}

// The main group's pictures in load order; built once, the same on every load.
static const MainCatalogue* MainPictures()
{
    MainCatalogue* c = &mainCatalogue;
    if (c->count > 0)
        return c;
    AddPicture(c, &effectImage, "02dat\\eff01.png", 0);
    AddPicture(c, &titleBgImage, "02dat\\cg_title.png", 0);
    AddPicture(c, &titleLogoImage, "02dat\\vlk002titlemoji.png", 0);
    for (int v = 0; v <= 11; v++)
        AddPicture(c, &cgImages[0][v], "02dat\\vlk002_cg01sbn%02d.png", v);
    for (int v = 0; v <= 2; v++)
        AddPicture(c, &cgImages[2][v], "02dat\\vlk002_cg03sbn%02d.png", v);
    AddPicture(c, &galleryThumbs[0], "02dat\\vlk002_thum1_cg%02d.png", 1);
    for (int n = 3; n <= CG_COUNT; n++)
        AddPicture(c, &galleryThumbs[n - 1], "02dat\\vlk002_thum1_cg%02d.png", n);
    for (int k = 1; k <= REPLAY_COUNT; k++)
        AddPicture(c, &replayThumbs[k], "02dat\\vlk002_thum2_cg%02d.png", REPLAY_PREVIEW_CG[k]);
    AddPicture(c, &charImages[0][0], "02dat\\vlk002_ch01_sbn%d.png", 0);
    AddPicture(c, &charImages[0][1], "02dat\\vlk002_ch01_sbn%d.png", 1);
    AddPicture(c, &charImages[1][0], "02dat\\vlk002_ch02_sbn%d.png", 0);
    AddPicture(c, &charImages[1][1], "02dat\\vlk002_ch02_sbn%d.png", 1);
    AddPicture(c, &charImages[2][0], "02dat\\vlk002_ch03_sbn%d.png", 0);
    AddPicture(c, &hubBgImages[0], "02dat\\vlk002_3dbg_st01.png", 0);
    for (int i = 0; i <= 3; i++)
        AddPicture(c, &hubBgImages[1 + i], "02dat\\vlk002_3dbg_st02_sbn%d.png", i);
    for (int k = 1; k <= 14; k++)
        AddPicture(c, &commandImages[k], "02dat\\moji_cmnd_%02d.png", k);
    AddPicture(c, &commandImages[30], "02dat\\moji_cmnd_10_fl.png", 0);
    for (int d = 0; d <= 9; d++)
        AddPicture(c, &digitImages[d], "02dat\\suuji_cmnd_%d.png", d);
    AddPicture(c, &commandImages[41], "02dat\\panel%d.png", 1);
    AddPicture(c, &commandImages[42], "02dat\\panel%d.png", 2);
    AddPicture(c, &gaugeFrameImage, "02dat\\waku_exp.png", 0);
    AddPicture(c, &gaugeBarImage, "02dat\\parts_command_bar.png", 0);
    for (int i = 1; i <= 6; i++)
        AddPicture(c, &barButtonImages[i - 1], "02dat\\btn001_%02d.png", i);
    AddPicture(c, &closeButtonImage, "02dat\\parts_command_x.png", 0);
    AddPicture(c, &closeButtonGlowImage, "02dat\\parts_command_x_fl.png", 0);
    for (int i = 1; i <= 7; i++)
        AddPicture(c, &titleButtonImages[i - 1], "02dat\\vlk002btn003_%02d.png", i);
    // Our additions come after the original catalogue, so its order and positions stay as they are.
    for (int n = 4; n <= CG_COUNT; n++)
        for (int v = 0; v < EXTRA_CG_VARIANTS[n]; v++) {
            char format[PATH_BYTES];
            snprintf(format, sizeof format, "02dat\\vlk002_cg%02dsbn%%02d.png", n);
            AddPicture(c, &cgImages[n - 1][v], format, v);
        }
    AddPicture(c, &backButtonImage, BACK_BUTTON_PATH, 0);
    return c;
}

static int HoldsPicture(ImageHandle handle)
{
    return handle > 0;
}

// A repeated load (a display-mode switch) releases the picture a variable holds first; its pixels
// wait for the new load, which takes them back if the file's bytes have not changed.
static void ReleaseForReload(ImageHandle* target)
{
    if (HoldsPicture(*target))
        ReleaseImageKeepPixels(*target);
    *target = -1;
}

static void ReplacePicture(ImageHandle* target, const char* path)
{
    ReleaseForReload(target);
    *target = LoadImageFile(path, 0);
}

static void LoadBootGroup()
{
    ReplacePicture(&warningImage, "02dat\\warning.png");
    ReplacePicture(&logoImage, "02dat\\logo02.png");
}

// Sounds already loaded are kept (music playing across a mode switch goes on); the others load.
static int SoundsToLoad(const char* paths[SOUND_COUNT], int index[SOUND_COUNT])
{
    int missing = 0;
    for (int i = 0; i < SOUND_COUNT; i++)
        if (soundHandles[i] <= 0) {
            paths[missing] = SOUND_PATHS[i];
            index[missing] = i;
            missing += 1;
        }
    return missing;
}

static int prefetchedFiles;  // files of the main group read ahead during this boot screen

void PrefetchMainGroup(int bootFrame)
{
    const MainCatalogue* c = MainPictures();
    if (bootFrame == 0)
        prefetchedFiles = 0;
    const char* soundPaths[SOUND_COUNT];
    int soundIndex[SOUND_COUNT];
    const int sounds = SoundsToLoad(soundPaths, soundIndex);
    const int total = c->count + sounds;
    long long upTo = ((long long)bootFrame + 1) * PREFETCH_FILES_PER_FRAME;
    if (upTo > total)
        upTo = total;
    // The same files in the same order as the group load reads them.
    for (; prefetchedFiles < upTo; prefetchedFiles++) {
        if (prefetchedFiles < c->count)
            PrefetchImageFile(c->pathList[prefetchedFiles]);
        else
            PrefetchSoundFile(soundPaths[prefetchedFiles - c->count]);
    }
}

static void LoadMainGroup()
{
    const MainCatalogue* c = MainPictures();
    for (int i = 0; i < c->count; i++)
        ReleaseForReload(c->targets[i]);
    static ImageHandle loaded[MAIN_PICTURE_COUNT];
    for (int i = 0; i < c->count; i++)
        loaded[i] = -1;
    // The files the boot screen read ahead are not read again: only their decodes are waited for.
    // Any other file is read here, and its decode skipped when its bytes are those of a released
    // picture (a mode switch). Decoding runs on worker threads; the handles come in catalogue order.
    LoadPrefetchedImageFiles(c->pathList, c->count, loaded);
    for (int i = 0; i < c->count; i++)
        *c->targets[i] = loaded[i];

    const char* soundPaths[SOUND_COUNT];
    int soundIndex[SOUND_COUNT];
    SoundHandle loadedSounds[SOUND_COUNT];
    const int missing = SoundsToLoad(soundPaths, soundIndex);
    for (int k = 0; k < missing; k++)
        loadedSounds[k] = -1;
    if (missing > 0)
        LoadPrefetchedSoundFiles(soundPaths, missing, 3, loadedSounds);
    for (int k = 0; k < missing; k++)
        soundHandles[soundIndex[k]] = loadedSounds[k];
    ApplySoundVolumes();
    // Nothing decoded ahead or kept outlives the load; the memory goes back to the system.
    DiscardKeptDecodes();
    prefetchedFiles = c->count + SOUND_COUNT;
}

void LoadAssetGroup(int group)
{
    switch (group) {
    case ASSET_GROUP_BOOT:
        LoadBootGroup();
        break;
    case ASSET_GROUP_MAIN:
        LoadMainGroup();
        break;
    case ASSET_GROUP_SYSTEM_DATA:
        ReadSystemDataAtStartUp();
        break;
    default:
        break;
    }
}

void ApplySoundVolumes()
{
    for (int i = 0; i < SOUND_COUNT; i++) {
        // Wide arithmetic: a damaged setting must not overflow; the platform clamps to 0..255 anyway.
        long long volume = (long long)soundBaseVolumes[i] * bgmVolume / 100;
        if (volume < 0)
            volume = 0;
        if (volume > 255)
            volume = 255;
        // The settings' music switch silences the six tracks; the effect keeps its volume.
        if (i < SOUND_COUNT - 1 && bgmOn == 0)
            volume = 0;
        SetSoundVolume((int)volume, soundHandles[i]);
    }
}

void ResetAssetHandles()
{
    warningImage = logoImage = 0;
    effectImage = 0;
    titleBgImage = titleLogoImage = 0;
    memset(cgImages, 0, sizeof cgImages);
    memset(galleryThumbs, 0, sizeof galleryThumbs);
    memset(replayThumbs, 0, sizeof replayThumbs);
    memset(charImages, 0, sizeof charImages);
    memset(hubBgImages, 0, sizeof hubBgImages);
    memset(commandImages, 0, sizeof commandImages);
    memset(digitImages, 0, sizeof digitImages);
    gaugeFrameImage = gaugeBarImage = 0;
    memset(barButtonImages, 0, sizeof barButtonImages);
    closeButtonImage = closeButtonGlowImage = 0;
    memset(titleButtonImages, 0, sizeof titleButtonImages);
    backButtonImage = 0;
    memset(soundHandles, 0, sizeof soundHandles);
}
