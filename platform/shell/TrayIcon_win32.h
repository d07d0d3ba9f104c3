#pragma once
// The program's icon in the notification area, owned: added for its window, shown with a new image, added again
// when a shell announces itself with "TaskbarCreated" (restarted, or come up after the program at Windows
// sign-in), and removed at most once, at the latest when the owner goes. The shell's record is built afresh for
// each call from the same values, so the removal names the icon that was added (Windows only; the header needs
// no windows.h).
#include <cstddef>
#include <string>
#include <string_view>

struct HWND__;
struct HICON__;
struct tagCHANGEFILTERSTRUCT;

namespace platform {

// The system's ChangeWindowMessageFilterEx, or a stand-in that records its calls. The system's functions take the
// stdcall convention, which only the x86 build knows (the host tests read this header for the main window's
// members).
#if defined(__i386__)
using WindowMessageFilter = int(__stdcall*)(HWND__* window, unsigned message, unsigned long action,
                                            tagCHANGEFILTERSTRUCT* status);
#else
using WindowMessageFilter = int (*)(HWND__* window, unsigned message, unsigned long action,
                                    tagCHANGEFILTERSTRUCT* status);
#endif

class TrayIcon {
 public:
  // Icon `id` of `window`, whose mouse events arrive as `callbackMessage` (the mouse message in the low word of
  // lParam), with the tip `tip`. Both messages the shell sends the window, "TaskbarCreated" and
  // `callbackMessage`, are let through `allow` to it: a shell runs at medium integrity, and the window of an
  // elevated program receives no message above WM_USER from there otherwise.
  TrayIcon(HWND__* window, unsigned id, unsigned callbackMessage, std::wstring_view tip);
  TrayIcon(HWND__* window, unsigned id, unsigned callbackMessage, std::wstring_view tip, WindowMessageFilter allow);
  ~TrayIcon() { Remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon showing `image`. False when the shell refused it (no notification area yet); the icon is then
  // added when "TaskbarCreated" arrives.
  bool Add(HICON__* image);
  // Shows `image` from now on: at once when the icon is there, otherwise when it is added.
  void Modify(HICON__* image);
  // The same for the tip, which the shell cuts at kTipBytes bytes of the ANSI code page.
  void Tip(std::wstring_view tip);
  static constexpr size_t kTipBytes = 63;
  // The message a shell broadcasts when it has come up.
  static unsigned TaskbarCreatedMessage();
  // A shell has come up without the icon: it is added again with `image`, unless it was never added or has been
  // removed.
  void TaskbarCreated(HICON__* image);
  // Takes the icon out of the notification area. Once per icon: later calls do nothing, and no shell gets it back.
  void Remove();

 private:
  enum class State { NotAdded, Waiting, Shown, Removed };
  // Shell_NotifyIconA with this icon's record.
  bool Notify(unsigned long command) const;

  HWND__* window_;
  unsigned id_, callbackMessage_;
  std::string tip_;  // in the ANSI code page
  HICON__* image_ = nullptr;
  State state_ = State::NotAdded;
};

}  // namespace platform
