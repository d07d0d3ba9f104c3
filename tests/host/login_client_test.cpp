// Which windows the engine trusts as the client's, how it reads and closes error boxes, and the client that
// goes away or refuses messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/login_rig.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

size_t CountOf(const std::vector<std::string>& actions, const std::string& action) {
  return static_cast<size_t>(std::count(actions.begin(), actions.end(), action));
}

TEST(LoginClientWindows, LookAlikeConnectDialogsOfOtherProgramsGetNothing) {
  struct Case {
    const char* name;
    std::wstring foreignImage;
    bool clientToo;
    std::string end;
  };
  const std::vector<Case> cases = {
      {"look-alike above the client's dialog", L"C:\\Games\\MJ\\notmj.exe", true, "LoginComplete idle"},
      {"look-alike alone is no dialog at all", L"C:\\Games\\MJ\\notmj.exe", false, "LoginAbort idle"},
      {"a folder named mj.exe", L"C:\\mj.exe\\viewer.exe", false, "LoginAbort idle"},
      {"a longer name", L"C:\\Games\\xmj.exe", false, "LoginAbort idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    if (c.clientToo) rig.fake.AddClient();
    const auto foreign = rig.fake.AddProcess(c.foreignImage);
    rig.fake.AddMainWindow(foreign);
    rig.fake.AddConnectDialog(foreign, "foreign");
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    EXPECT_THAT(rig.ActionsOn("foreign"), IsEmpty());
    EXPECT_EQ(rig.Tail(1).front(), c.end);
    if (!c.clientToo)
      EXPECT_THAT(rig.fake.Actions(), Contains("message "
                                               "ミルノア|"
                                               "東風荘のパスの取得に失敗しました\r\n東風荘を起動してから「接続」を押す"
                                               "か、東風荘をインストールし直してください。"));
  }
}

// A process under the client's own name that runs below medium integrity (a sandbox) gets nothing; alone, it is
// told, and no second client is started beside it.
TEST(LoginClientWindows, ASandboxedProcessUnderTheClientsNameGetsNothing) {
  for (const bool clientToo : {true, false}) {
    SCOPED_TRACE(clientToo);
    LoginRig rig;
    if (clientToo) rig.fake.AddClient();
    const auto sandboxed = rig.fake.AddProcess(L"C:\\Games\\MJ\\mj.exe");
    rig.fake.Sandbox(sandboxed);
    rig.fake.AddMainWindow(sandboxed);
    rig.fake.AddConnectDialog(sandboxed, "sandboxed");
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    EXPECT_THAT(rig.ActionsOn("sandboxed"), IsEmpty());
    EXPECT_EQ(rig.Tail(1).front(), clientToo ? "LoginComplete idle" : "LoginAbort idle");
    if (!clientToo) EXPECT_THAT(rig.fake.Actions(), Contains(kSandboxed));
    EXPECT_THAT(rig.fake.started, IsEmpty());
  }
}

// The user's client is used whatever the program's own rights; a client below medium integrity, or one whose
// process cannot be examined, gets nothing and is told, and no second client is started beside it.
TEST(LoginClientWindows, TheUsersClientWhateverTheProgramsRights) {
  using Integrity = FakeLoginPlatform::Integrity;
  const std::string kUsed = "used";  // the sign-in goes ahead (at its dialog) or is there already (signed in)
  struct Case {
    Integrity own, client;
    std::string atDialog, signedIn;  // the run's closing message, or kUsed
  };
  const std::vector<Case> cases = {
      {Integrity::Medium, Integrity::Untrusted, kSandboxed, kSandboxed},
      {Integrity::Medium, Integrity::Low, kSandboxed, kSandboxed},
      {Integrity::Medium, Integrity::Medium, kUsed, kUsed},
      {Integrity::Medium, Integrity::High, kElevated, kUsed},  // the system refuses the first message
      {Integrity::Medium, Integrity::Unknown, kUnknown, kUnknown},
      {Integrity::High, Integrity::Untrusted, kSandboxed, kSandboxed},
      {Integrity::High, Integrity::Low, kSandboxed, kSandboxed},
      {Integrity::High, Integrity::Medium, kUsed, kUsed},
      {Integrity::High, Integrity::High, kUsed, kUsed},
      {Integrity::High, Integrity::Unknown, kUnknown, kUnknown},
  };
  for (const Case& c : cases) {
    for (const bool atDialog : {true, false}) {
      SCOPED_TRACE(testing::Message() << "own " << static_cast<int>(c.own) << " client " << static_cast<int>(c.client)
                                      << (atDialog ? " at its dialog" : " signed in"));
      LoginRig rig;
      rig.fake.SetUninstallString(L"C:\\Games\\MJ\\Setup.exe");
      rig.fake.ownIntegrity = c.own;
      const auto client = rig.fake.AddProcess(L"C:\\Games\\MJ\\mj.exe");
      rig.fake.SetIntegrity(client, c.client);
      rig.fake.AddMainWindow(client);
      if (atDialog) rig.fake.AddConnectDialog(client);
      rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
      rig.Run();
      const std::string& expected = atDialog ? c.atDialog : c.signedIn;
      if (expected != kUsed) {
        EXPECT_THAT(rig.Tail(2), ElementsAre(expected, "LoginAbort idle"));
      } else if (atDialog) {
        EXPECT_THAT(rig.Tail(2), ElementsAre("dlg.1 up", "LoginComplete idle"));
      } else {
        EXPECT_THAT(rig.Tail(2), ElementsAre(kAlreadyConnected, "LoginAbort idle"));
      }
      EXPECT_EQ(CountOf(rig.fake.Actions(), "dlg.100 replacesel 0 user01"), atDialog && expected == kUsed ? 1u : 0u)
          << "the ID goes only to the user's client, and only when the system lets it through";
      EXPECT_THAT(rig.fake.started, IsEmpty()) << "never a second client";
    }
  }
}

// A window under the client's name whose program cannot be named (its process cannot be opened) may be the
// user's client: it is told rather than a second client started, and a client of the user's is still used.
TEST(LoginClientWindows, AWindowWhoseProgramCannotBeNamedKeepsASecondClientFromStarting) {
  for (const bool clientToo : {true, false}) {
    SCOPED_TRACE(clientToo);
    LoginRig rig;
    rig.fake.SetUninstallString(L"C:\\Games\\MJ\\Setup.exe");
    if (clientToo) rig.fake.AddClient();
    const auto unnamed = rig.fake.AddProcess(L"");
    rig.fake.AddMainWindow(unnamed);
    rig.fake.AddConnectDialog(unnamed, "unnamed");
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    EXPECT_THAT(rig.ActionsOn("unnamed"), IsEmpty());
    EXPECT_THAT(rig.Tail(2),
                ElementsAre(clientToo ? "dlg.1 up" : kUnknown, clientToo ? "LoginComplete idle" : "LoginAbort idle"));
    EXPECT_THAT(rig.fake.started, IsEmpty());
  }
}

// The ID and the password go only into boxes of the client's own process, looked at just before each message: a
// window of another program put into the dialog, even while the fill waits on the client, receives nothing.
TEST(LoginClientWindows, TextGoesOnlyIntoBoxesOfTheClientsProcess) {
  struct Case {
    const char* name;
    int box;
    double handedOverAt;  // 0: before the run
  };
  // The client takes 1 s over the password box's selection, from 0.2 s on.
  const std::vector<Case> cases = {
      {"ID box of another process", client::kIdBox, 0.0},
      {"password box of another process", client::kPasswordBox, 0.0},
      {"password box handed over while the client is busy", client::kPasswordBox, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    const auto other = rig.fake.AddProcess(L"C:\\Tools\\spy.exe");
    const auto dialog = rig.fake.Find("dlg");
    rig.fake.HangAtNextMessage(client, 1.0, MessagesBefore("dlg.101 setsel"));
    rig.fake.At(c.handedOverAt, [&] { rig.fake.GiveControlTo(dialog, c.box, other); });
    rig.fake.At(3.0, [&] { rig.engine->Interruption(); });
    rig.Run();
    const std::string box = "dlg." + std::to_string(c.box) + " replacesel";
    for (const std::string& action : rig.fake.Actions()) EXPECT_FALSE(action.starts_with(box)) << action;
    EXPECT_THAT(rig.ActionsOn("dlg.1 "), IsEmpty()) << "connect is not pressed over a box left empty";
  }
}

// The run holds the client's process from the start to its closing event, so that its id cannot name another
// process meanwhile; a client that ends before it is held is reported and gets nothing.
TEST(LoginClientProcess, IsHeldForTheWholeRun) {
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started);
    LoginRig rig;
    platform::ProcessId client = 0;
    if (started) {
      rig.fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
      rig.fake.onStart = [&](platform::ProcessId process) {
        client = process;
        rig.fake.AddMainWindow(process);
        rig.fake.AddConnectDialog(process);
      };
    } else {
      client = rig.fake.AddClient();
    }
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.5));
    std::vector<int> holds;
    rig.fake.At(0.5, [&] { holds.push_back(rig.fake.Holds(client)); });
    rig.owner.onComplete = [&] { holds.push_back(rig.fake.Holds(client)); };
    rig.Run();
    EXPECT_THAT(holds, ElementsAre(1, 1));
    EXPECT_EQ(rig.fake.Holds(client), 0) << "let go when the run is over";
  }
}

TEST(LoginClientProcess, ClientThatEndsBeforeItIsHeldIsReported) {
  struct Case {
    const char* name;
    std::function<void(FakeLoginPlatform&, platform::ProcessId)> end;
  };
  const std::vector<Case> cases = {
      {"ended", [](FakeLoginPlatform& fake, platform::ProcessId client) { fake.EndProcess(client); }},
      {"ended, its windows not yet gone",
       [](FakeLoginPlatform& fake, platform::ProcessId client) { fake.StopRunning(client); }},
      {"ended, its id taken by a new process",
       [](FakeLoginPlatform& fake, platform::ProcessId client) { fake.ReuseProcessId(client); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.beforeHold = [&] { c.end(rig.fake, client); };
    rig.Run();
    EXPECT_THAT(
        rig.fake.Actions(),
        ElementsAre("message ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。", "LoginAbort idle"));
  }
}

TEST(LoginClientWindows, ErrorBoxesOfOtherProcessesAreLeftAlone) {
  for (const std::wstring image : {L"C:\\Tools\\notmj.exe", L"C:\\Other\\mj.exe"}) {
    LoginRig rig;
    rig.fake.AddClient();
    const auto other = rig.fake.AddProcess(image);
    rig.fake.At(0.3, [&] { rig.fake.ShowErrorBox(other, L"パスワードが違います", true, "otherbox"); });
    rig.fake.answers.push_back(rig.fake.SignInAfter(1.0));
    rig.Run();
    EXPECT_THAT(rig.ActionsOn("otherbox"), IsEmpty());
    EXPECT_NE(rig.fake.Find("otherbox"), platform::WindowHandle::None);
    EXPECT_THAT(rig.owner.events, ElementsAre("LoginComplete"));
  }
}

TEST(LoginErrorBox, BoxWithoutCloseButtonIsClosedAsAWholeAndDecidedOnce) {
  for (const std::wstring text : {L"満員で接続できません", L"パスワードが違います"}) {
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, text, false));
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    const std::vector<std::string> actions = rig.fake.Actions();
    EXPECT_EQ(CountOf(actions, "box close"), 1u);
    EXPECT_EQ(CountOf(actions, "box.65535 gettext 250"), 1u);
    EXPECT_THAT(rig.ActionsOn("box.1"), IsEmpty()) << "its button 1 is not control 2";
    EXPECT_EQ(rig.fake.Find("box"), platform::WindowHandle::None);
    EXPECT_EQ(rig.owner.events.size(), text == L"満員で接続できません" ? 2u : 1u);
  }
}

TEST(LoginErrorBox, TextThatArrivesLateIsReadAgainUntilItIsThere) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.answers.push_back([&] {
    rig.fake.After(0.1, [&] {
      const auto box = rig.fake.ShowErrorBox(client, L"");
      rig.fake.After(1.0, [&, box] { rig.fake.SetText(box, 65535, L"満員で接続できません"); });
    });
  });
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  EXPECT_GT(CountOf(rig.fake.Actions(), "box.65535 gettext 250"), 2u);
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginAgain", "LoginComplete"));
}

// A box whose text never comes is read again for a bounded time, then closed; one that goes away ends the
// re-reading at once. Both are decided by the kind last read in the run (none: fatal with an empty text).
TEST(LoginErrorBox, EmptyTextIsReadAgainOnlyWhileTheBoxStaysAndWithinABound) {
  struct Case {
    const char* name;
    double vanishAfter;  // 0: stays
    double longestRead;
  };
  for (const Case& c : {Case{"stays empty", 0.0, 3.1}, Case{"vanishes", 1.0, 1.1}}) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    double shown = 0.0;
    rig.fake.answers.push_back([&] {
      rig.fake.After(0.1, [&] {
        const auto box = rig.fake.ShowErrorBox(client, L"");
        shown = rig.fake.Now();
        if (c.vanishAfter > 0) rig.fake.After(c.vanishAfter + 0.2, [&, box] { rig.fake.Destroy(box); });
      });
    });
    double closed = 0.0;
    rig.fake.whileMessageShown = [&](const FakeLoginPlatform::Message&) { closed = rig.fake.Now(); };
    rig.Run();
    EXPECT_THAT(rig.Tail(2), ElementsAre(kFatalHead, "LoginAbort idle"));
    EXPECT_LE(closed - shown, c.longestRead + 0.2 + 0.2);  // after the pass pause and the pause before reading
  }
}

TEST(LoginErrorBox, EmptyTextIsDecidedByTheKindReadBeforeInTheRun) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
  rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L""));
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginAgain", "LoginAgain", "LoginComplete"));
}

TEST(LoginErrorBox, LongTextArrivesCutTo249Bytes) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  const std::wstring text = L"パスワード" + std::wstring(290, L'a');  // 300 bytes in Shift_JIS
  rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, text));
  rig.Run();
  ASSERT_EQ(rig.fake.messages.size(), 1u);
  const std::wstring& shown = rig.fake.messages[0].text;
  EXPECT_EQ(shown.substr(shown.find(L"パスワード")), L"パスワード" + std::wstring(239, L'a'));
}

// The client's main window is there whenever the client runs: a dialog gone with it is a client that has ended,
// however long its process takes to end after its windows.
TEST(LoginClientGone, DialogGoneWithTheMainWindowIsAClientThatEnded) {
  struct Case {
    const char* name;
    double lingers;  // < 0: the process stays
    bool mainWindowStays;
    std::vector<std::string> tail;
  };
  const std::vector<std::string> ended = {"message ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。",
                                          "LoginAbort idle"};
  const std::vector<Case> cases = {
      {"process ended with its windows", 0.0, false, ended},
      {"process lingers 0.5 s", 0.5, false, ended},
      {"process lingers 3 s", 3.0, false, ended},
      {"process stays", -1.0, false, ended},
      {"main window stays: signed in", -1.0, true, {"dlg.1 up", "LoginComplete idle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.answers.push_back([&] {
      rig.fake.After(0.1, [&] {
        rig.fake.Destroy(rig.fake.Find("dlg"));
        if (!c.mainWindowStays) rig.fake.Destroy(rig.fake.Find("main"));
        if (c.lingers >= 0) rig.fake.After(c.lingers, [&] { rig.fake.EndProcess(client); });
      });
    });
    rig.Run();
    EXPECT_THAT(rig.Tail(c.tail.size()), testing::ElementsAreArray(c.tail));
    EXPECT_LE(rig.fake.Now(), 0.7) << "decided at the end of the pass that found the dialog gone";
  }
}

TEST(LoginClientElevated, RefusedMessageEndsTheRunAndNothingMoreIsSent) {
  LoginRig rig;
  AppSettings.LastHost = 2;
  const auto client = rig.fake.AddClient();
  rig.fake.Elevate(client);
  rig.Run();
  std::vector<std::string> sent;
  for (const std::string& action : rig.fake.Actions()) {
    if (action.rfind("dlg.", 0) == 0 || action.rfind("denied ", 0) == 0) sent.push_back(action);
  }
  EXPECT_THAT(sent, ElementsAre("denied dlg.1026 keydown VK_UP"));
  EXPECT_THAT(rig.Tail(2), ElementsAre("message "
                                       "ミルノア|"
                                       "東風荘が管理者として実行されているため操作できません\r\n東風荘を、管理者として"
                                       "ではなく普通に起動し直してください。",
                                       "LoginAbort idle"));
  EXPECT_THAT(rig.fake.messages, Not(IsEmpty()));
}

}  // namespace
