#pragma once
// The two dialogs operated from outside their thread, as a user would: found by title, their boxes in tab order,
// characters typed into the real edit controls, keys posted through the dialog's own loop. The same calls serve a
// dialog of this process (shown modally on the test's thread while a driver thread works it) and one of the real
// program. Every wait is bounded.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/Handle_win32.h"
#include "platform/text/Text.h"
#include "tests/wine/standin_process.h"

namespace dialogs_test {

using standin_test::kWaitMs;
using standin_test::WaitUntil;

inline constexpr wchar_t kUserTitle[] = L"ﾕｰｻﾞｰ情報";
inline constexpr wchar_t kAboutTitle[] = L"ミルノアのﾊﾞｰｼﾞｮﾝ情報";
inline constexpr wchar_t kProductTitle[] = L"ミルノア";
inline constexpr wchar_t kNoSysInfo[] =
    L"現時点ではｼｽﾃﾑ情報を使用できません\r\nスタートメニューの「システム情報」をお使いください。";

inline std::wstring Text(HWND window) {
  wchar_t text[1100] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      standin_test::kSendMs, &copied);
  return text;
}

// The visible dialog of process `pid` with this title.
inline HWND FindDialog(DWORD pid, std::wstring_view title) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, L"#32770", std::wstring(title).c_str())) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == pid && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

inline HWND WaitForDialog(DWORD pid, std::wstring_view title, DWORD timeoutMs = kWaitMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindDialog(pid, title)) != nullptr; }, timeoutMs);
  return found;
}

// The child windows of `window` of this class, in the order of their creation (the tab order).
inline std::vector<HWND> Children(HWND window, std::wstring_view className) {
  std::vector<HWND> found;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, std::wstring(className).c_str()) == 0) found.push_back(child);
  }
  return found;
}

inline HWND Child(HWND window, const wchar_t* className, const wchar_t* caption) {
  return FindWindowExW(window, nullptr, className, caption);
}

// The keyboard focus of the thread that runs `window`.
inline HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

inline bool WaitForFocus(HWND control) {
  return WaitUntil([control] { return FocusOf(control) == control; }, kWaitMs);
}

// Moves the focus to `control` as a click into it would, and waits until it is there.
inline bool Focus(HWND control) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(GetAncestor(control, GA_ROOT), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE,
                      SMTO_ABORTIFHUNG, standin_test::kSendMs, &ignored);
  return WaitForFocus(control);
}

// Waits until the box's thread has handled every message posted to it so far: one posted after them changes
// the box's typing limit, the one change it makes that can be read back, and the limit is put back after.
inline bool WaitForPosted(HWND box) {
  const auto limit = [box] {
    DWORD_PTR value = 0;
    SendMessageTimeoutW(box, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, standin_test::kSendMs, &value);
    return value;
  };
  const DWORD_PTR old = limit();
  PostMessageW(box, EM_SETLIMITTEXT, old + 1, 0);
  const bool handled = WaitUntil([&] { return limit() == old + 1; }, kWaitMs);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(box, EM_SETLIMITTEXT, old, 0, SMTO_ABORTIFHUNG, standin_test::kSendMs, &ignored);
  return handled;
}

// Characters as the keyboard (WM_CHAR) or the input method (WM_IME_CHAR) hands them to the box, one by one. The
// input method's reach the box as the WM_CHAR that the system posts for each: they are handled before Type
// returns, so that what a test sends next comes after them, as for a person.
inline void Type(HWND box, std::wstring_view characters, UINT message = WM_CHAR) {
  for (const wchar_t c : characters) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(box, message, c, 1, SMTO_ABORTIFHUNG, standin_test::kSendMs, &ignored);
  }
  if (message == WM_IME_CHAR && !characters.empty()) {
    EXPECT_TRUE(WaitForPosted(box)) << "the box took no posted message";
  }
}

// A key pressed and released on `control`, through the dialog's message loop (Tab, Enter, Esc).
inline void PostKey(HWND control, WPARAM key) {
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

// The start and end of the box's selection.
inline std::pair<int, int> Selection(HWND box) {
  DWORD_PTR packed = 0;
  SendMessageTimeoutW(box, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, standin_test::kSendMs, &packed);
  return {LOWORD(packed), HIWORD(packed)};
}

inline void SetClipboardText(std::wstring_view text) {
  ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, kWaitMs));
  EmptyClipboard();
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
  text.copy(chars, text.size());
  chars[text.size()] = L'\0';
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);  // the clipboard owns it now
  CloseClipboard();
}

// A window's outer frame in twips (15 per pixel at the rig's 96 dots per inch).
inline RECT FrameTwips(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return {frame.left * 15, frame.top * 15, frame.right * 15, frame.bottom * 15};
}

inline int CaptionTwips() { return GetSystemMetrics(SM_CYCAPTION) * 15; }

// The user information dialog's controls, found by kind and caption, the boxes in tab order.
struct UserDialog {
  HWND window = nullptr;
  std::array<HWND, 5> name{}, id{}, password{};
  HWND seconds = nullptr, check = nullptr, ok = nullptr, cancel = nullptr;

  // Nothing until the dialog of `pid` is shown with all its boxes.
  static std::optional<UserDialog> Wait(DWORD pid) {
    UserDialog dialog;
    dialog.window = WaitForDialog(pid, kUserTitle);
    if (!dialog.window) return std::nullopt;
    const std::vector<HWND> boxes = Children(dialog.window, L"Edit");
    if (boxes.size() != 16) return std::nullopt;
    for (size_t r = 0; r < 5; ++r) {
      dialog.name[r] = boxes[3 * r];
      dialog.id[r] = boxes[3 * r + 1];
      dialog.password[r] = boxes[3 * r + 2];
    }
    dialog.seconds = boxes[15];
    dialog.check = Child(dialog.window, L"Button", L"指定時間でﾘﾄﾗｲする   ");
    dialog.ok = Child(dialog.window, L"Button", L"OK");
    dialog.cancel = Child(dialog.window, L"Button", L"ｷｬﾝｾﾙ");
    if (!dialog.check || !dialog.ok || !dialog.cancel) return std::nullopt;
    return dialog;
  }
  bool Checked() const { return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Empties a box as the user would: everything selected, then Backspace.
  void Clear(HWND box) const {
    SendMessageW(box, EM_SETSEL, 0, -1);
    Type(box, L"\b");
  }
  bool WaitUntilClosed() const { return standin_test::WaitUntilGone(window); }
};

// A value below HKEY_LOCAL_MACHINE for the test's life, as raw bytes of any type, or removed; the key is made when
// it is missing, and what was there before is put back.
class RegistryValue {
 public:
  RegistryValue(std::wstring key, std::wstring name) : key_(std::move(key)), name_(std::move(name)) {
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                    opened_.put(), &disposition);
    created_ = disposition == REG_CREATED_NEW_KEY;
    DWORD size = sizeof old_;
    hadValue_ = RegQueryValueExW(opened_.get(), name_.c_str(), nullptr, &oldType_, old_, &size) == ERROR_SUCCESS;
    oldSize_ = size;
  }
  ~RegistryValue() {
    if (hadValue_) {
      RegSetValueExW(opened_.get(), name_.c_str(), 0, oldType_, old_, oldSize_);
    } else {
      Remove();
    }
    opened_.reset();
    if (created_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, key_.c_str());
  }
  RegistryValue(const RegistryValue&) = delete;
  RegistryValue& operator=(const RegistryValue&) = delete;

  void Set(DWORD type, std::string_view bytes) {
    // A byte other than NUL after the data: the registry counts a NUL that follows a text as part of it.
    const std::string data = std::string(bytes) + 'X';
    ASSERT_EQ(RegSetValueExA(opened_.get(), platform::ToAnsi(name_).c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  // A text with its final NUL, in the ANSI code page, as the registry's A functions store it.
  void SetText(std::wstring_view text) {
    const std::string bytes = platform::ToAnsi(text);
    Set(REG_SZ, std::string_view(bytes.c_str(), bytes.size() + 1));
  }
  void Remove() { RegDeleteValueW(opened_.get(), name_.c_str()); }

 private:
  std::wstring key_, name_;
  platform::UniqueKey opened_;
  bool created_ = false, hadValue_ = false;
  DWORD oldType_ = 0, oldSize_ = 0;
  BYTE old_[2048] = {};
};

// A stand-in for the main window as the dialogs' owner: a form of this process at a place of the test's choice.
class OwnerForm final : public platform::Form {
 private:
  platform::FormLayout Layout() override {
    return {.caption = L"ﾃｽﾄ",
            .width = 2835,
            .height = 3000,
            .options = 0,
            .controls = {{cmdStart, L"接続", {120, 2520, 1215, 375}}},
            .menuBar = {},
            .popups = {}};
  }
  platform::Button cmdStart;
};

// Shows a dialog modally on this thread with `show`, while `drive` works it from a second thread once the dialog
// titled `title` is there. A dialog that `drive` leaves open is closed, so the test never hangs; false when the
// dialog never showed.
inline bool DriveModal(std::wstring_view title, const std::function<void()>& show,
                       const std::function<void(HWND dialog)>& drive) {
  bool shown = false;
  std::thread driver([&] {
    const HWND dialog = WaitForDialog(GetCurrentProcessId(), title);
    shown = dialog != nullptr;
    if (!dialog) return;
    drive(dialog);
    if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  show();
  driver.join();
  return shown;
}

}  // namespace dialogs_test
