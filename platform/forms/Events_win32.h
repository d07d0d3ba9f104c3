#pragma once
// The one road of a message from the thread's queue, shared by every loop of the program: the forms' loops and
// the event processing of a sign-in run (Windows only).
#include <windows.h>

namespace platform {

// Hands `msg` on: a quit request is posted again so that the outer loops end too (false); any other message
// goes to PreTranslateMessage, then, unless that handled it, to its window.
bool DispatchOne(MSG& msg);

// The forms' look at a message before its window gets it: key preview, then the dialog keys (Tab, Enter, Esc,
// mnemonics) of the form the message is for. True when the message needs nothing more.
bool PreTranslateMessage(MSG& msg);

}  // namespace platform
