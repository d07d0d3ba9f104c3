#pragma once
// The owners of kernel, file and registry handles and of device contexts (Windows only); the owner template
// and the user-interface handles' owners are in Handle.h.
#include <windows.h>

#include "platform/Handle.h"

namespace platform {

struct KernelHandleTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type handle) noexcept { CloseHandle(handle); }
};

struct FileHandleTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type handle) noexcept { CloseHandle(handle); }
};

struct FindHandleTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type handle) noexcept { FindClose(handle); }
};

// Only keys the program opened or created; the predefined roots are never closed.
struct RegistryKeyTraits {
  using Type = HKEY;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type key) noexcept { RegCloseKey(key); }
};

using UniqueKernelHandle = UniqueOwner<KernelHandleTraits>;  // process, thread, token, event
using UniqueFile = UniqueOwner<FileHandleTraits>;            // CreateFile
using UniqueKey = UniqueOwner<RegistryKeyTraits>;
using UniqueFind = UniqueOwner<FindHandleTraits>;  // FindFirstFile

// The device context of a window (of the screen for none) while the owner lives: released with the window
// it came from.
class WindowDC {
 public:
  explicit WindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// `object` selected into `dc` while the owner lives; then the object it replaced is selected back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace platform
