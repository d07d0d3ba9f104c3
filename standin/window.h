#pragma once
// Window plumbing of the stand-in: an owner for window handles, in-memory dialog templates, and the tap that
// logs what a control receives before the control itself handles it.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/log.h"

namespace standin {

// Destroys its window unless the window is gone already; the window's own procedure calls Forget at
// WM_NCDESTROY so that a window destroyed by others is never destroyed twice.
class UniqueWindow {
 public:
  UniqueWindow() = default;
  ~UniqueWindow() { Reset(); }
  UniqueWindow(const UniqueWindow&) = delete;
  UniqueWindow& operator=(const UniqueWindow&) = delete;

  HWND Get() const { return hwnd_; }
  void Reset(HWND hwnd = nullptr);
  void Forget() { hwnd_ = nullptr; }

 private:
  HWND hwnd_ = nullptr;
};

// Control classes by their predefined atoms.
enum class ControlClass : WORD { Button = 0x80, Edit = 0x81, Static = 0x82, ComboBox = 0x85 };

// A dialog template in memory (dialog units, "MS UI Gothic" 9 pt, centred on the screen), for a dialog of the
// real #32770 class.
class DialogTemplate {
 public:
  DialogTemplate(std::wstring_view title, short cx, short cy);
  void Add(WORD id, ControlClass type, std::wstring_view text, DWORD style, short x, short y, short cx, short cy);
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Dword(DWORD value);
  void String(std::wstring_view text);

  std::vector<WORD> words_;
};

// Subclasses one control and logs the messages another program sends it, as "<prefix><event> <id> ...".
// Must outlive the control's window or be destroyed before it (it then restores the control's procedure).
class ControlTap {
 public:
  // `beforeHandling` runs after the log and before the control handles the message (a client that stalls there).
  ControlTap(HWND control, std::string prefix, const Log& log, std::function<void(UINT)> beforeHandling = {});
  ~ControlTap();
  ControlTap(const ControlTap&) = delete;
  ControlTap& operator=(const ControlTap&) = delete;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Observe(UINT message, WPARAM wParam, LPARAM lParam) const;
  void Detach();

  HWND control_;
  int id_;
  std::string prefix_;
  const Log& log_;
  std::function<void(UINT)> beforeHandling_;
  WNDPROC original_;
};

}  // namespace standin
