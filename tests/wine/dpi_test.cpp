// The DPI functions as a system without the per-monitor ones of Windows 10 1607 (Windows 7, 8.1) answers them:
// the session's one DPI, and the system's sizes scaled from it.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/dpi/Dpi_win32.h"

namespace {

class DpiWithoutPerMonitorFunctions : public testing::Test {
 protected:
  void SetUp() override { platform::LookUpDpiFunctionsIn(nullptr); }
  void TearDown() override { platform::LookUpDpiFunctionsIn(GetModuleHandleW(L"user32.dll")); }

  static int SessionDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
  }
};

TEST_F(DpiWithoutPerMonitorFunctions, EveryWindowHasTheSessionDpiAndSizesScaleFromIt) {
  const int session = SessionDpi();
  ASSERT_GT(session, 0);
  EXPECT_EQ(platform::WindowDpi(GetDesktopWindow()), static_cast<unsigned>(session));
  const unsigned doubled = 2 * static_cast<unsigned>(session);
  for (const int index : {SM_CXVSCROLL, SM_CYCAPTION, SM_CXSMICON}) {
    EXPECT_EQ(platform::MetricForDpi(index, doubled), 2 * GetSystemMetrics(index)) << index;
    EXPECT_EQ(platform::MetricForDpi(index, static_cast<unsigned>(session)), GetSystemMetrics(index)) << index;
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const LOGFONTW font = platform::MessageFontForDpi(doubled);
  EXPECT_EQ(font.lfHeight, 2 * metrics.lfMessageFont.lfHeight);
  EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName);

  const RECT client{0, 0, 300, 200};
  RECT expected = client;
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(AdjustWindowRectEx(&expected, kStyle, TRUE, 0));
  const RECT frame = platform::FrameForDpi(client, kStyle, true, 0, doubled);
  EXPECT_TRUE(EqualRect(&frame, &expected));
}

}  // namespace
