// The story reader's pieces shared between its files (reader, pictures and music, scenario end).
#pragma once

enum { DISPLAY_LINES = 5, MESSAGE_SPEED_MAX = 5 };
enum { SLIDE_IN_FRAMES = 50, CHARACTER_X = 100, SLIDE_STEP = 8 };
enum { SOUND_M01 = 0, SOUND_M02 = 1, SOUND_M03 = 2, SOUND_M04 = 3, SOUND_M05 = 4, SOUND_M06 = 5, SOUND_SE01 = 6 };

// Page 0, line 0 and every page-read mark and line-done flag cleared (a fresh reading).
void ResetReader();
// The advance step: turns a complete page (marking it read and playing the page cue when asked)
// and ends the scenario once the position has run past its last page.
void AdvanceStep(int markRead, int playCue);

// Pictures and music.
void PlayEntryMusic();          // enter phase, by currentScenario
void DrawReaderPictures();      // event picture, character layer and page cues of this frame
void PlayAdvanceCue();          // click and auto turns: se01 on the turn onto page 4 of scenario 1
void StopMusicOnLeave();        // leave phase
// CG (1..12) and variant (0..14) of the event picture for a scenario and page; 0 when none is shown.
int EventPictureFor(int scenario, int page, int* cg, int* variant);
// Character picture of the prologues for a page: 1 with charIndex/variant (0-based) filled, 0 when none.
int CharacterPictureFor(int scenario, int page, int* charIndex, int* variant);

// Scenario end: chooses and starts the next scene (called with the position already at page 0, line 0).
void EndScenario();
// What the end of scenarios 4..9 records; 0 for the others.
int EventEndGain(int scenario);
int EventEndCg(int scenario);
