// The real engine on the real platform against the stand-in client as a separate process: what the client
// received (its log), the engine's events and the message boxes it showed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login/ClientInterface.h"
#include "login/LoginPace.h"
#include "forwarding_login_platform.h"
#include "login_wine_rig.h"
#include "platform/ThisProgram.h"
#include "settings/AppSettings.h"
#include "standin_process.h"
#include "uninstall_entry.h"

namespace {

using login_test::MessageBoxWatcher;
using login_test::RecordingOwner;
using login_test::ThreadTimer;
using standin_test::StandinFolder;
using standin_test::StandinProcess;
using standin_test::UninstallEntry;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// The engine's messages after a stop or a lost press, as the watcher shows them (title|text).
constexpr std::wstring_view kNoAnswerAfterPress =
    L"ミルノア|東風荘が応答しません。\r\n接続ボタンの操作は東風荘に届いている可能性があります。"
    L"東風荘の画面をご確認ください。";
constexpr std::wstring_view kSignedInAfterStop = L"ミルノア|中断の前に東風荘が接続を始めていたため、接続されました。";

// What the stand-in logs when something reaches its controls from outside. Its focus moves as windows of other
// programs come and go, so focus lines tell nothing.
bool Received(const std::string& line) {
  if (line.starts_with("stall ")) return false;  // the stand-in's own note
  for (const char* part : {"key ", "setsel ", "replacesel ", "button ", "gettext ", "click ", "closed by"}) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> ReceivedLines(const std::vector<std::string>& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log) {
    if (Received(line)) lines.push_back(line);
  }
  return lines;
}

std::string LastServer(const std::vector<std::string>& log) {
  std::string last;
  for (const std::string& line : log) {
    if (line.starts_with("server ")) last = line;
  }
  return last;
}

// Run once against each build of the stand-in (the x86 one: a 32-bit client driven by the 64-bit engine).
class LoginEngine : public testing::TestWithParam<standin_test::StandinBuild> {
 protected:
  explicit LoginEngine(platform::LoginPlatform& platform = platform::SystemLoginPlatform())
      : engine(std::make_shared<clsLogin>(platform)) {
    AppSettings = AppSettingsRecord{};
    AppSettings.LastHost = 2;
    engine->UserID(L"user01");
    engine->Password(L"秘密pw");
  }

  standin_test::UseStandinBuild build{GetParam()};
  std::shared_ptr<clsLogin> engine;
  RecordingOwner owner{*engine};
  MessageBoxWatcher boxes;
};

// The engine on the real platform whose sends are given up after 2 s instead of the full bound, so that a client
// hung for good is shown in seconds.
class LoginEngineShortSendBound : public LoginEngine {
 protected:
  static constexpr double kBoundSeconds = 2.0;
  LoginEngineShortSendBound() : LoginEngine(platform::SystemLoginPlatformWithSendBound(kBoundSeconds)) {}
};

// The real platform, on which every process has run a client's start-up time longer than it has: a client that
// shows its main window without a dialog is taken as signed in at once, instead of after that real time.
class OlderProcesses final : public standin_test::ForwardingLoginPlatform {
 public:
  std::optional<double> ProcessAge(platform::ProcessId process) override {
    const std::optional<double> age = ForwardingLoginPlatform::ProcessAge(process);
    return age ? std::optional<double>(*age + pace::kClientReadySeconds) : std::nullopt;
  }
};

class LoginEngineOlderClient : public LoginEngine {
 protected:
  static inline OlderProcesses older;
  LoginEngineOlderClient() : LoginEngine(older) {}
};

// The stand-in's fill lines in the order they arrived.
std::vector<std::string> FillLines(const std::vector<std::string>& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log) {
    for (const char* part : {"key ", "setsel ", "replacesel ", "button "}) {
      if (line.starts_with(part)) lines.push_back(line);
    }
  }
  return lines;
}

TEST_P(LoginEngine, StartsTheClientFromItsUninstallEntryRetriesWhenFullAndSignsIn) {
  // The client's connect dialog comes 1.5 s after its start; the uninstall command is quoted, as installers write.
  const StandinFolder folder("start delayed 1500\npress error 満員で接続できません\npress success\n");
  ASSERT_TRUE(folder.Ok());
  const auto entry = UninstallEntry::In32BitView(L"\"" + folder.Path() + L"\\Setup.exe\" /uninstall");
  ASSERT_TRUE(entry.Ok());

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginAgain running", "LoginComplete idle"));
  EXPECT_THAT(boxes.Seen(), IsEmpty());
  EXPECT_EQ(AppSettings.ClientPath, L"\"" + folder.Path() + L"\\mj.exe");
  const std::vector<std::string> log = folder.Log();
  EXPECT_THAT(log, Contains("replacesel 100 0 user01"));
  EXPECT_THAT(log, Contains("replacesel 101 0 秘密pw"));
  EXPECT_EQ(LastServer(log), "server 2");
  EXPECT_THAT(log, Contains("errorbox closed by 2"));
  EXPECT_THAT(log, Contains("attempt given-up"));
  EXPECT_THAT(log, Contains("signed-in"));
  EXPECT_EQ(folder.CountInLog("click 1"), 2u);
}

TEST_P(LoginEngine, FatalErrorIsShownWithTheClientsTextAndEndsTheRun) {
  const auto client = StandinProcess::Start("press error パスワードが違います\n");
  ASSERT_TRUE(client && client->ConnectDialog());

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginAbort idle"));
  // Titled with text resource 114 of the exe ("「ミルノア」" in the program; this test exe has no resources).
  EXPECT_THAT(boxes.Seen(), ElementsAre(platform::TextResource(114) +
                                        L"|処理できないエラーです。\r\nエラーメッセージをご確認ください。\r\n\r\n"
                                        L"パスワードが違います"));
  EXPECT_THAT(client->Log(), Contains("errorbox closed by 2"));
  EXPECT_EQ(client->Folder().CountInLog("click 1"), 1u);
}

TEST_P(LoginEngine, StandardMessageBoxOfTheClientIsClosedAsAWholeAndDecidedOnce) {
  const auto client = StandinProcess::Start("press msgbox 満員で接続できません\npress success\n");
  ASSERT_TRUE(client && client->ConnectDialog());

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginAgain running", "LoginComplete idle"));
  EXPECT_EQ(client->Folder().CountInLog("msgbox closed"), 1u);
  EXPECT_THAT(client->Log(), Contains("signed-in"));
}

TEST_P(LoginEngine, TimeLimitGivesUpThePendingAttemptAndTriesAgain) {
  const auto client = StandinProcess::Start("press pending\npress success\n");
  ASSERT_TRUE(client && client->ConnectDialog());
  engine->Timeout(true);
  engine->TimeoutSecond(1);

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginTimeout running", "LoginAgain running", "LoginComplete idle"));
  EXPECT_THAT(client->Log(), Contains("attempt given-up"));
}

// A client may take seconds over a message, past the few seconds a send was once given: one that does its
// network connect inside its click handler, and one that stalls 8 s at the first step down of the server list.
// It is waited for, gets the whole fill in order and signs in.
TEST_P(LoginEngine, SlowClientIsWaitedForAndSignsIn) {
  struct Case {
    const char* scenario;
    const char* slow;  // the stand-in's line for the wait
  };
  // Up from any entry to the first, so the first step down is key-down number kServers.size().
  std::vector<std::string> fill;
  for (size_t i = 0; i + 1 < client::kServers.size(); ++i)
    fill.insert(fill.end(), {"key 1026 down VK_UP", "key 1026 up VK_UP"});
  for (int i = 0; i < 2; ++i) fill.insert(fill.end(), {"key 1026 down VK_DOWN", "key 1026 up VK_DOWN"});
  fill.insert(fill.end(), {"setsel 100 0 -1", "replacesel 100 0 user01", "setsel 101 0 -1", "replacesel 101 0 秘密pw",
                           "button 1 down", "button 1 up"});
  const std::string firstDown = "stall keydown 1026 8 " + std::to_string(client::kServers.size()) + "\npress success\n";
  for (const Case& c : {Case{"press slow 6 success\n", "slow over"}, Case{firstDown.c_str(), "stall keydown 1026 8"}}) {
    SCOPED_TRACE(c.scenario);
    owner.events.clear();
    engine->Password(L"秘密pw");  // each run wipes its copy when it ends
    const auto client = StandinProcess::Start(c.scenario);
    ASSERT_TRUE(client && client->ConnectDialog());

    engine->Login();

    EXPECT_THAT(owner.events, ElementsAre("LoginComplete idle"));
    const std::vector<std::string> log = client->Log();
    EXPECT_THAT(log, Contains(c.slow));
    EXPECT_THAT(FillLines(log), testing::ElementsAreArray(fill));
    EXPECT_EQ(LastServer(log), "server 2");
    EXPECT_THAT(log, Contains("signed-in"));
  }
  EXPECT_THAT(boxes.Seen(), IsEmpty());
}

// The bound holds only while the client lives: one that ends while the press waits on it is told at once.
TEST_P(LoginEngine, ClientThatEndsWhileThePressWaitsIsReportedAtOnce) {
  const auto client = StandinProcess::Start("press hang 10\n");
  ASSERT_TRUE(client && client->ConnectDialog());
  ULONGLONG killed = 0;
  const ThreadTimer kill(1500, [&] {
    client->Kill();
    killed = GetTickCount64();
  });

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginAbort idle"));
  EXPECT_THAT(boxes.Seen(), ElementsAre(L"ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。"));
  ASSERT_NE(killed, 0u);
  EXPECT_LT(GetTickCount64() - killed, 5000u) << "well before the hang would have ended";
}

// The press of connect is not answered within the send's bound: the run cannot know what the client did with it,
// sends nothing more and says so.
TEST_P(LoginEngineShortSendBound, ClientThatDoesNotAnswerThePressIsReportedAfterTheBound) {
  const auto client = StandinProcess::Start("press hang 10\n");
  ASSERT_TRUE(client && client->ConnectDialog());
  // Only should the bound not hold: the run would wait on the pending attempt for ever.
  const ThreadTimer safety(9000, [this] { engine->Interruption(); });
  const ULONGLONG started = GetTickCount64();

  engine->Login();

  const ULONGLONG took = GetTickCount64() - started;
  EXPECT_THAT(owner.events, ElementsAre("LoginAbort idle"));
  EXPECT_THAT(boxes.Seen(), ElementsAre(kNoAnswerAfterPress));
  EXPECT_GE(took, static_cast<ULONGLONG>(kBoundSeconds * 1000));
  EXPECT_LT(took, 8500u) << "given up after the bound, not when the client's hang ended";
  // Once the client is back, what it received shows: the press was the last message.
  ASSERT_TRUE(client->Folder().WaitForLog("hang over", 10000));
  Sleep(300);  // a message sent meanwhile would be handled now
  const std::vector<std::string> received = ReceivedLines(client->Log());
  ASSERT_THAT(received, Contains("button 1 up"));
  EXPECT_EQ(received.back(), "click 1");
  EXPECT_EQ(client->Folder().CountInLog("button 1 down"), 1u);
}

TEST_P(LoginEngine, QuitRequestDuringARunEndsItAsAStopAndStaysForTheProgramsLoop) {
  const auto client = StandinProcess::Start("press pending\n");
  ASSERT_TRUE(client && client->ConnectDialog());
  const ThreadTimer quit(700, [] { PostQuitMessage(7); });

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginAbort idle"));
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_THAT(client->Log(), Contains("click 1")) << "the pass that saw the request still pressed connect";
}

TEST_P(LoginEngine, ClientThatExitsInsteadOfSigningInIsReported) {
  const auto client = StandinProcess::Start("press exit\n");
  ASSERT_TRUE(client && client->ConnectDialog());

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginAbort idle"));
  EXPECT_THAT(boxes.Seen(), ElementsAre(L"ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。"));
}

TEST_P(LoginEngine, LookAlikeOfAnotherProgramReceivesNothing) {
  // Its dialog is up before the client starts, and it shows an error box of its own.
  const auto lookAlike = StandinProcess::Start("show error パスワードが違います\n", L"notmj.exe");
  ASSERT_TRUE(lookAlike && lookAlike->ConnectDialog() && lookAlike->ErrorBox());
  const StandinFolder folder("press success\n");
  ASSERT_TRUE(folder.Ok());
  const auto entry = UninstallEntry::In32BitView(folder.Path() + L"\\Setup.exe");
  ASSERT_TRUE(entry.Ok());

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginComplete idle"));
  EXPECT_THAT(ReceivedLines(lookAlike->Log()), IsEmpty());
  EXPECT_THAT(folder.Log(), Contains("signed-in"));
  EXPECT_TRUE(IsWindow(lookAlike->ErrorBox()));
}

// A client's main window without its dialog is a client signed in once the client has run for a start-up's time,
// told by the age of its process (the real age plus that time, so that the test need not wait it out); a client
// that has just started has its dialog waited for (below).
TEST_P(LoginEngineOlderClient, SignedInClientIsLeftAloneOnceItHasRunItsStartUpTime) {
  const auto client = StandinProcess::Start("start signed-in\n");
  ASSERT_TRUE(client && client->MainWindow());
  ASSERT_TRUE(client->WaitForIdle());

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginAbort idle"));
  EXPECT_THAT(
      boxes.Seen(),
      ElementsAre(
          L"ミルノア|"
          L"すでに接続しています\r\nログインし直すときは、東風荘の接続画面を開いてから「接続」を押してください。"));
  EXPECT_THAT(ReceivedLines(client->Log()), IsEmpty());
}

// 接続 while the client has just started (its main window up, its connect dialog 3 s later, as the client in the
// Startup folder at a Windows sign-in): the dialog is waited for, filled and pressed.
TEST_P(LoginEngine, ClientThatHasJustStartedGetsItsDialogFilled) {
  const auto client = StandinProcess::Start("start delayed 3000\npress success\n");
  ASSERT_TRUE(client && client->MainWindow());
  ASSERT_EQ(client->Folder().CountInLog("dialog shown"), 0u);

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginComplete idle"));
  EXPECT_THAT(boxes.Seen(), IsEmpty());
  EXPECT_THAT(client->Log(), Contains("signed-in"));
}

// Two copies of the client from two folders: the run stays with the one it filled, even when the other's dialog
// comes to the top meanwhile; the other receives nothing.
TEST_P(LoginEngine, SecondClientIsNeverTouched) {
  const char* const scenario = "answer-delay 600\npress error 満員で接続できません\npress success\n";
  const auto one = StandinProcess::Start(scenario);
  const auto two = StandinProcess::Start(scenario);
  ASSERT_TRUE(one && one->ConnectDialog() && one->WaitForIdle());
  ASSERT_TRUE(two && two->ConnectDialog() && two->WaitForIdle());
  // Once the run has pressed connect in one of them, the other's dialog goes to the top.
  const StandinProcess* filled = nullptr;
  const StandinProcess* other = nullptr;
  const ThreadTimer raise(450, [&] {
    filled = one->Folder().CountInLog("click 1") > 0 ? one.get() : two.get();
    other = filled == one.get() ? two.get() : one.get();
    SetWindowPos(other->ConnectDialog(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  });

  engine->Login();

  ASSERT_TRUE(filled && other);
  EXPECT_THAT(owner.events, ElementsAre("LoginAgain running", "LoginComplete idle"));
  EXPECT_THAT(filled->Log(), Contains("signed-in"));
  EXPECT_EQ(filled->Folder().CountInLog("click 1"), 2u);
  EXPECT_THAT(ReceivedLines(other->Log()), IsEmpty());
}

// A long Japanese text through the real WM_GETTEXT of 250 bytes: its cut ends on a whole character.
TEST_P(LoginEngine, LongJapaneseErrorTextArrivesCutAtAWholeCharacter) {
  std::wstring text = L"パスワード";
  std::string scenario = "press error パスワード";  // the scenario is UTF-8
  for (int i = 0; i < 150; ++i) {
    text += L"違";
    scenario += "違";
  }
  const auto client = StandinProcess::Start(scenario + "\n");
  ASSERT_TRUE(client && client->ConnectDialog());

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginAbort idle"));
  const std::vector<std::wstring> seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].ends_with(L"\r\n\r\n" + text.substr(0, 124))) << "124 characters are 248 bytes";
}

// A client minimized during an attempt that hangs: its dialog is hidden, and still given up at the time limit.
TEST_P(LoginEngine, MinimizedClientGetsTheTimeLimitRetry) {
  const auto client = StandinProcess::Start("minimize 600\npress pending\npress success\n");
  ASSERT_TRUE(client && client->ConnectDialog());
  engine->Timeout(true);
  engine->TimeoutSecond(1);
  bool hiddenAtTheLimit = false;
  const ThreadTimer look(1100, [&] { hiddenAtTheLimit = !IsWindowVisible(client->ConnectDialog()); });
  const ThreadTimer bound(8000, [this] { engine->Interruption(); });  // a run that sits on the hidden dialog

  engine->Login();

  EXPECT_TRUE(hiddenAtTheLimit);
  EXPECT_THAT(owner.events, ElementsAre("LoginTimeout running", "LoginAgain running", "LoginComplete idle"));
  EXPECT_THAT(client->Log(), Contains("attempt given-up"));
  EXPECT_THAT(client->Log(), Contains("signed-in"));
}

// A client in the notification area has hidden its main window and its dialog: the dialog is there all the same,
// filled, and its hung attempt given up at the time limit.
TEST_P(LoginEngine, ClientHiddenToTheNotificationAreaGetsTheTimeLimitRetry) {
  const auto client = StandinProcess::Start("tray 0\npress pending\npress success\n");
  ASSERT_TRUE(client && client->ConnectDialog() && client->WaitForLog("hidden to tray"));
  ASSERT_FALSE(IsWindowVisible(client->ConnectDialog()));
  ASSERT_FALSE(IsWindowVisible(client->MainWindow()));
  engine->Timeout(true);
  engine->TimeoutSecond(1);
  const ThreadTimer bound(8000, [this] { engine->Interruption(); });  // a run that sits on the hidden dialog

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginTimeout running", "LoginAgain running", "LoginComplete idle"));
  EXPECT_THAT(client->Log(), Contains("replacesel 101 0 秘密pw"));
  EXPECT_THAT(client->Log(), Contains("attempt given-up"));
  EXPECT_THAT(client->Log(), Contains("signed-in"));
}

// A dialog hidden while its client is not minimized is on its way out (a sign-in the client takes its time to
// show): the time limit passes meanwhile and does not give it up.
TEST_P(LoginEngine, DialogHiddenOnItsWayOutIsASignInNotARetry) {
  const auto client = StandinProcess::Start("answer-delay 300\npress leave 2500\n");
  ASSERT_TRUE(client && client->ConnectDialog());
  engine->Timeout(true);
  engine->TimeoutSecond(1);

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginComplete idle"));
  EXPECT_THAT(client->Log(), Contains("dialog hidden"));
  EXPECT_EQ(client->Folder().CountInLog("click 2"), 0u);
}

// The client the run starts is minimized before its dialog can be filled: the hidden dialog is filled all the same.
TEST_P(LoginEngine, StartedClientThatIsMinimizedIsFilledAndSignsIn) {
  const StandinFolder folder("minimize 0\npress success\n");
  ASSERT_TRUE(folder.Ok());
  const auto entry = UninstallEntry::In32BitView(folder.Path() + L"\\Setup.exe");
  ASSERT_TRUE(entry.Ok());
  const ULONGLONG started = GetTickCount64();

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginComplete idle"));
  EXPECT_THAT(boxes.Seen(), IsEmpty());
  const std::vector<std::string> log = folder.Log();
  EXPECT_THAT(log, Contains("minimized"));
  EXPECT_THAT(log, Contains("replacesel 101 0 秘密pw"));
  EXPECT_EQ(LastServer(log), "server 2");
  EXPECT_THAT(log, Contains("signed-in"));
  EXPECT_LT(GetTickCount64() - started, 10000u);
}

// A client closed instead of signing in whose process goes on a while after its windows: never a sign-in.
TEST_P(LoginEngine, ClientWhoseProcessLingersAfterItsWindowsIsReportedAsEnded) {
  size_t shown = 0;
  for (const char* linger : {"500", "3000"}) {
    SCOPED_TRACE(linger);
    const auto client = StandinProcess::Start(std::string("press close\nlinger ") + linger + "\n");
    ASSERT_TRUE(client && client->ConnectDialog());
    RecordingOwner run{*engine};

    engine->Login();

    EXPECT_THAT(run.events, ElementsAre("LoginAbort idle"));
    const std::vector<std::wstring> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), ++shown);
    EXPECT_EQ(seen.back(), L"ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。");
    EXPECT_THAT(client->Log(), Contains("closing"));
    if (std::string_view(linger) == "3000") {
      EXPECT_EQ(client->WaitForExit(0), STILL_ACTIVE) << "decided while the process lingered";
    }
  }
}

// A client that throws its dialog away when its error box closes and makes a new one, at once or 300 ms later:
// the new dialog gets the whole fill and one press of connect, then the sign-in.
TEST_P(LoginEngine, RebuiltDialogIsFilledAnewAndPressedOnce) {
  for (const char* rebuild : {"0", "300"}) {
    SCOPED_TRACE(rebuild);
    const auto client = StandinProcess::Start(std::string("rebuild ") + rebuild +
                                              "\nserver 1\npress error 満員で接続できません\npress success\n");
    ASSERT_TRUE(client && client->ConnectDialog());
    RecordingOwner run{*engine};
    engine->Password(L"秘密pw");  // each run wipes its copy at its end

    engine->Login();

    EXPECT_THAT(run.events, ElementsAre("LoginAgain running", "LoginComplete idle"));
    EXPECT_THAT(boxes.Seen(), IsEmpty());
    const std::vector<std::string> log = client->Log();
    const auto rebuilt = std::find(log.begin(), log.end(), "dialog destroyed");
    ASSERT_NE(rebuilt, log.end());
    const std::vector<std::string> after(rebuilt, log.end());
    EXPECT_THAT(after, Contains("dialog shown"));
    EXPECT_THAT(after, Contains("replacesel 100 0 user01"));
    EXPECT_THAT(after, Contains("replacesel 101 0 秘密pw"));
    EXPECT_EQ(LastServer(after), "server 2");
    EXPECT_EQ(std::count(after.begin(), after.end(), "click 1"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "click 1"), 2);
    EXPECT_THAT(after, Contains("signed-in"));
  }
}

// A stop while the client handles a message it took: the run says that it waits (LoginWaiting), ends once the
// client has answered, and looks once more. What reached the client after the stop is only that message, and a
// give-up press when the attempt goes on; connect is never pressed into an attempt that still runs.
class LoginEngineStop : public LoginEngine {
 protected:
  // Runs the engine with 中断 at each of `stopsMs`; the received lines at the first stop and, once the client has
  // logged `settled`, all of them.
  void RunStopped(const StandinProcess& client, std::vector<UINT> stopsMs, std::string_view settled) {
    std::vector<std::unique_ptr<ThreadTimer>> stops;
    for (const UINT ms : stopsMs) {
      stops.push_back(std::make_unique<ThreadTimer>(ms, [this, &client] {
        if (!stopped) atStop = ReceivedLines(client.Log());
        stopped = true;
        engine->Interruption();
      }));
    }
    engine->Login();
    ended = GetTickCount64();
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(client.Folder().WaitForLog(settled, 10000));
    Sleep(300);  // a message sent meanwhile would be handled now
    const std::vector<std::string> all = ReceivedLines(client.Log());
    ASSERT_GE(all.size(), atStop.size());
    afterStop.assign(all.begin() + static_cast<std::ptrdiff_t>(atStop.size()), all.end());
  }

  bool stopped = false;
  std::vector<std::string> atStop, afterStop;
  ULONGLONG ended = 0;
};

TEST_P(LoginEngineStop, PressSlow4sStoppedAt1_5sWaitsThenTellsTheSignInOrGivesUp) {
  struct Case {
    const char* scenario;
    std::vector<std::string> events;
    std::vector<std::wstring> told;
    std::vector<std::string> afterStop;
  };
  for (const Case& c : {
           Case{"press slow 4 success\n",
                {"LoginWaiting running", "LoginComplete idle"},
                {std::wstring(kSignedInAfterStop)},
                {}},
           Case{"press slow 4 pending\n",
                {"LoginWaiting running", "LoginAbort idle"},
                {},
                {"button 2 down", "button 2 up", "click 2"}},
       }) {
    SCOPED_TRACE(c.scenario);
    owner.events.clear();
    engine->Password(L"秘密pw");
    const auto client = StandinProcess::Start(c.scenario);
    ASSERT_TRUE(client && client->ConnectDialog());

    const size_t toldBefore = boxes.Seen().size();
    RunStopped(*client, {1500}, "slow over");

    EXPECT_THAT(owner.events, testing::ElementsAreArray(c.events));
    const std::vector<std::wstring> told = boxes.Seen();
    EXPECT_THAT(std::vector<std::wstring>(told.begin() + static_cast<std::ptrdiff_t>(toldBefore), told.end()),
                testing::ElementsAreArray(c.told));
    EXPECT_THAT(atStop, Contains("click 1")) << "the press was taken before the stop";
    EXPECT_THAT(afterStop, testing::ElementsAreArray(c.afterStop));
    const std::vector<std::string> log = client->Log();
    const auto over = std::find(log.begin(), log.end(), "slow over");
    EXPECT_NE(over, log.end()) << "the run ended after the client's handler";
    EXPECT_EQ(client->Folder().CountInLog("click 1"), 1u);
  }
}

// The password's replace-selection stalls 3 s and 中断 comes at 1.5 s: the password lands when the client wakes,
// as the message was taken, but nothing after it does, and connect is never pressed.
TEST_P(LoginEngineStop, StallInThePasswordsReplaceSelection) {
  const auto client = StandinProcess::Start("stall replacesel 101 3\npress success\n");
  ASSERT_TRUE(client && client->ConnectDialog());

  RunStopped(*client, {1500}, "stall over");

  EXPECT_THAT(owner.events, ElementsAre("LoginWaiting running", "LoginAbort idle"));
  EXPECT_THAT(boxes.Seen(), IsEmpty());
  ASSERT_FALSE(atStop.empty());
  EXPECT_EQ(atStop.back(), "replacesel 101 0 秘密pw") << "the message the client was handling";
  EXPECT_THAT(afterStop, IsEmpty());
  EXPECT_EQ(client->Folder().CountInLog("button 1"), 0u);
}

// Two quick stops while the client stalls 4 s in the fill's first key: the run waits for that key and no more;
// its key-up and the rest of the fill never reach the client, before or after the run ended.
TEST_P(LoginEngineStop, TwoQuickStopsDuringAStalledKey) {
  const auto client = StandinProcess::Start("stall keydown 1026 4\n");
  ASSERT_TRUE(client && client->ConnectDialog());

  RunStopped(*client, {1000, 1200}, "stall over");

  EXPECT_THAT(owner.events, ElementsAre("LoginWaiting running", "LoginAbort idle"));
  EXPECT_THAT(boxes.Seen(), IsEmpty());
  EXPECT_THAT(atStop, ElementsAre("key 1026 down VK_UP"));
  EXPECT_THAT(afterStop, IsEmpty());
}

// 接続 right after a stop whose press the client went on with: the old attempt was given up before the new run,
// which fills the dialog again and presses connect once.
TEST_P(LoginEngineStop, ConnectRightAfterAStop) {
  const auto client = StandinProcess::Start("press slow 3 pending\npress success\n");
  ASSERT_TRUE(client && client->ConnectDialog());
  RunStopped(*client, {1500}, "slow over");
  ASSERT_THAT(owner.events, ElementsAre("LoginWaiting running", "LoginAbort idle"));

  owner.events.clear();
  engine->Password(L"秘密pw");
  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginComplete idle"));
  EXPECT_THAT(boxes.Seen(), IsEmpty());
  const std::vector<std::string> log = client->Log();
  const auto givenUp = std::find(log.begin(), log.end(), "attempt given-up");
  ASSERT_NE(givenUp, log.end());
  EXPECT_EQ(std::count(log.begin(), givenUp, "click 1"), 1);
  EXPECT_EQ(std::count(givenUp, log.end(), "click 1"), 1) << "pressed again only after the old attempt was given up";
  EXPECT_THAT(std::vector<std::string>(givenUp, log.end()), Contains("replacesel 101 0 秘密pw"));
  EXPECT_THAT(log, Contains("signed-in"));
}

// The client answers the probe before connect's button-up and then sleeps 3 s (a timer that came due): the
// button-up does not wait in its queue, so with 中断 at 1.5 s connect is never clicked, and the last look gives up
// the attempt instead of telling a sign-in that the stop would have caused. Without a stop the button-up goes out
// again once the client is back, and the client signs in.
TEST_P(LoginEngineStop, ClientBusyRightAfterAnsweringTheProbeOfConnectsButtonUp) {
  const auto client = StandinProcess::Start("stall probe 1 3 2\npress success\n");
  ASSERT_TRUE(client && client->ConnectDialog());

  RunStopped(*client, {1500}, "stall over");

  EXPECT_THAT(owner.events, ElementsAre("LoginWaiting running", "LoginAbort idle"));
  EXPECT_THAT(boxes.Seen(), IsEmpty());
  EXPECT_THAT(atStop, Contains("button 1 down"));
  EXPECT_EQ(client->Folder().CountInLog("click 1"), 0u) << "the button-up never clicked after the stop";
  EXPECT_THAT(afterStop, ElementsAre("button 2 down", "button 2 up", "click 2"));
}

TEST_P(LoginEngine, ClientBusyRightAfterAnsweringTheProbeOfConnectsButtonUpIsPressedOnceItIsBack) {
  const auto client = StandinProcess::Start("stall probe 1 3 2\npress success\n");
  ASSERT_TRUE(client && client->ConnectDialog());

  engine->Login();

  EXPECT_THAT(owner.events, ElementsAre("LoginComplete idle"));
  EXPECT_THAT(boxes.Seen(), IsEmpty());
  EXPECT_EQ(client->Folder().CountInLog("click 1"), 1u);
  EXPECT_THAT(client->Log(), Contains("signed-in"));
}

// A client hung in the press's handler past the send's bound: the stop waits only until the link has given up,
// then the give-up press is not left queued in the hung client; the user hears that the press may have reached it.
TEST_P(LoginEngineShortSendBound, StopDuringAHungPressLeavesNothingQueued) {
  const auto client = StandinProcess::Start("press hang 8\n");
  ASSERT_TRUE(client && client->ConnectDialog());
  std::vector<std::string> atStop;
  const ThreadTimer stop(1500, [&] {
    atStop = ReceivedLines(client->Log());
    engine->Interruption();
  });

  engine->Login();

  EXPECT_EQ(client->Folder().CountInLog("hang over"), 0u)
      << "the link gave up on the press after its bound, not when the hang ended";
  EXPECT_THAT(owner.events, ElementsAre("LoginWaiting running", "LoginAbort idle"));
  EXPECT_THAT(boxes.Seen(), ElementsAre(kNoAnswerAfterPress));
  ASSERT_THAT(atStop, Contains("click 1"));
  ASSERT_TRUE(client->Folder().WaitForLog("hang over", 10000));
  Sleep(300);
  EXPECT_EQ(ReceivedLines(client->Log()).size(), atStop.size()) << "nothing reached the client after the stop";
}

INSTANTIATE_TEST_SUITE_P(Client, LoginEngine, testing::ValuesIn(standin_test::kStandinBuilds),
                         standin_test::StandinBuildName());
INSTANTIATE_TEST_SUITE_P(Client, LoginEngineShortSendBound, testing::ValuesIn(standin_test::kStandinBuilds),
                         standin_test::StandinBuildName());
INSTANTIATE_TEST_SUITE_P(Client, LoginEngineOlderClient, testing::ValuesIn(standin_test::kStandinBuilds),
                         standin_test::StandinBuildName());
INSTANTIATE_TEST_SUITE_P(Client, LoginEngineStop, testing::ValuesIn(standin_test::kStandinBuilds),
                         standin_test::StandinBuildName());

}  // namespace
