#pragma once
// The engine on the fake platform with an owner that writes each event into the trace, followed by whether the
// engine reported itself running ("LoginAgain running", "LoginComplete idle").
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "login/ClientInterface.h"
#include "login/clsLogin.h"
#include "settings/AppSettings.h"
#include "tests/host/fake_login_platform.h"

// The head of the engine's fatal message in the trace; the client's text follows.
inline const std::string kFatalHead = "message 「ミルノア」|" + Utf8(kUnhandledError) + "\r\n\r\n";
// The engine's other closing messages in the trace.
inline const std::string kNoAnswer =
    "message ミルノア|東風荘が応答しません\r\n東風荘の様子を確かめて、もう一度「接続」を押してください。";
inline const std::string kNoAnswerAfterPress =
    "message ミルノア|東風荘が応答しません。\r\n接続ボタンの操作は東風荘に届いている可能性があります。"
    "東風荘の画面をご確認ください。";
inline const std::string kSignedInAfterStop =
    "message ミルノア|中断の前に東風荘が接続を始めていたため、接続されました。";
inline const std::string kElevated =
    "message "
    "ミルノア|"
    "東風荘が管理者として実行されているため操作できません\r\n東風荘を、管理者としてではなく普通に起動し直してください"
    "。";
inline const std::string kNoDialog = "message ミルノア|東風荘の接続画面が見つかりませんでした";
inline const std::string kSandboxed =
    "message "
    "ミルノア|"
    "東風荘が制限された権限で実行されているため操作できません\r\n東風荘を、制限のない普通の方法で起動し直してください"
    "。";
inline const std::string kUnknown =
    "message ミルノア|東風荘を確認できません\r\n東風荘を終了し、自分で起動し直してから「接続」を押してください。";
inline const std::string kAlreadyConnected =
    "message "
    "ミルノア|すでに接続しています\r\nログインし直すときは、東風荘の接続画面を開いてから「接続」を押してください。";

// The fill of the connect dialog "dlg" as the trace shows it, ending with the press of connect: up from the last
// entry to the first, then down to the chosen one.
inline std::vector<std::string> FillSequence(int lastHost, const std::string& id, const std::string& password) {
  std::vector<std::string> expected;
  for (size_t i = 0; i + 1 < client::kServers.size(); ++i) {
    expected.push_back("dlg.1026 keydown VK_UP");
    expected.push_back("dlg.1026 keyup VK_UP");
  }
  for (int i = 0; i < lastHost; ++i) {
    expected.push_back("focus dlg.1026");
    expected.push_back("dlg.1026 keydown VK_DOWN");
    expected.push_back("dlg.1026 keyup VK_DOWN");
  }
  expected.insert(expected.end(), {"dlg.100 setsel 0 -1", "dlg.100 replacesel 0 " + id, "dlg.101 setsel 0 -1",
                                   "dlg.101 replacesel 0 " + password, "focus dlg.1", "dlg.1 down", "dlg.1 up"});
  return expected;
}

// How many messages of the fill for `lastHost` go to the client before the one whose trace entry begins with
// `entry` (focus requests are no messages): the count a test hands the fake to make the client hang or lose the
// message there, whatever the length of the server list.
inline int MessagesBefore(std::string_view entry, int lastHost = 1) {
  int count = 0;
  for (const std::string& step : FillSequence(lastHost, "user01", "秘密pw")) {
    if (step.starts_with(entry)) return count;
    if (!step.starts_with("focus ")) ++count;
  }
  ADD_FAILURE() << entry << " is no message of the fill";
  return -1;
}

class RecordingOwner final : public LoginEvents {
 public:
  RecordingOwner(FakeLoginPlatform& fake, std::shared_ptr<clsLogin>& engine) : fake_(fake), engine_(engine) {}

  void LoginComplete() override { Record("LoginComplete", onComplete); }
  void LoginTimeout() override { Record("LoginTimeout", onTimeout); }
  void LoginAgain() override { Record("LoginAgain", onAgain); }
  void LoginAbort() override { Record("LoginAbort", onAbort); }
  void LoginWaiting() override { Record("LoginWaiting", onWaiting); }
  // Kept apart from the events and the trace, which the tests compare whole.
  void LoginWaitsFor(LoginWait wait) override {
    const std::vector<std::string> actions = fake_.Actions();
    waits.push_back({wait, actions.empty() ? std::string() : actions.back(), fake_.Now()});
  }
  struct Wait {
    LoginWait wait;
    std::string after;  // the run's last action when it was told
    double at;          // fake time
    bool operator==(const Wait&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Wait& w) {
      return out << "{" << static_cast<int>(w.wait) << ", \"" << w.after << "\", " << w.at << "}";
    }
  };

  std::function<void()> onComplete, onTimeout, onAgain, onAbort, onWaiting;
  std::vector<std::string> events;
  std::vector<Wait> waits;

 private:
  void Record(const std::string& event, const std::function<void()>& then) {
    events.push_back(event);
    fake_.trace.push_back(event + (engine_ && engine_->InProcess() ? " running" : " idle"));
    if (then) then();
  }

  FakeLoginPlatform& fake_;
  std::shared_ptr<clsLogin>& engine_;
};

struct LoginRig {
  LoginRig() {
    AppSettings = AppSettingsRecord{};
    AppSettings.LastHost = 1;
    engine->SetOwner(&owner);
    engine->UserID(L"user01");
    engine->Password(L"秘密pw");
  }
  // Calls as the main window does, through its member; a handler may reset that member during the call.
  void Run() {
    clsLogin* const raw = engine.get();
    const std::weak_ptr<clsLogin> watch = engine;
    try {
      raw->Login();
    } catch (const RunawayRun&) {
      ADD_FAILURE() << "the run did not end";
    }
    destroyedByRun = watch.expired();
  }
  // The last `n` actions.
  std::vector<std::string> Tail(size_t n) const {
    const std::vector<std::string> actions = fake.Actions();
    return {actions.end() - static_cast<std::ptrdiff_t>(std::min(n, actions.size())), actions.end()};
  }
  // Actions on windows whose test name begins with `prefix` ("foreign", "box").
  std::vector<std::string> ActionsOn(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& action : fake.Actions()) {
      const size_t at = action.find(prefix);
      if (at == 0 || (at != std::string::npos && action[at - 1] == ' ')) found.push_back(action);
    }
    return found;
  }

  FakeLoginPlatform fake;
  // Not make_shared: the engine's memory goes with its last owner even while a weak reference watches it, so
  // the sanitizer sees any use of a released engine.
  std::shared_ptr<clsLogin> engine{new clsLogin(fake)};
  RecordingOwner owner{fake, engine};
  bool destroyedByRun = false;
};
