// The smallest window program: one window with a caption, shown, closed by WM_CLOSE. The plain yardstick of the
// start-up benchmark.
#include "tests/startup/yardstick.h"

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  ShowWindow(CreateYardstickWindow(instance, L"MinimalWindow", WS_OVERLAPPEDWINDOW, WindowProc), show);
  return RunMessageLoop();
}
