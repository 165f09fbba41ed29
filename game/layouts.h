// Layout tables of the title and the menu screens, set once after the platform starts
// (SetTitleLayout, SetMenuLayouts). Rectangles are (x, y, w, h).
#pragma once

enum { TITLE_ITEM_COUNT = 7 };
enum { SETTINGS_RECT_COUNT = 17 };

extern int titleButtonRects[TITLE_ITEM_COUNT][4];
extern const int TITLE_UNDERLINE_WIDTHS[TITLE_ITEM_COUNT];  // width of each item's lettering

extern int galleryGrid[6];          // origin x, y, cell width, cell height, column gap, row gap
extern int replayListLayout[6];     // origin x, y, entry width, entry height, column gap, row gap
extern int settingsRects[SETTINGS_RECT_COUNT][4];
extern int systemMenuRects[3][4];
extern int yesNoRects[2][4];        // "はい", "いいえ"
extern int slotListLayout[7];       // row x, first row y, row width, row height, row gap, dialog text x, y

extern int cgVariant;               // the variant shown in the CG gallery's viewer
