#pragma once
// The balloon tips the edit controls of one thread of this process are asked to show, as they are asked: with
// the box's text at that moment, so that a test sees whether a tip came before or after an insertion. (Wine's
// edit control does not draw them; on Windows the control shows each as a balloon at itself.)
#include <windows.h>
#include <commctrl.h>

#include <mutex>
#include <string>
#include <vector>

namespace balloon_test {

struct Tip {
  HWND box;
  std::wstring title, text, boxText;
};

class BalloonTips {
 public:
  explicit BalloonTips(DWORD thread = GetCurrentThreadId()) {
    Taken();
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Record, nullptr, thread);
  }
  ~BalloonTips() {
    if (hook_) UnhookWindowsHookEx(hook_);
  }
  BalloonTips(const BalloonTips&) = delete;
  BalloonTips& operator=(const BalloonTips&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  // The tips asked for since the last call.
  static std::vector<Tip> Taken() {
    const std::lock_guard lock(mutex_);
    return std::exchange(tips_, {});
  }

 private:
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == EM_SHOWBALLOONTIP) {
      const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(sent->lParam);
      wchar_t text[1024] = {};
      GetWindowTextW(sent->hwnd, text, 1024);
      const std::lock_guard lock(mutex_);
      tips_.push_back({sent->hwnd, tip->pszTitle ? tip->pszTitle : L"", tip->pszText ? tip->pszText : L"", text});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  HHOOK hook_ = nullptr;
  static inline std::mutex mutex_;
  static inline std::vector<Tip> tips_;
};

}  // namespace balloon_test
