// The client as Windows runs it: minimized (its dialog and boxes hidden but there), a connect dialog that lacks a
// control, and an error box that does not take the reads or the close.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login/LoginPace.h"
#include "tests/host/login_rig.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Windows hides the dialog and the boxes of a minimized client, and a client going to the notification area hides
// its main window and dialog: they count as there for the fill, the presses, the time limit and the wait for a
// started client's dialog.
TEST(LoginMinimizedClient, ItsHiddenDialogAndBoxesAreThereForEveryStep) {
  struct Case {
    const char* name;
    std::function<void(LoginRig&)> setUp;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"minimized during a hung attempt: the time limit gives it up",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddClient();
         rig.engine->Timeout(true);
         rig.engine->TimeoutSecond(1);
         rig.fake.answers.push_back([] {});
         rig.fake.At(0.5, [&rig, client] { rig.fake.Minimize(client); });
       },
       {"LoginTimeout", "LoginAgain", "LoginComplete"}},
      {"minimized with a box of a retry kind",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddClient();
         rig.fake.At(0.25, [&rig, client] { rig.fake.Minimize(client); });
         rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
       },
       {"LoginAgain", "LoginComplete"}},
      {"started, then minimized before its dialog showed",
       [](LoginRig& rig) {
         rig.fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
         rig.fake.onStart = [&rig](platform::ProcessId process) {
           rig.fake.AddMainWindow(process);
           rig.fake.Minimize(process);
           rig.fake.After(1.0, [&rig, process] { rig.fake.AddConnectDialog(process); });
         };
       },
       {"LoginComplete"}},
      {"hidden to the notification area during a hung attempt: the time limit gives it up",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddClient();
         rig.engine->Timeout(true);
         rig.engine->TimeoutSecond(1);
         rig.fake.answers.push_back([] {});
         rig.fake.At(0.5, [&rig, client] { rig.fake.HideToTray(client); });
       },
       {"LoginTimeout", "LoginAgain", "LoginComplete"}},
      {"hidden to the notification area with a box of a retry kind",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddClient();
         rig.fake.At(0.25, [&rig, client] { rig.fake.HideToTray(client); });
         rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
       },
       {"LoginAgain", "LoginComplete"}},
      {"started, then hidden to the notification area before its dialog showed",
       [](LoginRig& rig) {
         rig.fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
         rig.fake.onStart = [&rig](platform::ProcessId process) {
           rig.fake.AddMainWindow(process);
           rig.fake.HideToTray(process);
           rig.fake.After(1.0, [&rig, process] {
             rig.fake.AddConnectDialog(process);
             rig.fake.HideToTray(process);
           });
         };
       },
       {"LoginComplete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    c.setUp(rig);
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    EXPECT_EQ(rig.owner.events, c.events);
    EXPECT_THAT(rig.fake.Actions(), Contains("dlg.101 replacesel 0 秘密pw"));
    EXPECT_THAT(rig.fake.messages, IsEmpty());
    EXPECT_LT(rig.fake.Now(), 2.5) << "no wait for a hidden dialog to go away";
  }
}

// A dialog hidden while its client's main window shows is on its way out for a few seconds; still there after
// them, it counts as there: the time limit gives its attempt up, and a started client's dialog is filled.
TEST(LoginHiddenDialog, HiddenWhileItsOwnerShowsCountsAsThereAfterTheBound) {
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "a started client's dialog that never shows" : "hidden during a hung attempt");
    LoginRig rig;
    rig.engine->Timeout(true);
    rig.engine->TimeoutSecond(1);
    double hiddenAt = 0.0, decidedAt = -1.0;
    if (started) {
      rig.fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
      rig.fake.onStart = [&rig](platform::ProcessId process) {
        rig.fake.AddMainWindow(process);
        rig.fake.SetVisible(rig.fake.AddConnectDialog(process), false);
      };
      rig.fake.answers.push_back([&] { decidedAt = rig.fake.Now(); });
    } else {
      rig.fake.AddClient();
      hiddenAt = 0.5;
      rig.fake.At(hiddenAt, [&] { rig.fake.SetVisible(rig.fake.Find("dlg"), false); });
      rig.fake.answers.push_back([] {});
      rig.owner.onTimeout = [&] { decidedAt = rig.fake.Now(); };
    }
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    EXPECT_EQ(rig.owner.events.back(), "LoginComplete");
    // First seen hidden by the next look (a pass of 0.2 s, or a poll of the start's wait).
    EXPECT_GE(decidedAt, hiddenAt + pace::kHiddenDialogSeconds);
    EXPECT_LE(decidedAt, hiddenAt + pace::kHiddenDialogSeconds + 0.3);
  }
}

// The dialog must be shown (or hidden by its minimized client) and have every control it is filled or pressed
// through; a dialog still being made is waited for, as at the start.
TEST(LoginMissingControl, DialogIsFilledOnlyOnceItHasEveryControl) {
  for (const int missing : client::kConnectControls) {
    SCOPED_TRACE(missing);
    LoginRig rig;
    const auto client = rig.fake.AddProcess(L"C:\\MJ\\mj.exe");
    rig.fake.AddMainWindow(client);
    const auto dialog = rig.fake.AddConnectDialog(client, "dlg", false);
    for (const int id : client::kConnectControls) {
      if (id != missing) rig.fake.AddControl(dialog, id, L"");
    }
    rig.fake.At(1.0, [&] { rig.fake.AddControl(dialog, missing, L""); });
    double firstKey = -1.0;
    rig.fake.answers.push_back([&] {
      firstKey = rig.fake.Now();
      rig.fake.After(0.1, [&] { rig.fake.Destroy(dialog); });
    });
    rig.Run();
    EXPECT_THAT(rig.owner.events, ElementsAre("LoginComplete"));
    EXPECT_GE(firstKey, 1.0) << "nothing was sent before the control came";
    EXPECT_EQ(rig.fake.Selection(dialog), AppSettings.LastHost);
  }
}

// A dialog that never gets its control, or loses one before the fill, ends the run with the program's message:
// typing on would press connect with the server or the account the dialog held before, and an error box of the
// client that is open is left alone. A client that ends meanwhile is told as such.
TEST(LoginMissingControl, ControlThatNeverComesOrGoesEndsTheRunWithAMessage) {
  struct Case {
    const char* name;
    bool vanishes;  // the ID box is there at the start and gone before the fill; else it never comes
    double endsAt;
    double clientEndsAt = 0.0;  // 0: it runs on
    std::string told = kNoDialog;
  };
  for (const Case& c : {Case{"never comes", false, 30.2}, Case{"gone before the fill", true, 0.2},
                        Case{"never comes, and the client ends", false, 2.0, 2.0,
                             "message ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。"}}) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddProcess(L"C:\\MJ\\mj.exe");
    rig.fake.AddMainWindow(client);
    const auto dialog = rig.fake.AddConnectDialog(client, "dlg", false);
    for (const int id : client::kConnectControls) {
      if (id != client::kIdBox || c.vanishes) rig.fake.AddControl(dialog, id, L"");
    }
    if (c.vanishes) rig.fake.At(0.1, [&] { rig.fake.Destroy(rig.fake.Find("dlg.100")); });
    if (c.clientEndsAt > 0) rig.fake.At(c.clientEndsAt, [&rig, client] { rig.fake.EndProcess(client); });
    rig.fake.ShowErrorBox(client, L"満員で接続できません");
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    double ended = 0.0;
    rig.owner.onAbort = [&] { ended = rig.fake.Now(); };
    rig.Run();
    EXPECT_THAT(rig.Tail(2), ElementsAre(c.told, "LoginAbort idle"));
    EXPECT_THAT(rig.ActionsOn("dlg.1 "), IsEmpty());
    EXPECT_THAT(rig.ActionsOn("dlg.101"), IsEmpty()) << "the password goes nowhere near a dialog that lacks a box";
    EXPECT_THAT(rig.ActionsOn("box"), IsEmpty());
    EXPECT_NEAR(ended, c.endsAt, 0.1);
  }
}

// The reads and the close of an error box are sends like any other: one that the box does not take ends the run
// as a client that does not answer, and nothing more is sent; the fatal message only shows a text that was read.
TEST(LoginErrorBoxLost, ReadOrCloseNotTakenEndsTheRunWithoutTheFatalMessage) {
  struct Case {
    const char* name;
    std::function<void(LoginRig&, platform::ProcessId)> atBox;  // when the box shows
    double stopAfter;                                           // after the box showed; 0: no stop
    std::vector<std::string> tail;
    double longest;  // from the box to the end of the run; a lost send is given up after the send bound
  };
  const std::vector<Case> cases = {
      {"read lost",
       [](LoginRig& rig, platform::ProcessId client) { rig.fake.LoseMessage(client); },
       0.0,
       {"lost box.65535 gettext 250", kNoAnswerAfterPress, "LoginAbort idle"},
       platform::kSendBoundSeconds + 3.5},
      {"close lost",
       [](LoginRig& rig, platform::ProcessId client) { rig.fake.LoseMessage(client, 1); },
       0.0,
       {"lost box.2 down", kNoAnswerAfterPress, "LoginAbort idle"},
       platform::kSendBoundSeconds + 3.5},
      {"read refused, without higher rights",
       [](LoginRig& rig, platform::ProcessId client) { rig.fake.Refuse(client); },
       0.0,
       {"denied box.65535 gettext 250", kNoAnswerAfterPress, "LoginAbort idle"},
       0.5},
      {"read refused, client of higher rights",
       [](LoginRig& rig, platform::ProcessId client) { rig.fake.Elevate(client); },
       0.0,
       {"denied box.65535 gettext 250", kElevated, "LoginAbort idle"},
       0.5},
      {"read of a client busy before it, cut off by a stop",
       [](LoginRig& rig, platform::ProcessId client) { rig.fake.HangAtNextMessage(client, 60.0, 0, true); },
       1.0,
       {"abandoned box.65535 gettext 250", "LoginAbort idle"},
       1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    double shown = 0.0, ended = 0.0;
    rig.fake.answers.push_back([&] {
      rig.fake.After(0.1, [&] {
        rig.fake.ShowErrorBox(client, L"満員で接続できません");
        shown = rig.fake.Now();
        c.atBox(rig, client);
        if (c.stopAfter > 0) rig.fake.After(c.stopAfter, [&] { rig.engine->Interruption(); });
      });
    });
    rig.owner.onAbort = [&] { ended = rig.fake.Now(); };
    rig.Run();
    EXPECT_THAT(rig.Tail(c.tail.size()), ElementsAreArray(c.tail)) << "nothing was sent after the box's lost send";
    EXPECT_THAT(rig.owner.events, ElementsAre("LoginAbort"));
    EXPECT_LE(ended - shown, c.longest);
    for (const FakeLoginPlatform::Message& message : rig.fake.messages) EXPECT_NE(message.title, L"「ミルノア」");
  }
}

}  // namespace
