// Whether a Shift-JIS byte pair is a character of JIS X 0208 (the set the game's font and
// text drawing are made for): no NEC or IBM extensions, no user-defined area.
#pragma once

// Assigned cells of the non-kanji rows 1 to 8, as ranges of cells per row.
struct JisCellRange { int row, first, last; };
static const JisCellRange JIS_NONKANJI_CELLS[] = {
    {1, 1, 94},
    {2, 1, 14}, {2, 26, 33}, {2, 42, 48}, {2, 60, 74}, {2, 82, 89}, {2, 94, 94},
    {3, 16, 25}, {3, 33, 58}, {3, 65, 90},
    {4, 1, 83},
    {5, 1, 86},
    {6, 1, 24}, {6, 33, 56},
    {7, 1, 33}, {7, 49, 81},
    {8, 1, 32},
};

inline bool IsJisX0208ShiftJis(unsigned char lead, unsigned char trail) {
    int pair;
    if (lead >= 0x81 && lead <= 0x9F) pair = lead - 0x81;
    else if (lead >= 0xE0 && lead <= 0xEF) pair = lead - 0xC1;
    else return false;
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
    int row, cell;
    if (trail >= 0x9F) {
        row = pair * 2 + 2;
        cell = trail - 0x9E;
    } else {
        row = pair * 2 + 1;
        cell = trail - 0x3F - (trail >= 0x80 ? 1 : 0);
    }
    if (row <= 8) {
        for (const JisCellRange& r : JIS_NONKANJI_CELLS)
            if (r.row == row && cell >= r.first && cell <= r.last) return true;
        return false;
    }
    if (row >= 16 && row <= 46) return true;
    if (row == 47) return cell <= 51;
    if (row >= 48 && row <= 83) return true;
    if (row == 84) return cell <= 6;
    return false;
}
