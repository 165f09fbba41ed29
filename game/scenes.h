// One block per scene of the frame loop. Each block runs those of its enter, run and leave
// phases whose flags are set, in that order. The loop calls them in the order
// boot, title, reader, hub, system menu, settings, load, save, CG gallery, replay gallery, flag editor.
// A block returns 1 when the game must end at once (the title's quit, the system menu's quit), else 0.
#pragma once

int BootScene();
int TitleScene();
int ReaderScene();
int HubScene();
int SystemMenuScene();
int SettingsScene();
int LoadScene();
int SaveScene();
int CgGalleryScene();
int ReplayGalleryScene();
int FlagEditorScene();

// Resets of each screen's own state (called by ResetGameState).
void ResetTitleState();
void ResetReaderState();
void ResetHubState();
void ResetMenuScreensState();

// Layout tables, each set once after the platform starts, by the file of the screen that owns them.
void SetTitleLayout();      // titleButtonRects
void SetReaderLayout();     // messageWindowX, messageWindowY, speakerNameX, speakerNameY, textX, textY, linePitch, barButtonRects
void SetHubLayout();        // panelX, panelY, panelW, panelH
void SetMenuLayouts();      // galleryGrid, backButtonRect, replayListLayout, settingsRects, systemMenuRects, yesNoRects, slotListLayout
