#pragma once
// The user's Startup folder moved, for a test's life, to a fresh folder of the test through the registry's
// "User Shell Folders" (which the system reads for FOLDERID_Startup), so that no test touches the prefix's own
// Startup folder; and the shortcuts in it read and written through IShellLinkW, as Windows reads them.
#include <gtest/gtest.h>
#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/Handle_win32.h"
#include "tests/wine/standin_process.h"

namespace startup_test {

inline constexpr wchar_t kShortcutName[] = L"ミルノア.lnk";

class StartupFolder {
 public:
  // A folder, or a file standing where the folder should be (no shortcut can be written into it).
  enum class Kind { Folder, FileInItsPlace };
  explicit StartupFolder(Kind kind = Kind::Folder) {
    path_ = standin_test::FreshTempPath(L"startup");
    std::error_code error;
    const bool made = kind == Kind::Folder ? std::filesystem::create_directories(path_, error)
                                           : static_cast<bool>(std::ofstream(std::filesystem::path(path_)) << "x");
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key_.put(),
                        nullptr) != ERROR_SUCCESS) {
      return;
    }
    DWORD size = 0;
    if (RegQueryValueExW(key_.get(), kValue, nullptr, &oldType_, nullptr, &size) == ERROR_SUCCESS) {
      old_.emplace(size, 0);
      RegQueryValueExW(key_.get(), kValue, nullptr, &oldType_, old_->data(), &size);
    }
    ok_ = made && Set(REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path_.c_str()),
                      static_cast<DWORD>((path_.size() + 1) * sizeof(wchar_t)));
  }
  ~StartupFolder() {
    if (key_) {
      if (old_) {
        Set(oldType_, old_->data(), static_cast<DWORD>(old_->size()));
      } else {
        RegDeleteValueW(key_.get(), kValue);
      }
    }
    standin_test::RemoveFolder(path_);
    std::error_code error;
    std::filesystem::remove(path_, error);
  }
  StartupFolder(const StartupFolder&) = delete;
  StartupFolder& operator=(const StartupFolder&) = delete;

  bool Ok() const { return ok_; }
  const std::wstring& Path() const { return path_; }
  std::wstring ShortcutPath() const { return path_ + L"\\" + kShortcutName; }
  bool HasShortcut() const { return GetFileAttributesW(ShortcutPath().c_str()) != INVALID_FILE_ATTRIBUTES; }
  // Every name the folder holds.
  size_t Entries() const {
    std::error_code error;
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(path_, error); !error && it != std::filesystem::end(it);
         it.increment(error)) {
      ++count;
    }
    return count;
  }

 private:
  static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  static constexpr wchar_t kValue[] = L"Startup";
  bool Set(DWORD type, const BYTE* data, DWORD size) const {
    return RegSetValueExW(key_.get(), kValue, 0, type, data, size) == ERROR_SUCCESS;
  }

  std::wstring path_;
  platform::UniqueKey key_;
  DWORD oldType_ = REG_NONE;
  std::optional<std::vector<BYTE>> old_;
  bool ok_ = false;
};

// COM on the test's thread while it lives.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

// A new shell link with its file side; both null when COM could not make one.
struct ShellLink {
  ShellLink() {
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
      link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    }
  }
  ~ShellLink() {
    if (file) file->Release();
    if (link) link->Release();
  }
  ShellLink(const ShellLink&) = delete;
  ShellLink& operator=(const ShellLink&) = delete;

  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
};

struct Shortcut {
  std::wstring target, arguments, workingFolder, iconFile;
  int iconIndex = -1;
};

// The shortcut at `path` as Windows reads it; nothing when it cannot be read.
inline std::optional<Shortcut> ReadShortcut(const std::wstring& path) {
  const ComScope com;
  const ShellLink shortcut;
  if (!shortcut.file || FAILED(shortcut.file->Load(path.c_str(), STGM_READ))) return std::nullopt;
  wchar_t target[MAX_PATH] = {}, arguments[1024] = {}, folder[MAX_PATH] = {}, icon[MAX_PATH] = {};
  Shortcut read;
  shortcut.link->GetPath(target, MAX_PATH, nullptr, 0);
  shortcut.link->GetArguments(arguments, 1024);
  shortcut.link->GetWorkingDirectory(folder, MAX_PATH);
  shortcut.link->GetIconLocation(icon, MAX_PATH, &read.iconIndex);
  read.target = target;
  read.arguments = arguments;
  read.workingFolder = folder;
  read.iconFile = icon;
  return read;
}

// A shortcut to `target` written at `path`, as another program (an older copy) would leave it.
inline bool WriteShortcut(const std::wstring& path, const std::wstring& target) {
  const ComScope com;
  const ShellLink shortcut;
  return shortcut.file && SUCCEEDED(shortcut.link->SetPath(target.c_str())) &&
         SUCCEEDED(shortcut.file->Save(path.c_str(), TRUE));
}

inline bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace startup_test
