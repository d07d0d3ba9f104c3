#pragma once
// The steps of the start-up, timed for the start-up benchmark. With MIRUNOA_STARTUP_TIMES naming a file, each
// step's name and its time since the process was created are added to that file when the process ends; without
// it, as users run the program, a step costs one look at the environment, once.
void StartupStep(const char* name);
