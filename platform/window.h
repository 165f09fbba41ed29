// Window, screen mode, frame pacing and the life of the platform.
// Every call returns 0 on success and -1 on failure unless it says otherwise.
#pragma once

enum { BackBuffer = -2 };

int SetWindowCaption(const char* sjisCaption);  // caption of the main window, Shift-JIS; shown correctly (converted to UTF-8)
int SetRunWhileInactive(int on);                // 1: the loop keeps running while the window is inactive
int SetLogFileEnabled(int on);                  // 0: WriteLogText writes nothing
int SetTextureSplitting(int on);                // accepted and recorded; every picture is one texture
int SetScreenMode(int width, int height, int bits, int hz);  // records the logical screen; the game always passes 800 x 600
int ChangeWindowMode(int windowed);             // before InitLibrary records the choice; after it switches; no-op when unchanged
int InitLibrary();                              // opens the window, drawing, text, sound, input; resets the archive module; -1 on failure
int SetDrawTarget(int target);                  // BackBuffer: drawing goes to the buffer that PresentFrame shows
int SetMouseCursorVisible(int visible);         // system cursor over the game window
int SetDefaultFontSize(int size);               // the game passes 20: monospaced gothic, full width 20 px, half width 10 px
int PresentFrame();                             // shows the back buffer and holds the frame to 1/60 s whatever the display does
int PumpWindowMessages();                       // processes window events; non-zero once the window has been closed
int EndLibrary();                               // shuts down graphics, sound, input and file access (open archives too)
