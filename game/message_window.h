// The message window across the bottom of the screen and its command bar; drawn by the
// reader and by the hub.
#pragma once

enum {
    HOVER_BAR_LOAD = 22, HOVER_BAR_SKIP = 23, HOVER_BAR_AUTO = 24, HOVER_BAR_MENU = 25,
    HOVER_BAR_SETTINGS = 26, HOVER_BAR_SPARE = 27, BAR_RECT_COUNT = 8, BAR_PICTURE_BUTTONS = 6
};

// Layout, set once by SetReaderLayout.
extern int messageWindowX, messageWindowY;
extern int speakerNameX, speakerNameY;
extern int textX, textY, linePitch;
extern int barButtonRects[BAR_RECT_COUNT][4];  // x, y, w, h; bar id = HOVER_BAR_SAVE + index

// Panel, strips, the six bar buttons with the hovered one framed, the close button and its glow
// (the hub's glowTimer[panelIndex]; the reader never advances it, so there it stands still).
// Leaves brightness (255, 255, 255) and no blending.
void DrawMessageWindow();
// hoverId := HOVER_NONE, then the eight bar rectangles in order (strict bounds).
void BarHoverTest();
// The reader's action for a bar id (21..28).
void ReaderBarAction(int barId);
// Records the scene to return to: sceneArgs[1] during a replay, else sceneArgs[0].
void RecordReaderReturnScene();
// Return scene, screen capture, leave for the system menu (bar button and right click).
void OpenSystemMenuFromReader();
