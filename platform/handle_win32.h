#pragma once
// Sole owners of Win32 handles. The traits say what the invalid value is (NULL for processes, tokens and keys,
// INVALID_HANDLE_VALUE for files) and how to close; the owner closes exactly what it holds, once.
#include <windows.h>

#include <utility>

namespace platform {

template <typename Traits>
class UniqueOwner {
 public:
  using Type = typename Traits::Type;

  UniqueOwner() noexcept = default;
  explicit UniqueOwner(Type value) noexcept : value_(value) {}
  ~UniqueOwner() { reset(); }
  UniqueOwner(UniqueOwner&& other) noexcept : value_(other.release()) {}
  UniqueOwner& operator=(UniqueOwner&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueOwner(const UniqueOwner&) = delete;
  UniqueOwner& operator=(const UniqueOwner&) = delete;

  Type get() const noexcept { return value_; }
  explicit operator bool() const noexcept { return value_ != Traits::Invalid(); }
  // For a function that hands a new handle out through a pointer: closes the old one first.
  Type* put() noexcept {
    reset();
    return &value_;
  }
  [[nodiscard]] Type release() noexcept { return std::exchange(value_, Traits::Invalid()); }
  void reset(Type value = Traits::Invalid()) noexcept {
    const Type old = std::exchange(value_, value);
    if (old != Traits::Invalid() && old != value) Traits::Close(old);
  }

 private:
  Type value_ = Traits::Invalid();
};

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

// Only keys the program opened or created; the predefined roots are never closed.
struct RegistryKeyTraits {
  using Type = HKEY;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type key) noexcept { RegCloseKey(key); }
};

using UniqueKernelHandle = UniqueOwner<KernelHandleTraits>;  // process, thread, token, event
using UniqueFile = UniqueOwner<FileHandleTraits>;            // CreateFile
using UniqueKey = UniqueOwner<RegistryKeyTraits>;

}  // namespace platform
