// The hub's own state and layout, shared with the message window (its close button pulses
// with the glow clock of the last panel drawn) and with the flag editor.
#pragma once

enum { HUB_PANEL_COUNT = 10, GLOW_TIMER_COUNT = 20 };
enum { HUB_COMMAND_PANELS = 9, HOVER_PANEL_FIRST = 1, HOVER_PANEL_LAST = 10 };
enum { MAX_LEVEL = 5, GAUGE_FILL_FRAMES = 20, LEVEL_UP_FRAMES = 20 };

// The gauge values whose upward crossing gives levels 1 to 5.
extern const int LEVEL_THRESHOLDS[MAX_LEVEL];

// Panel layout, indexed by panel number 1..10 ([0] unused); set once by SetHubLayout.
extern int panelX[HUB_PANEL_COUNT + 1], panelY[HUB_PANEL_COUNT + 1];
extern int panelW[HUB_PANEL_COUNT + 1], panelH[HUB_PANEL_COUNT + 1];

extern int levelUpFade;                  // level-up effect countdown, 20 down to 0
extern int glowTimer[GLOW_TIMER_COUNT];  // [k]: pulse clock of panel k in degrees
extern int prevHoverId;                  // hoverId at the end of the previous hub frame
extern int commandUnlocked[HUB_PANEL_COUNT];  // [k]: command k (1..9) is open
extern int panelIndex;                   // the panel being drawn; 10 after the panels (also the rest pick)

// The least gauge of a level: 0 for level 0, else the threshold that gives it.
int LeastGaugeOfLevel(int lv);

// Hub commands (hub_commands.cpp).
void SetCommandUnlocks();            // commandUnlocked from level
int CommandScenario(int command);    // the scenario a command starts at the current level (command 10 may draw a rest pick)
void HubClickStep();                 // a press on a panel or a bar button
void HubKeyChord();                  // Q with I held: the flag editor
void StopHubMusicOnLeave();          // leave phase: the music stops unless a rest scenario follows
