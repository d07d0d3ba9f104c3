#include "platform/forms/UI.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

#include "platform/dpi/Dpi_win32.h"
#include "platform/Handle_win32.h"
#include "platform/text/Text.h"
#include "platform/forms/UI_win32.h"

namespace platform {

bool DispatchOne(MSG& msg) {
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (PreTranslateMessage(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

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

bool ProcessPendingEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!DispatchOne(msg)) return false;
  }
  return true;
}

bool WaitProcessingEvents(double seconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000.0 + 0.5);
  for (;;) {
    if (!ProcessPendingEvents()) return false;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return true;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

std::wstring TextResource(unsigned id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring{};
}

std::optional<FileVersion> ProgramVersion() {
  const HMODULE program = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (!found) return std::nullopt;
  const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(program, found)));
  // VS_VERSIONINFO: three WORDs and the key L"VS_VERSION_INFO", then the fixed part on a 32-bit boundary.
  constexpr size_t kFixedOffset = (3 * sizeof(WORD) + sizeof L"VS_VERSION_INFO" + 3) & ~size_t{3};
  VS_FIXEDFILEINFO fixed{};
  if (!block || SizeofResource(program, found) < kFixedOffset + sizeof fixed) return std::nullopt;
  std::memcpy(&fixed, block + kFixedOffset, sizeof fixed);
  if (fixed.dwSignature != 0xFEEF04BD) return std::nullopt;
  return FileVersion{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS), HIWORD(fixed.dwFileVersionLS),
                     LOWORD(fixed.dwFileVersionLS)};
}

namespace {
int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  *reinterpret_cast<bool*>(data) = true;
  return 0;
}
}  // namespace

bool FontInstalled(std::wstring_view face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  const WindowDC screen(nullptr);
  EnumFontFamiliesExW(screen.get(), &wanted, &NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::wstring MessageFontFace() { return MessageFontForDpi(USER_DEFAULT_SCREEN_DPI).lfFaceName; }

void OpenLink(std::wstring_view target) {
  ShellExecuteA(GetDesktopWindow(), "open", ToAnsi(target).c_str(), nullptr, "", SW_SHOW);
}

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring AppDirectory() {
  const std::wstring path = ProgramPath();
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool PreviousInstance() {
  struct Mark {
    UniqueKernelHandle mutex;
    bool taken = false;
    Mark() {
      std::wstring user(256, L'\0');
      DWORD size = static_cast<DWORD>(user.size());
      user.resize(GetUserNameW(user.data(), &size) ? size - 1 : 0);
      // Local\ is this session; the user name keeps other users' copies apart.
      const std::wstring name = L"Local\\Mirunoa-" + user;
      const HANDLE created = CreateMutexW(nullptr, FALSE, name.c_str());
      const DWORD error = GetLastError();
      mutex.reset(created);
      // Another copy holds the mark (already there), or made it with rights we lack (access denied).
      taken = mutex ? error == ERROR_ALREADY_EXISTS : error == ERROR_ACCESS_DENIED;
    }
  };
  static const Mark mark;
  return mark.taken;
}

}  // namespace platform
