#pragma once
// The placement rules applied to the program's forms (Windows only).
#include "platform/forms/Placement.h"
#include "platform/forms/Forms.h"

namespace platform {

// Pulls `form` back when its right or bottom edge lies beyond the screen (its Paint, the main window's MouseUp).
void KeepOnScreen(Form& form);
// Moves a dialog to its opening position beside `owner` (the dialogs' Load).
void MoveToDialogPosition(Form& dialog, const Form& owner);

}  // namespace platform
