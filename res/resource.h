#pragma once
// Numbers of the program's resources.
#define IDI_MIRUNOA 1
#define IDS_FATAL_TITLE 114  // "「ミルノア」", title of the engine's fatal message and of other critical messages
