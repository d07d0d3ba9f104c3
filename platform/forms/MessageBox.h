#pragma once
// Message boxes and the beep.
#include <string_view>

namespace platform {

enum class MessageIcon { None, Error, Warning };
// Program: modal to the program's active window. System: system-modal, stays above every window.
enum class MessageScope { Program, System };

// Shows a modal box with an OK button and returns when the user has closed it, or, with `closeAfterMs`, when
// that time has passed without an answer (a box that nobody may be there to answer). Window events of the program
// go on being processed while it is open.
void ShowMessage(std::wstring_view text, std::wstring_view title, MessageIcon icon,
                 MessageScope scope = MessageScope::Program, unsigned closeAfterMs = 0);
void Beep();

}  // namespace platform
