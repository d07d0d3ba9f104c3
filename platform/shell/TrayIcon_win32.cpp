#include "platform/shell/TrayIcon_win32.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstddef>

#include "platform/text/Text.h"

namespace platform {

TrayIcon::TrayIcon(HWND window, unsigned id, unsigned callbackMessage, std::wstring_view tip)
    : TrayIcon(window, id, callbackMessage, tip, ChangeWindowMessageFilterEx) {}

// A filter that cannot be changed costs an elevated program its icon after a shell restart, nothing more.
TrayIcon::TrayIcon(HWND window, unsigned id, unsigned callbackMessage, std::wstring_view tip, WindowMessageFilter allow)
    : window_(window), id_(id), callbackMessage_(callbackMessage), tip_(ToAnsi(tip)) {
  for (const unsigned message : {TaskbarCreatedMessage(), callbackMessage}) {
    allow(window, message, MSGFLT_ALLOW, nullptr);
  }
}

unsigned TrayIcon::TaskbarCreatedMessage() {
  static const unsigned message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

bool TrayIcon::Notify(unsigned long command) const {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = window_;
  data.uID = id_;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = callbackMessage_;
  data.hIcon = image_;
  // The tip, its NUL, and blanks in the rest of the field.
  std::fill(std::begin(data.szTip), std::end(data.szTip), ' ');
  // The record of the first shell's size holds the tip's first 64 bytes.
  static_assert(NOTIFYICONDATAA_V1_SIZE == offsetof(NOTIFYICONDATAA, szTip) + kTipBytes + 1);
  const size_t length = std::min(tip_.size(), kTipBytes);
  tip_.copy(data.szTip, length);
  data.szTip[length] = '\0';
  return Shell_NotifyIconA(command, &data) != FALSE;
}

bool TrayIcon::Add(HICON image) {
  if (state_ != State::NotAdded) return state_ == State::Shown;
  image_ = image;
  state_ = Notify(NIM_ADD) ? State::Shown : State::Waiting;
  return state_ == State::Shown;
}

void TrayIcon::Modify(HICON image) {
  if (state_ == State::Removed || image == image_) return;
  image_ = image;
  if (state_ == State::Shown) Notify(NIM_MODIFY);
}

void TrayIcon::Tip(std::wstring_view tip) {
  std::string ansi = ToAnsi(tip);
  if (state_ == State::Removed || ansi == tip_) return;
  tip_ = std::move(ansi);
  if (state_ == State::Shown) Notify(NIM_MODIFY);
}

void TrayIcon::TaskbarCreated(HICON image) {
  if (state_ != State::Waiting && state_ != State::Shown) return;
  image_ = image;
  // A shell that still holds the icon refuses the add: it is shown all the same.
  if (Notify(NIM_ADD)) state_ = State::Shown;
}

void TrayIcon::Remove() {
  if (state_ == State::Shown) Notify(NIM_DELETE);
  state_ = State::Removed;
}

}  // namespace platform
