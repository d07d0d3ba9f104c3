#include "platform/dpi/Dpi_win32.h"

#include "platform/Handle_win32.h"
#include "platform/SystemFunction_win32.h"

namespace platform {

namespace {

// Looked up at run time: older systems lack them, and the program must start there too.
struct DpiFunctions {
  UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
  BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, PVOID, UINT, UINT) = nullptr;
  BOOL(WINAPI* adjustWindowRectExForDpi)(LPRECT, DWORD, BOOL, DWORD, UINT) = nullptr;
  int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;
  BOOL(WINAPI* setDialogDpiChangeBehavior)(HWND, int, int) = nullptr;

  explicit DpiFunctions(HMODULE user32) {
    LoadFunction(user32, "GetDpiForWindow", getDpiForWindow);
    LoadFunction(user32, "SystemParametersInfoForDpi", systemParametersInfoForDpi);
    LoadFunction(user32, "AdjustWindowRectExForDpi", adjustWindowRectExForDpi);
    LoadFunction(user32, "GetSystemMetricsForDpi", getSystemMetricsForDpi);
    LoadFunction(user32, "SetDialogDpiChangeBehavior", setDialogDpiChangeBehavior);
  }
};

DpiFunctions& Dpi() {
  static DpiFunctions functions(GetModuleHandleW(L"user32.dll"));
  return functions;
}

unsigned SessionDpi() {
  const WindowDC screen(nullptr);
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

}  // namespace

unsigned WindowDpi(HWND window) {
  if (Dpi().getDpiForWindow) {
    if (const UINT dpi = Dpi().getDpiForWindow(window)) return dpi;
  }
  return SessionDpi();
}

int MetricForDpi(int index, unsigned dpi) {
  if (Dpi().getSystemMetricsForDpi) return Dpi().getSystemMetricsForDpi(index, dpi);
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SessionDpi()));
}

LOGFONTW MessageFontForDpi(unsigned dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (Dpi().systemParametersInfoForDpi &&
      Dpi().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    return metrics.lfMessageFont;
  }
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                          static_cast<int>(SessionDpi()));
  return metrics.lfMessageFont;
}

RECT FrameForDpi(RECT client, DWORD style, bool menu, DWORD exStyle, unsigned dpi) {
  if (Dpi().adjustWindowRectExForDpi) {
    Dpi().adjustWindowRectExForDpi(&client, style, menu, exStyle, dpi);
  } else {
    AdjustWindowRectEx(&client, style, menu, exStyle);
  }
  return client;
}

void LookUpDpiFunctionsIn(HMODULE module) { Dpi() = DpiFunctions(module); }

void DisableDialogDpiScaling(HWND dialog) {
  if (!Dpi().setDialogDpiChangeBehavior) return;
  constexpr int kDisableAll = 1;
  Dpi().setDialogDpiChangeBehavior(dialog, kDisableAll, kDisableAll);
}

}  // namespace platform
