#pragma once
// A fresh folder of its own for each settings test, where the store looks for "config.ini" and "kavren.ini".
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "tests/wine/working_copies.h"

// A byte string literal with its NULs, all of it.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

class SettingsFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = std::wstring(temp) + L"mirunoa-settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount64());
    ASSERT_TRUE(std::filesystem::create_directories(folder_));
    SetSettingsFolder(folder_);
    AppSettings = {};
  }
  void TearDown() override {
    SetSettingsFolder(L"");
    AppSettings = {};
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::wstring PathOf(const std::wstring& name) const { return folder_ + L"\\" + name; }
  void WriteBytes(const std::wstring& name, const std::string& bytes) const {
    std::ofstream(std::filesystem::path(PathOf(name)), std::ios::binary) << bytes;
  }
  std::optional<std::string> ReadBytes(const std::wstring& name) const {
    std::ifstream in(std::filesystem::path(PathOf(name)), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool IsFile(const std::wstring& name) const { return std::filesystem::is_regular_file(PathOf(name)); }
  std::vector<std::wstring> WorkingCopies() const { return WorkingCopiesIn(folder_); }

  std::wstring folder_;
};
