#include <gtest/gtest.h>

#include <filesystem>

#include "platform/handle_win32.h"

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

}  // namespace
