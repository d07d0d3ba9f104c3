#pragma once
// A folder that refuses every write, even to root (as whom the tests run, and for whom read-only attributes and
// modes mean nothing): a read-only bind mount of the folder on itself, made from the Unix side, while the object
// lives. Where mounting is not allowed, Reason() says why, for the test to skip with it.
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/Handle_win32.h"
#include "tests/wine/unix_shell.h"

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::wstring& folder) : folder_(folder) {
    unix_ = unix_shell::UnixPath(folder);
    if (unix_.empty()) {
      reason_ = "the folder has no Unix path";
      return;
    }
    const std::wstring quoted = L"'" + unix_ + L"'";
    if (!unix_shell::Run(L"mount --bind " + quoted + L" " + quoted + L" && mount -o remount,ro,bind " + quoted) ||
        !WaitForWritable(false)) {
      reason_ = "mounting is not allowed here (mount --bind, then remount,ro,bind)";
      Unmount();
      return;
    }
    mounted_ = true;
  }
  ~ReadOnlyFolder() {
    if (mounted_) Unmount();
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Ok() const { return mounted_; }
  const std::string& Reason() const { return reason_; }

 private:
  // Wine runs a Unix program without a process handle to wait on, so the mount shows only in its effect.
  bool Writable() const {
    const std::wstring probe = folder_ + L"\\write-probe";
    const platform::UniqueFile file(
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return static_cast<bool>(file);
  }
  bool WaitForWritable(bool writable) const {
    for (const ULONGLONG deadline = GetTickCount64() + 10000; GetTickCount64() < deadline; Sleep(50)) {
      if (Writable() == writable) return true;
    }
    return false;
  }
  void Unmount() {
    // Lazily when a process still has a file open there.
    unix_shell::Run(L"umount '" + unix_ + L"' || umount -l '" + unix_ + L"'");
    WaitForWritable(true);
  }

  std::wstring folder_;
  std::wstring unix_;
  std::string reason_;
  bool mounted_ = false;
};
