// Mouse and keyboard state, kept by the layer from window events (held state, no events, no repeat).
#pragma once

enum { MouseLeft = 1, MouseRight = 2, MouseMiddle = 4 };

// DirectInput scan codes, which the game uses as key names.
enum {
    DIK_ESCAPE = 0x01, DIK_Q = 0x10, DIK_I = 0x17, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D,
    DIK_SPACE = 0x39, DIK_RCONTROL = 0x9D
};

int GetMousePosition(int* x, int* y);  // cursor in 800 x 600 screen coordinates (window scale and bars removed); may lie outside
int GetMouseButtons();                 // bit mask of the buttons held at the moment of the call; a press off the screen (bars, outside) never shows
int IsKeyDown(int dikCode);            // 1 while the key is held, else 0
