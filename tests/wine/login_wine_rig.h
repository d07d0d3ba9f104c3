#pragma once
// What the Windows tests of the sign-in engine share: an owner that records the engine's events, a watcher that
// reads and closes the engine's own message boxes, the client's uninstall entry for a test, and thread timers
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

inline constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MjTonpu";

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

// The client's uninstall entry in one registry view while it lives.
class UninstallEntry {
 public:
  UninstallEntry(REGSAM view, const std::wstring& uninstallString) : view_(view) {
    platform::UniqueKey key;
    ok_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, key.put(),
                          nullptr) == ERROR_SUCCESS &&
          RegSetValueExW(key.get(), L"UninstallString", 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(uninstallString.c_str()),
                         static_cast<DWORD>((uninstallString.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  ~UninstallEntry() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, view_, 0); }
  UninstallEntry(const UninstallEntry&) = delete;
  UninstallEntry& operator=(const UninstallEntry&) = delete;
  bool Ok() const { return ok_; }

 private:
  REGSAM view_;
  bool ok_ = false;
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
