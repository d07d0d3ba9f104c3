#pragma once
// What the start-up benchmark's two yardstick programs share: a top-level window of a class of its own, and the
// message loop that runs until WM_DESTROY posts the quit.
#include <windows.h>

inline HWND CreateYardstickWindow(HINSTANCE instance, const wchar_t* name, DWORD style, WNDPROC windowProc) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, name, name, style, CW_USEDEFAULT, CW_USEDEFAULT, 189, 200, nullptr, nullptr, instance,
                         nullptr);
}

inline int RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
