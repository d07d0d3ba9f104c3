#pragma once
// The few user-interface services that the logic needs from Windows: message boxes, the beep, processing the
// program's pending window events, the program's own resources and folder, fonts, opening a link.
#include <optional>
#include <string>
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

// Handles every pending window event of this thread. Returns false once a quit request was seen; the
// request is posted again so that the program's own loop ends too.
bool ProcessPendingEvents();
// Keeps handling window events until `seconds` have passed, so the program answers at once throughout.
// Returns false (early) when a quit request was seen, which is posted again.
bool WaitProcessingEvents(double seconds);

// Text resource `id` of the program (114 is "「ミルノア」"); empty when it is missing.
std::wstring TextResource(unsigned id);
// The file version of the program's own version resource; nothing when it has none.
struct FileVersion {
  int major = 0, minor = 0, build = 0, revision = 0;
};
std::optional<FileVersion> ProgramVersion();
// Whether a font of the face `face` is installed.
bool FontInstalled(std::wstring_view face);
// The face of the system's message font, the font of the program's windows.
std::wstring MessageFontFace();
// Opens a web or "mailto:" address with the program the system has for it.
void OpenLink(std::wstring_view target);
// The program's executable, its full path; empty when the system cannot tell.
std::wstring ProgramPath();
// The folder that holds the program's executable, without a trailing backslash.
std::wstring AppDirectory();
// True when another copy of the program is already running for this user in this session. The first call
// takes the mark that later copies see; it is held until the process ends.
bool PreviousInstance();

}  // namespace platform
