#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Handle_win32.h"

namespace {

// A file opened without sharing can be opened again only once its handle is closed.
bool IsClosed(const std::wstring& path) {
  return static_cast<bool>(platform::UniqueFile(
      CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr)));
}

platform::UniqueFile OpenAlone(const std::wstring& path) {
  return platform::UniqueFile(
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
}

TEST(UniqueHandle, ClosesExactlyTheHandleItOwns) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring a = std::wstring(temp) + L"mirunoa-handle-a", b = std::wstring(temp) + L"mirunoa-handle-b";
  {
    platform::UniqueFile first = OpenAlone(a);
    ASSERT_TRUE(first);
    platform::UniqueFile moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_TRUE(moved);
    platform::UniqueFile other = OpenAlone(b);
    other = std::move(moved);  // closes b, takes a
    EXPECT_TRUE(IsClosed(b));
    EXPECT_FALSE(IsClosed(a));
  }
  EXPECT_TRUE(IsClosed(a));
  // A failed open holds nothing and closes nothing.
  const platform::UniqueFile missing(
      CreateFileW((a + L"\\missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing);
  platform::UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event);
  const HANDLE raw = event.get();
  *event.put() = nullptr;
  EXPECT_FALSE(event);
  EXPECT_EQ(WaitForSingleObject(raw, 0), WAIT_FAILED);  // closed by put()
}

// The device context goes back to the window it came from, and the object it held before is selected again.
TEST(UniqueHandle, DeviceContextsAndSelectionsAreGivenBack) {
  const platform::UniqueWindow window(
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(window);
  const platform::UniqueFont font(
      CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Gothic"));
  HDC raw = nullptr;
  HGDIOBJ before = nullptr;
  {
    const platform::WindowDC dc(window.get());
    raw = dc.get();
    ASSERT_TRUE(raw);
    EXPECT_EQ(WindowFromDC(raw), window.get());
    before = GetCurrentObject(raw, OBJ_FONT);
    {
      const platform::SelectedObject selected(raw, font.get());
      EXPECT_EQ(GetCurrentObject(raw, OBJ_FONT), font.get());
    }
    EXPECT_EQ(GetCurrentObject(raw, OBJ_FONT), before);
  }
  EXPECT_EQ(WindowFromDC(raw), nullptr);  // released
}

}  // namespace
