// The whole life of the program: start-up, the frame loop and the end.
#pragma once

int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
void EnterWindowedMode();
void EnterFullScreenMode();
