/*
 * Holds three pieces of Win32 plumbing: replacing an owned window, writing a dialog template into
 * an array of words, and subclassing a control to log its messages. A template is complete once
 * the constructor and the Add calls have run; a pointer from Get should be taken after that, since
 * growing the array can move it. ControlTap puts its own procedure in front of the control's,
 * finds its object through the window's user data, logs, runs the optional callback and then
 * passes the message on.
 */
#include "standin/window.h"

#include <cstdio>

namespace standin {

// DestroyWindow sends WM_NCDESTROY before it returns, and a window procedure that calls Forget
// then clears hwnd_, so the new handle is stored last. It must not be the one already held, which
// is destroyed first.
void UniqueWindow::Reset(HWND hwnd) {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = hwnd;
}

DialogTemplate::DialogTemplate(std::wstring_view title, short cx, short cy) {
  Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
  Dword(0);             // extended style
  words_.push_back(0);  // number of controls, counted by Add
  words_.push_back(0);  // x
  words_.push_back(0);  // y
  words_.push_back(static_cast<WORD>(cx));
  words_.push_back(static_cast<WORD>(cy));
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the dialog class
  String(title);
  // DS_SETFONT in the style obliges the template to go on with a point size and a face name right
  // after the title.
  words_.push_back(9);
  String(L"MS UI Gothic");
}

void DialogTemplate::Add(WORD id, ControlClass type, std::wstring_view text, DWORD style, short x, short y, short cx,
                         short cy) {
  // An odd number of words gets one word of padding, for example 33 become 34.
  if (words_.size() % 2) words_.push_back(0);  // each control starts on a DWORD boundary
  Dword(WS_CHILD | WS_VISIBLE | style);
  Dword(0);
  for (const short value : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(value));
  words_.push_back(id);
  // 0xFFFF announces that the next word is a class atom and not the start of a class name.
  words_.push_back(0xFFFF);
  words_.push_back(static_cast<WORD>(type));
  String(text);
  words_.push_back(0);  // no creation data
  // The control count is word 4, behind the two DWORDs of style and extended style.
  ++words_[4];
}

// The low word goes first, matching the little-endian layout of a DWORD in memory.
void DialogTemplate::Dword(DWORD value) {
  words_.push_back(LOWORD(value));
  words_.push_back(HIWORD(value));
}

void DialogTemplate::String(std::wstring_view text) {
  words_.insert(words_.end(), text.begin(), text.end());
  words_.push_back(0);
}

namespace {

std::string KeyName(WPARAM key) {
  switch (key) {
    case VK_UP:
      return "VK_UP";
    case VK_DOWN:
      return "VK_DOWN";
    case VK_RETURN:
      return "VK_RETURN";
    case VK_ESCAPE:
      return "VK_ESCAPE";
    case VK_TAB:
      return "VK_TAB";
    case VK_SPACE:
      return "VK_SPACE";
  }
  char hex[16];
  std::snprintf(hex, sizeof(hex), "0x%02X", static_cast<unsigned>(key));
  return hex;
}

const char* ZeroTerminated(LPARAM lParam) { return lParam ? reinterpret_cast<const char*>(lParam) : ""; }

}  // namespace

ControlTap::ControlTap(HWND control, std::string prefix, const Log& log, std::function<void(UINT)> beforeHandling)
    : control_(control), id_(GetDlgCtrlID(control)), prefix_(std::move(prefix)), log_(log),
      beforeHandling_(std::move(beforeHandling)), original_(nullptr) {
  // Without a control the tap stays inert: nothing is subclassed, and Detach returns at once.
  if (!control_) return;
  // An ANSI procedure: texts arrive in the ANSI code page, as they do in the real client.
  SetWindowLongPtrA(control_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The user data is set before the procedure, because Proc reads the tap from it at its very
  // first message.
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlTap::Proc)));
}

ControlTap::~ControlTap() { Detach(); }

// Runs at WM_NCDESTROY or from the destructor, whichever comes first; the cleared control_ turns a
// second call into nothing. The procedure is restored before the user data is cleared, so Proc
// does not meet a null tap.
void ControlTap::Detach() {
  if (!control_) return;
  SetWindowLongPtrA(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  SetWindowLongPtrA(control_, GWLP_USERDATA, 0);
  control_ = nullptr;
}

LRESULT CALLBACK ControlTap::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tap = reinterpret_cast<ControlTap*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  const WNDPROC original = tap->original_;
  tap->Observe(message, wParam, lParam);
  if (tap->beforeHandling_) tap->beforeHandling_(message);
  // This is the last message a window receives, so the tap lets go while the handle is still
  // valid. The message itself still reaches the control through the local copy of the procedure.
  if (message == WM_NCDESTROY) tap->Detach();
  return CallWindowProcA(original, hwnd, message, wParam, lParam);
}

void ControlTap::Observe(UINT message, WPARAM wParam, LPARAM lParam) const {
  const auto event = [this](const char* name) { return prefix_ + name; };
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      log_.Event(event("key"), id_, message == WM_KEYDOWN ? "down" : "up", KeyName(wParam));
      break;
    case WM_CHAR:
      log_.Event(event("char"), id_, static_cast<unsigned>(wParam));
      break;
    case WM_SETFOCUS:
      log_.Event(event("focus"), id_);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      log_.Event(event("button"), id_, message == WM_LBUTTONDOWN ? "down" : "up");
      break;
    case BM_CLICK:
      log_.Event(event("bm-click"), id_);
      break;
    case EM_SETSEL:
      // The cast keeps the sign of lParam, so the usual "select all" pair shows up as 0 and -1.
      log_.Event(event("setsel"), id_, static_cast<long long>(wParam), static_cast<long long>(lParam));
      break;
    case EM_REPLACESEL:
      log_.Event(event("replacesel"), id_, static_cast<long long>(wParam), AnsiToUtf8(ZeroTerminated(lParam)));
      break;
    case WM_SETTEXT:
      log_.Event(event("settext"), id_, AnsiToUtf8(ZeroTerminated(lParam)));
      break;
    case WM_GETTEXT:
      // Only the size of the caller's buffer is known here; the control fills in the text
      // afterwards.
      log_.Event(event("gettext"), id_, static_cast<long long>(wParam));
      break;
    case CB_SETCURSEL:
      log_.Event(event("setcursel"), id_, static_cast<long long>(wParam));
      break;
  }
}

}  // namespace standin
