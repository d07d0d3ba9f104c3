#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SystemFunction_win32.h"

namespace {

struct LoadCall {
  std::wstring name;
  DWORD flags;
};
std::vector<LoadCall> loadCalls;

// Windows 7 without update KB2533623: the flag that keeps a load to the system folder is refused as a bad
// parameter; every other load goes through.
HMODULE WINAPI LoadAsWindows7Ships(LPCWSTR name, HANDLE reserved, DWORD flags) {
  loadCalls.push_back({name, flags});
  if (flags & LOAD_LIBRARY_SEARCH_SYSTEM32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryExW(name, reserved, flags);
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return folder;
}

std::wstring FileOf(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// ole32 is what the Startup entry loads; it comes from the system folder whether the system has the flag or not.
TEST(LoadSystemLibrary, LoadsFromTheSystemFolderWithOrWithoutTheSearchFlag) {
  const std::wstring ole32 = SystemFolder() + L"\\ole32.dll";
  const HMODULE withFlag = platform::LoadSystemLibrary(L"ole32.dll");
  ASSERT_NE(withFlag, nullptr);
  EXPECT_TRUE(SamePath(FileOf(withFlag), ole32)) << FileOf(withFlag);

  loadCalls.clear();
  const HMODULE without = platform::LoadSystemLibrary(L"ole32.dll", LoadAsWindows7Ships);
  EXPECT_EQ(without, withFlag);
  ASSERT_EQ(loadCalls.size(), 2u);
  EXPECT_EQ(loadCalls[0].name, L"ole32.dll");
  EXPECT_EQ(loadCalls[0].flags, DWORD{LOAD_LIBRARY_SEARCH_SYSTEM32});
  // Never the bare name, which the folders before the system folder could answer.
  EXPECT_TRUE(SamePath(loadCalls[1].name, ole32)) << loadCalls[1].name;
  EXPECT_EQ(loadCalls[1].flags, DWORD{LOAD_WITH_ALTERED_SEARCH_PATH});
  FreeLibrary(withFlag);
  FreeLibrary(without);
}

TEST(LoadSystemLibrary, ADllTheSystemFolderLacksIsNull) {
  for (const platform::LibraryLoader load : {platform::LibraryLoader{LoadLibraryExW}, LoadAsWindows7Ships}) {
    loadCalls.clear();
    EXPECT_EQ(platform::LoadSystemLibrary(L"mirunoa-no-such.dll", load), nullptr);
  }
  EXPECT_EQ(loadCalls.size(), 2u);  // the fallback was tried too
}

}  // namespace
