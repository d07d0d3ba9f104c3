#pragma once
// What the Windows tests of the sign-in engine share: an owner that records the engine's events, a watcher that
// reads and closes the engine's own message boxes, and thread timers
// that act while the engine's run processes events.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "login/clsLogin.h"
#include "platform/Handle_win32.h"

namespace login_test {

class RecordingOwner final : public LoginEvents {
 public:
  explicit RecordingOwner(clsLogin& engine) : engine_(engine) { engine_.SetOwner(this); }
  ~RecordingOwner() { engine_.SetOwner(nullptr); }
  RecordingOwner(const RecordingOwner&) = delete;
  RecordingOwner& operator=(const RecordingOwner&) = delete;

  void LoginComplete() override { Record("LoginComplete"); }
  void LoginTimeout() override { Record("LoginTimeout"); }
  void LoginAgain() override { Record("LoginAgain"); }
  void LoginAbort() override { Record("LoginAbort"); }
  void LoginWaiting() override { Record("LoginWaiting"); }
  // Kept apart from the closing events, which the tests compare whole.
  void LoginWaitsFor(LoginWait wait) override { waits.push_back(wait); }
  std::vector<std::string> events;
  std::vector<LoginWait> waits;

 private:
  void Record(const char* event) {
    events.push_back(std::string(event) + (engine_.InProcess() ? " running" : " idle"));
  }
  clsLogin& engine_;
};

// Message boxes of this process, as "<title>|<text>", each closed with OK once read.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() : thread_([this] { Watch(); }) {}
  ~MessageBoxWatcher() {
    stop_ = true;
    thread_.join();
  }
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  std::vector<std::wstring> Seen() {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void Watch() {
    std::vector<HWND> answered;
    while (!stop_) {
      HWND box = nullptr;
      while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process != GetCurrentProcessId() || !IsWindowVisible(box)) continue;
        if (std::find(answered.begin(), answered.end(), box) != answered.end()) continue;
        wchar_t title[128] = {}, text[1024] = {};
        GetWindowTextW(box, title, 128);
        GetDlgItemTextW(box, 0xFFFF, text, 1024);
        {
          const std::lock_guard lock(mutex_);
          seen_.push_back(std::wstring(title) + L"|" + text);
        }
        answered.push_back(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
      Sleep(20);
    }
  }

  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::wstring> seen_;
  std::thread thread_;
};

// Runs `action` on this thread `ms` after it is made, when the thread handles its events (inside a run).
class ThreadTimer {
 public:
  ThreadTimer(UINT ms, std::function<void()> action) : action_(std::move(action)) {
    id_ = SetTimer(nullptr, 0, ms, &ThreadTimer::Fire);
    Active().push_back(this);
  }
  ~ThreadTimer() {
    KillTimer(nullptr, id_);
    std::erase(Active(), this);
  }
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

 private:
  static std::vector<ThreadTimer*>& Active() {
    static std::vector<ThreadTimer*> timers;
    return timers;
  }
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    for (ThreadTimer* timer : Active()) {
      if (timer->id_ != id) continue;
      KillTimer(nullptr, id);
      timer->action_();
      return;
    }
  }

  std::function<void()> action_;
  UINT_PTR id_ = 0;
};

}  // namespace login_test
