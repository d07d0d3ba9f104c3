// The least that the program's start-up needs, as a yardstick: a window with a few controls under the
// common-controls-6 manifest (the program's own), and a notification-area icon added before the window shows.
// What it costs above the minimal window is Wine's (comctl32 v6, shell32), not the program's.

// First: it brings windows.h, which the other two need.
#include "tests/startup/yardstick.h"

#include <commctrl.h>
#include <shellapi.h>

#include <initializer_list>

namespace {

constexpr UINT kTrayIconMessage = WM_APP + 1;

HWND Child(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y, int width,
           int height) {
  return CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent, nullptr,
                         nullptr, nullptr);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 1;
    Shell_NotifyIconW(NIM_DELETE, &icon);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
  const HWND window = CreateYardstickWindow(instance, L"FairWindow", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                            WindowProc);
  Child(window, WC_BUTTONW, L"frame", BS_GROUPBOX, 8, 8, 169, 129);
  for (const int y : {24, 56}) {
    const HWND list = Child(window, WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL, 16, y, 137, 120);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"entry"));
    SendMessageW(list, CB_SETCURSEL, 0, 0);
  }
  Child(window, WC_BUTTONW, L"option", BS_PUSHBUTTON, 16, 88, 137, 25);
  Child(window, WC_STATICW, L"", SS_LEFT, 8, 144, 73, 17);
  Child(window, WC_BUTTONW, L"connect", BS_DEFPUSHBUTTON, 8, 168, 81, 25);
  Child(window, WC_BUTTONW, L"cancel", BS_PUSHBUTTON, 96, 168, 81, 25);

  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window;
  icon.uID = 1;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = kTrayIconMessage;
  icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  lstrcpynW(icon.szTip, L"fair", ARRAYSIZE(icon.szTip));
  Shell_NotifyIconW(NIM_ADD, &icon);

  ShowWindow(window, show);
  return RunMessageLoop();
}
