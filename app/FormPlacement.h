#pragma once
// The placement rules applied to the program's forms (Windows only).
#include "app/Placement.h"
#include "platform/Forms.h"

// Pulls `form` back when its right or bottom edge lies beyond the screen (its Paint, the main window's MouseUp).
void KeepOnScreen(platform::Form& form);
// Moves a dialog to its opening position beside `owner` (the dialogs' Load).
void MoveToDialogPosition(platform::Form& dialog, const platform::Form& owner);
