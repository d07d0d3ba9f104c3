#pragma once
// Sole owners of Win32 handles. The traits say what the invalid value is (NULL for processes, windows and keys,
// INVALID_HANDLE_VALUE for files) and how to close; the owner closes exactly what it holds, once. This header
// needs no windows.h: it also holds the owners of the window, font, icon and menu handles that the forms header
// names (the others are in Handle_win32.h).
#include <utility>

struct HWND__;
struct HFONT__;
struct HICON__;
struct HMENU__;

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

// A handle whose invalid value is null, closed by `close` (defined in Handle_win32.cpp).
template <typename T, void (*close)(T) noexcept>
struct NullInvalidTraits {
  using Type = T;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type handle) noexcept { close(handle); }
};

void DestroyWindowHandle(HWND__* window) noexcept;
void DeleteFontHandle(HFONT__* font) noexcept;
void DestroyIconHandle(HICON__* icon) noexcept;
void DestroyMenuHandle(HMENU__* menu) noexcept;

using UniqueWindow = UniqueOwner<NullInvalidTraits<HWND__*, DestroyWindowHandle>>;
using UniqueFont = UniqueOwner<NullInvalidTraits<HFONT__*, DeleteFontHandle>>;
using UniqueIcon = UniqueOwner<NullInvalidTraits<HICON__*, DestroyIconHandle>>;
using UniqueMenu = UniqueOwner<NullInvalidTraits<HMENU__*, DestroyMenuHandle>>;

}  // namespace platform
