// Properties that hold for any client: thousands of random client behaviours on the fake (answers, delays, hangs
// that end or not, minimize, hide and restore, rebuilt dialogs, dialogs closed or gone and back without a press,
// crashes, closes, error boxes, lost messages, stops and quits at random times), each run checked against what a
// run must never do and against the client's attempt as the client received it. A failing seed prints
// its behaviour and the run's trace; MIRUNOA_LOGIN_SEED=<seed> replays that one seed alone.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "login/LoginPace.h"
#include "tests/host/login_rig.h"

namespace {

using platform::WindowHandle;

constexpr std::uint32_t kRuns = 2000;
// The user gives up on a run that is still going by then: a client that only pends is waited for until a stop.
constexpr double kUserGivesUpAt = 200.0;
// The longest the engine may go without doing anything the user or the client can see, while the time limit is
// on: the client's start-up and its dialog, or a stop waiting for the link and then the give-up press.
constexpr double kLongestQuiet = pace::kClientReadySeconds + pace::kConnectDialogSeconds + pace::kLinkIdleSeconds;

// What the engine did, with the fake time: a send ("dlg.1 down", before the client sees it), an event, a message.
struct Act {
  double at;
  std::string what;
  WindowHandle dialog;  // the client's connect dialog at that moment
};

// The client's attempt, from what the client received: a click of connect starts one; its answer, a click of
// give-up, its dialog closed or made anew, or the client's end finishes it.
enum class ClientAttempt { None, Pending, Answered, GivenUp, SignedIn, Over };

struct ClientModel {
  ClientAttempt attempt = ClientAttempt::None;
  int presses = 0;             // clicks of connect
  int pressesIntoPending = 0;  // clicks of connect while an attempt was pending
  bool signedIn = false;
  // The dialog went while an attempt was pending, the client running: the run cannot tell that from a sign-in.
  bool wentWhilePending = false;
  bool fatalShown = false;  // the client showed an error box of a kind that ends the run
};

class Behaviour {
 public:
  Behaviour(std::uint32_t seed, LoginRig& rig) : rng_(seed), rig_(rig) {
    rig_.fake.onClick = [this](int id) {
      ClientAttempt& attempt = model.attempt;
      if (id == client::kConnect) {
        if (attempt == ClientAttempt::Pending) ++model.pressesIntoPending;
        attempt = ClientAttempt::Pending;
        ++model.presses;
      } else if (id == client::kGiveUp && attempt == ClientAttempt::Pending) {
        attempt = ClientAttempt::GivenUp;
      }
    };
  }

  // Sets up the client, its answers and what happens meanwhile; the lines say what was chosen.
  void Make() {
    FakeLoginPlatform& fake = rig_.fake;
    AppSettings.LastHost = Pick(static_cast<int>(client::kServers.size()));
    const bool timeLimit = Pick(2) == 1;
    const int seconds = Pick(6);
    rig_.engine->Timeout(timeLimit);
    rig_.engine->TimeoutSecond(seconds);
    Say("server " + std::to_string(AppSettings.LastHost) + ", time limit " +
        (timeLimit ? std::to_string(seconds) + " s" : "off"));
    if (Pick(4) == 0) {
      // Another program under its own name, or a sandboxed one under the client's.
      const bool sandboxed = Pick(2) == 0;
      const auto foreign = fake.AddProcess(sandboxed ? L"C:\\Games\\MJ\\mj.exe" : L"C:\\Games\\MJ\\notmj.exe");
      if (sandboxed) fake.Sandbox(foreign);
      fake.AddMainWindow(foreign);
      fake.AddConnectDialog(foreign, "foreign");
      Say(sandboxed ? "a sandboxed look-alike's dialog" : "a look-alike's dialog");
    }
    switch (Pick(6)) {
      case 0: {
        fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
        fake.readyAfter = Seconds(30);
        const double delay = Seconds(40);
        fake.onStart = [this, delay](platform::ProcessId process) {
          client_ = process;
          rig_.fake.AddMainWindow(process);
          rig_.fake.After(delay, [this, process] { rig_.fake.AddConnectDialog(process); });
        };
        Say("started by the run: ready after " + std::to_string(fake.readyAfter) + " s, its dialog after " +
            std::to_string(delay) + " s");
        break;
      }
      case 1:
        client_ = fake.AddProcess(L"C:\\Games\\MJ\\mj.exe");
        fake.AddMainWindow(client_);
        Say("signed in already");
        break;
      default:
        client_ = fake.AddClient();
        Say("at its dialog");
    }
    for (int i = Pick(5); i > 0; --i) AddAnswer();
    for (int i = Pick(5); i > 0; --i) AddEvent();
    fake.At(kUserGivesUpAt, [this] {
      Stop("the user gives up");
      rig_.engine->Interruption();
    });
  }

  platform::ProcessId Client() const { return client_; }

  std::vector<Act> acts;
  // How many acts came before the user or the system asked the run to stop; nothing when neither did.
  std::optional<size_t> stoppedAfter;
  bool closing = false;  // the stop was the program's close or a quit: nothing waits for the client then
  ClientModel model;
  std::optional<ClientModel> atEnd;  // the model when the run ended
  std::string text;

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  // From 0 to `max` seconds in tenths.
  double Seconds(int max) { return Pick(max * 10 + 1) / 10.0; }
  void Say(const std::string& line) { text += line + "\n"; }
  void Stop(const std::string& why, bool close = false) {
    if (!stoppedAfter) stoppedAfter = acts.size();
    if (close) closing = true;
    Say("  at " + std::to_string(rig_.fake.Now()) + " " + why);
  }

  // What the client does `after` seconds from a press, while the attempt of that press is pending, its process
  // runs and its dialog is there; the attempt then ends as `ends`.
  void Answer(double after, ClientAttempt ends, std::function<void()> action) {
    rig_.fake.answers.push_back([this, after, ends, action] {
      rig_.fake.After(after, [this, ends, action, press = model.presses] {
        if (model.attempt == ClientAttempt::Pending && model.presses == press &&
            rig_.fake.Standing(client_) != platform::ProcessStanding::Gone &&
            rig_.fake.Find("dlg") != WindowHandle::None) {
          model.attempt = ends;
          if (ends == ClientAttempt::SignedIn) model.signedIn = true;
          action();
        }
      });
    });
  }
  // The dialog goes (closed by the user, or by the client, which may make it anew): a pending attempt is over.
  void DialogGoes() {
    rig_.fake.Destroy(rig_.fake.Find("dlg"));
    if (model.attempt != ClientAttempt::Pending) return;
    model.attempt = ClientAttempt::Over;
    model.wentWhilePending = true;
  }

  void AddAnswer() {
    FakeLoginPlatform& fake = rig_.fake;
    const double after = Seconds(4);
    const std::string when = " after " + std::to_string(after) + " s";
    switch (Pick(8)) {
      case 0:
        Answer(after, ClientAttempt::SignedIn, [this] { rig_.fake.Destroy(rig_.fake.Find("dlg")); });
        Say("press: signs in" + when);
        break;
      case 1:
        Answer(after, ClientAttempt::Answered, [this] { rig_.fake.ShowErrorBox(client_, L"満員で接続できません"); });
        Say("press: full" + when);
        break;
      case 2:
        Answer(after, ClientAttempt::Answered, [this] {
          model.fatalShown = true;
          rig_.fake.ShowErrorBox(client_, L"パスワードが違います");
        });
        Say("press: wrong password" + when);
        break;
      case 3:
        Answer(after, ClientAttempt::Answered, [this] {
          model.fatalShown = true;
          rig_.fake.ShowErrorBox(client_, L"サーバへの接続に失敗しました", false);
        });
        Say("press: a standard message box" + when);
        break;
      case 4:
        Answer(after, ClientAttempt::Over, [this] {
          rig_.fake.Destroy(rig_.fake.Find("dlg"));
          rig_.fake.AddConnectDialog(client_);
        });
        Say("press: makes its dialog anew" + when);
        break;
      case 5:
        Answer(after, ClientAttempt::Over, [this] { rig_.fake.EndProcess(client_); });
        Say("press: crashes" + when);
        break;
      default:
        fake.answers.push_back([] {});
        Say("press: pends");
    }
  }

  void AddEvent() {
    FakeLoginPlatform& fake = rig_.fake;
    const double at = Seconds(40);
    const int kind = Pick(14);
    const std::string when = "at " + std::to_string(at) + ": ";
    const auto onClient = [this, at](std::function<void(platform::ProcessId)> action) {
      rig_.fake.At(at, [this, action] {
        if (client_ != 0 && rig_.fake.Standing(client_) != platform::ProcessStanding::Gone) action(client_);
      });
    };
    switch (kind) {
      case 0:
      case 1:
        onClient([this, kind](platform::ProcessId p) { rig_.fake.Minimize(p, kind == 0); });
        Say(when + (kind == 0 ? "minimized" : "restored"));
        break;
      case 2:
      case 3:
        onClient([this, kind](platform::ProcessId p) { rig_.fake.HideToTray(p, kind == 2); });
        Say(when + (kind == 2 ? "hidden to the notification area" : "back from the notification area"));
        break;
      case 4:
        onClient([this](platform::ProcessId) {
          if (const WindowHandle dialog = rig_.fake.Find("dlg"); dialog != WindowHandle::None) {
            rig_.fake.SetVisible(dialog, false);
          }
        });
        Say(when + "its dialog hidden");
        break;
      case 5: {
        const double length = Seconds(45);
        onClient([this, at, length](platform::ProcessId p) { rig_.fake.BusyUntil(p, at + length); });
        Say(when + "hangs for " + std::to_string(length) + " s");
        break;
      }
      case 6:
        onClient([this](platform::ProcessId p) { rig_.fake.BusyUntil(p, 1e6); });
        Say(when + "hangs for good");
        break;
      case 7: {
        const int skipped = Pick(16);
        onClient([this, skipped](platform::ProcessId p) { rig_.fake.LoseMessage(p, skipped); });
        Say(when + "loses the message after " + std::to_string(skipped));
        break;
      }
      case 8:
        // The process ends a moment before the system takes its windows.
        onClient([this](platform::ProcessId p) {
          if (model.attempt == ClientAttempt::Pending) model.attempt = ClientAttempt::Over;
          rig_.fake.StopRunning(p);
          rig_.fake.After(0.1, [this, p] { rig_.fake.EndProcess(p); });
        });
        Say(when + "closed by the user");
        break;
      case 12:
        onClient([this](platform::ProcessId) {
          if (rig_.fake.Find("dlg") != WindowHandle::None) DialogGoes();
        });
        Say(when + "its dialog closed by the user");
        break;
      case 13: {
        const double gone = Seconds(3);
        onClient([this, gone](platform::ProcessId p) {
          if (rig_.fake.Find("dlg") == WindowHandle::None) return;
          DialogGoes();
          rig_.fake.After(gone, [this, p] {
            if (rig_.fake.Standing(p) != platform::ProcessStanding::Gone) rig_.fake.AddConnectDialog(p);
          });
        });
        Say(when + "its dialog goes and comes back " + std::to_string(gone) + " s later, without a press");
        break;
      }
      case 9:
        fake.At(at, [this] {
          Stop("中断");
          rig_.engine->Interruption();
        });
        break;
      case 10:
        fake.At(at, [this] {
          Stop("the main window closes", true);
          rig_.engine->StopForClose();
        });
        break;
      default:
        fake.At(at, [this] {
          Stop("a quit request", true);
          rig_.fake.RequestQuit();
        });
    }
  }

  std::mt19937 rng_;
  LoginRig& rig_;
  platform::ProcessId client_ = 0;
};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The reasons a run broke a property; empty when it kept them all. Connect is pressed only on a dialog that got
// the password in this run: a retry presses it again on the dialog that still holds what was typed.
std::vector<std::string> Check(LoginRig& rig, const Behaviour& behaviour, bool ended) {
  const std::vector<Act>& acts = behaviour.acts;
  std::vector<std::string> broken;
  const auto fail = [&broken](const std::string& why) { broken.push_back(why); };
  if (!ended) {
    fail("the run did not end");
    return broken;
  }
  const std::vector<std::string>& events = rig.owner.events;
  const bool complete = !events.empty() && events.back() == "LoginComplete";
  if (events.empty() || (events.back() != "LoginComplete" && events.back() != "LoginAbort")) {
    fail("the run did not end with LoginComplete or LoginAbort");
  }
  if (std::count(events.begin(), events.end(), "LoginComplete") +
          std::count(events.begin(), events.end(), "LoginAbort") !=
      1) {
    fail("more than one closing event");
  }
  if (rig.engine->InProcess()) fail("InProcess after the run");

  std::vector<WindowHandle> filled;  // dialogs that got the password in this run
  int pressesAfterStop = 0;
  double last = 0.0;
  for (size_t i = 0; i < acts.size(); ++i) {
    const Act& act = acts[i];
    if (rig.engine->Timeout() && act.at - last > kLongestQuiet) {
      fail("nothing happened for " + std::to_string(act.at - last) + " s before " + act.what);
    }
    last = act.at;
    if (act.at > kUserGivesUpAt + kLongestQuiet) fail("still going " + std::to_string(act.at) + " s in: " + act.what);
    if (act.what.find("replacesel") != std::string::npos) {
      const bool id = StartsWith(act.what, "dlg.100 replacesel 0 ");
      const bool password = StartsWith(act.what, "dlg.101 replacesel 0 ");
      if (!id && !password) fail("text into a box that is not the client's: " + act.what);
      if (id && act.what != "dlg.100 replacesel 0 user01") fail("the ID box got " + act.what);
      if (password && act.what != "dlg.101 replacesel 0 秘密pw") fail("the password box got " + act.what);
      if (password) filled.push_back(act.dialog);
    }
    if (StartsWith(act.what, "foreign")) fail("a look-alike got " + act.what);
    if (act.what == "dlg.1 down" && std::find(filled.begin(), filled.end(), act.dialog) == filled.end()) {
      fail("connect pressed on a dialog not filled in this run");
    }
    if (behaviour.stoppedAfter && i >= *behaviour.stoppedAfter) {
      if (act.what == "LoginAgain") fail("a new attempt after the stop");
      if (act.what == "dlg.1 down" && ++pressesAfterStop > 1) fail("connect pressed twice after the stop");
      const bool toClient = StartsWith(act.what, "dlg") || StartsWith(act.what, "box");
      // A stop is a stop: nothing goes to the client after it but the give-up press of the last look.
      if (toClient && act.what != "dlg.2 down" && act.what != "dlg.2 up") {
        fail("sent after the stop: " + act.what);
      }
    }
  }
  if (complete) {
    const std::vector<std::string> actions = rig.fake.Actions();
    const bool pressed = std::any_of(actions.begin(), actions.end(), [](const std::string& a) {
      return a == "dlg.1 down" || StartsWith(a, "late dlg.1 ");
    });
    if (!pressed) fail("LoginComplete without a press that reached the client");
    if (rig.fake.Find("dlg") != WindowHandle::None) fail("LoginComplete with the dialog still there");
    const std::vector<platform::TopWindow> mains = rig.fake.FindTopWindows(client::kMainClass, {});
    if (std::none_of(mains.begin(), mains.end(), [&](const auto& w) { return w.process == behaviour.Client(); })) {
      fail("LoginComplete without the client's main window");
    }
  } else if (!behaviour.stoppedAfter && rig.fake.messages.empty()) {
    fail("LoginAbort without telling the user why");
  }

  // What the client's attempt was when the run ended, against what the run did and said.
  const ClientModel end = behaviour.atEnd.value_or(behaviour.model);
  if (behaviour.model.pressesIntoPending > 0) fail("connect pressed into a pending attempt");
  if (complete && !end.signedIn && !end.wentWhilePending) {
    fail("LoginComplete without the client's sign-in, nor its dialog gone during an attempt");
  }
  if (end.signedIn && !complete && !behaviour.closing) fail("a sign-in that happened is not told");
  if (behaviour.stoppedAfter && !behaviour.closing && end.attempt == ClientAttempt::Pending &&
      rig.fake.messages.empty()) {
    fail("an attempt left running after the stop is not told");
  }
  const std::vector<std::string> actions = rig.fake.Actions();
  const auto did = [&actions](const std::string& action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
  };
  const bool downReached = did("dlg.1 down") || did("late dlg.1 down");
  const bool downWentOut = downReached || did("lost dlg.1 down") || did("abandoned dlg.1 down");
  for (const FakeLoginPlatform::Message& message : rig.fake.messages) {
    const std::string text = "message " + Utf8(message.title) + "|" + Utf8(message.text);
    if (text == kNoAnswer && downReached) fail("told that the client did not answer, not that the press reached it");
    if (text == kNoAnswerAfterPress && !downWentOut) fail("told that a press may have reached the client: none did");
    if (text == kSignedInAfterStop && !end.signedIn && !end.wentWhilePending) {
      fail("told of a sign-in the client did not make");
    }
    if (text.starts_with(kFatalHead) && !behaviour.model.fatalShown) fail("a fatal message without a fatal box");
  }
  return broken;
}

TEST(LoginProperties, HoldForAnyClient) {
  std::uint32_t first = 1, count = kRuns;
  if (const char* replay = std::getenv("MIRUNOA_LOGIN_SEED")) {
    first = static_cast<std::uint32_t>(std::strtoul(replay, nullptr, 10));
    count = 1;
  }
  int failures = 0;
  for (std::uint32_t seed = first; seed < first + count && failures < 5; ++seed) {
    LoginRig rig;
    Behaviour behaviour(seed, rig);
    behaviour.Make();
    const auto note = [&](const std::string& what) {
      behaviour.acts.push_back(Act{rig.fake.Now(), what, rig.fake.Find("dlg")});
    };
    rig.fake.beforeSend = note;
    rig.owner.onComplete = [&] {
      behaviour.atEnd = behaviour.model;
      note("LoginComplete");
    };
    rig.owner.onAbort = [&] {
      behaviour.atEnd = behaviour.model;
      note("LoginAbort");
    };
    rig.owner.onAgain = [&] { note("LoginAgain"); };
    rig.fake.whileMessageShown = [&](const FakeLoginPlatform::Message&) { note("message"); };
    bool ended = true;
    try {
      rig.engine->Login();
    } catch (const RunawayRun&) {
      ended = false;
    }
    const std::vector<std::string> broken = Check(rig, behaviour, ended);
    if (broken.empty()) continue;
    ++failures;
    std::ostringstream report;
    report << "seed " << seed << " (MIRUNOA_LOGIN_SEED=" << seed << " replays it)\n";
    for (const std::string& why : broken) report << "  broken: " << why << "\n";
    report << behaviour.text << "trace:\n";
    for (const std::string& entry : rig.fake.Actions()) report << "  " << entry << "\n";
    ADD_FAILURE() << report.str();
  }
}

}  // namespace
