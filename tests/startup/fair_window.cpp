// The least that the program's start-up needs, as a yardstick: a window with a few controls under the
// common-controls-6 manifest (the program's own), and a notification-area icon added before the window shows.
// What it costs above the minimal window is Wine's (comctl32 v6, shell32), not the program's.
#include <windows.h>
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
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"FairWindow";
  RegisterClassW(&windowClass);
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"fair", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                      CW_USEDEFAULT, CW_USEDEFAULT, 189, 200, nullptr, nullptr, instance, nullptr);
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
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
