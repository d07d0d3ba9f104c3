#include "platform/forms/MessageBox.h"

#include <windows.h>

#include <string>

namespace platform {

namespace {
// The title of the box that the running timer closes: a thread timer knows no window.
thread_local std::wstring t_closingTitle;

BOOL CALLBACK PressOkOfClosingBox(HWND window, LPARAM) {
  wchar_t className[8] = {}, title[64] = {};
  GetClassNameW(window, className, 8);
  GetWindowTextW(window, title, 64);
  if (std::wstring_view(className) != L"#32770" || title != t_closingTitle) return TRUE;
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

// The box of this thread with that title, pressed OK as by the user. Its dialog class is "#32770".
void CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), &PressOkOfClosingBox, 0);
}
}  // namespace

void ShowMessage(std::wstring_view text, std::wstring_view title, MessageIcon icon, MessageScope scope,
                 unsigned closeAfterMs) {
  constexpr UINT kIcons[] = {0, MB_ICONERROR, MB_ICONWARNING};
  UINT flags = MB_OK | kIcons[static_cast<int>(icon)];
  HWND owner = nullptr;
  if (scope == MessageScope::System) {
    flags |= MB_SYSTEMMODAL;
  } else {
    owner = GetActiveWindow();
    flags |= owner ? MB_APPLMODAL : MB_TASKMODAL;
  }
  const std::wstring text_z(text), title_z(title);
  UINT_PTR timer = 0;
  if (closeAfterMs != 0) {
    t_closingTitle = title_z;
    timer = SetTimer(nullptr, 0, closeAfterMs, CloseMessageBox);
  }
  MessageBoxW(owner, text_z.c_str(), title_z.c_str(), flags);
  if (timer != 0) KillTimer(nullptr, timer);
}

void Beep() { MessageBeep(MB_OK); }

}  // namespace platform
