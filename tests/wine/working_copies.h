#pragma once
// What saves leave beside "config.ini": its working copies, "config.ini.<name>.tmp" (and the one fixed name
// "config.ini.tmp" that earlier versions used).
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::wstring> WorkingCopiesIn(const std::wstring& folder) {
  std::vector<std::wstring> copies;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.starts_with(L"config.ini.") && name.ends_with(L".tmp")) copies.push_back(name);
  }
  return copies;
}
