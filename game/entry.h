// The whole life of the program: start-up, the frame loop and the end.
#pragma once

int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
int StartGame();  // start-up up to the boot scene's first frame; -1 when the platform does not start
int RunFrame();  // one pass of the frame loop: input, the scene blocks, present; 1 when a scene ended the game
void EnterWindowedMode();
void EnterFullScreenMode();
