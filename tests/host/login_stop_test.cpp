// A stop that gives up a message the client had taken: the run waits for the client, says so, and looks once
// more; a close does not wait; a new run never sends behind a send still with the client; and a press of
// connect that found no window starts no attempt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login/LoginPace.h"
#include "tests/host/login_rig.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// What reached the client after the first send given up: a message the client ends late, and any send after it.
std::vector<std::string> ReachedAfterStop(const LoginRig& rig) {
  const std::vector<std::string> actions = rig.fake.Actions();
  auto at = std::find_if(actions.begin(), actions.end(),
                         [](const std::string& a) { return a.starts_with("abandoned "); });
  std::vector<std::string> reached;
  if (at == actions.end()) return reached;
  for (++at; at != actions.end(); ++at) {
    if (at->starts_with("dlg") || at->starts_with("box") || at->starts_with("late ")) reached.push_back(*at);
  }
  return reached;
}

// The messages before the password's text and before connect's button-up, counted in the rig's fill.
const int kPasswordText = MessagesBefore("dlg.101 replacesel"), kConnectUp = MessagesBefore("dlg.1 up");

TEST(LoginStopAfterTaken, WaitsForTheClientSaysSoAndLooksOnce) {
  // BoxOpen: pending, with an error box of the client open from the start (found only after the fill).
  enum class Client { Pending, SignsIn, ClosesItsDialogSlowly, BoxOpen };
  struct Case {
    const char* name;
    int skipped;  // the client's handler of the message after this many takes `seconds`
    double seconds;
    Client atPress;  // what the client does at the end of the press of connect
    double stopAt;
    std::vector<std::string> reached;  // what reached the client after the stop
    std::vector<std::string> events;
    std::string told;  // the closing message; empty for none
    double endsAt;
  };
  const double boundEnd = 0.2 + platform::kSendBoundSeconds;  // the link gives up on a message sent at 0.2
  const std::vector<Case> cases = {
      {"a key of the fill stalled 10 s",
       0,
       10.0,
       Client::Pending,
       1.0,
       {"late dlg.1026 keydown VK_UP"},
       {"LoginWaiting", "LoginAbort"},
       "",
       10.4},
      {"a key of the fill stalled 10 s, with an error box of the client open",
       0,
       10.0,
       Client::BoxOpen,
       1.0,
       {"late dlg.1026 keydown VK_UP"},
       {"LoginWaiting", "LoginAbort"},
       "",
       10.4},
      {"the password's replace-selection stalled 4 s",
       kPasswordText,
       4.0,
       Client::Pending,
       1.5,
       {"late dlg.101 replacesel 0 秘密pw"},
       {"LoginWaiting", "LoginAbort"},
       "",
       4.4},
      {"connect's handler takes 4 s, then signs in",
       kConnectUp,
       4.0,
       Client::SignsIn,
       1.5,
       {"late dlg.1 up"},
       {"LoginWaiting", "LoginComplete"},
       kSignedInAfterStop,
       4.4},
      {"connect's handler takes 4 s, then the attempt goes on",
       kConnectUp,
       4.0,
       Client::Pending,
       1.5,
       {"late dlg.1 up", "dlg.2 down", "dlg.2 up"},
       {"LoginWaiting", "LoginAbort"},
       "",
       4.6},
      {"connect's handler takes 4 s, then the client hides its dialog and closes it 1 s later",
       kConnectUp,
       4.0,
       Client::ClosesItsDialogSlowly,
       1.5,
       {"late dlg.1 up"},
       {"LoginWaiting", "LoginComplete"},
       kSignedInAfterStop,
       5.2},
      {"connect's handler hangs for good",
       kConnectUp,
       1e5,
       Client::Pending,
       1.5,
       {},
       {"LoginWaiting", "LoginAbort"},
       kNoAnswerAfterPress,
       boundEnd + 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.HangAtNextMessage(client, c.seconds, c.skipped);
    if (c.atPress == Client::BoxOpen) rig.fake.ShowErrorBox(client, L"満員で接続できません");
    if (c.atPress == Client::SignsIn) rig.fake.answers.push_back([&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
    if (c.atPress == Client::ClosesItsDialogSlowly) {
      rig.fake.answers.push_back([&rig] {
        rig.fake.SetVisible(rig.fake.Find("dlg"), false);
        rig.fake.After(1.0, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
      });
    }
    rig.fake.At(c.stopAt, [&] { rig.engine->Interruption(); });
    double waitingFrom = -1.0, ended = -1.0;
    rig.owner.onWaiting = [&] { waitingFrom = rig.fake.Now(); };
    rig.owner.onAbort = rig.owner.onComplete = [&] { ended = rig.fake.Now(); };
    rig.Run();
    EXPECT_THAT(ReachedAfterStop(rig), ElementsAreArray(c.reached)) << "nothing but the message being handled";
    EXPECT_THAT(rig.owner.events, ElementsAreArray(c.events));
    if (c.told.empty()) {
      EXPECT_THAT(rig.fake.messages, IsEmpty());
    } else {
      EXPECT_THAT(rig.Tail(2), ElementsAre(c.told, c.events.back() + " idle"));
    }
    EXPECT_LE(waitingFrom, c.stopAt + 0.15) << "the wait is shown as soon as the send is given up";
    EXPECT_GE(ended, c.endsAt - 0.05);
    EXPECT_LE(ended, c.endsAt + 0.1);
    EXPECT_LE(std::count(rig.fake.trace.begin(), rig.fake.trace.end(), "dlg.1 down"), 1) << "no second press";
  }
}

// A stop during the give-up press of a time-limit retry: a button-up the client took ends the attempt when the
// client wakes, so the last look presses nothing; a button-down it took without its button-up leaves the attempt
// running, and the last look gives it up.
TEST(LoginStopAfterTaken, GiveUpPressOfARetryTakenBeforeTheStop) {
  // The attempt passes its limit of 1 s at the pass ending at 1.2; the give-up press follows 0.2 s later.
  for (const int skipped : {0, 1}) {
    SCOPED_TRACE(skipped == 0 ? "button-down taken" : "button-up taken");
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.engine->Timeout(true);
    rig.engine->TimeoutSecond(1);
    rig.fake.At(1.3, [&rig, client, skipped] { rig.fake.HangAtNextMessage(client, 3.0, skipped); });
    rig.fake.At(1.8, [&] { rig.engine->Interruption(); });
    rig.Run();
    EXPECT_THAT(rig.owner.events, ElementsAre("LoginTimeout", "LoginAgain", "LoginWaiting", "LoginAbort"));
    EXPECT_THAT(rig.fake.messages, IsEmpty());
    std::vector<std::string> presses;
    for (const std::string& action : rig.ActionsOn("dlg.2")) {
      if (!action.starts_with("focus ")) presses.push_back(action);
    }
    if (skipped == 0) {
      EXPECT_THAT(presses, ElementsAre("abandoned dlg.2 down", "late dlg.2 down", "dlg.2 down", "dlg.2 up"));
    } else {
      EXPECT_THAT(presses, ElementsAre("dlg.2 down", "abandoned dlg.2 up", "late dlg.2 up"));
    }
  }
}

// A close or a quit during that wait ends the run at once; the client may still end its handler later.
TEST(LoginStopAfterTaken, CloseOrQuitDuringTheWaitEndsTheRunAtOnce) {
  const std::vector<std::pair<const char*, std::function<void(LoginRig&)>>> closes = {
      {"close", [](LoginRig& rig) { rig.engine->StopForClose(); }},
      {"quit", [](LoginRig& rig) { rig.fake.RequestQuit(); }},
  };
  for (const auto& [name, close] : closes) {
    SCOPED_TRACE(name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.HangAtNextMessage(client, 10.0, kConnectUp);
    rig.fake.At(1.0, [&] { rig.engine->Interruption(); });
    rig.fake.At(3.0, [&, &close = close] { close(rig); });
    double ended = -1.0;
    rig.owner.onAbort = [&] { ended = rig.fake.Now(); };
    rig.Run();
    EXPECT_THAT(rig.owner.events, ElementsAre("LoginWaiting", "LoginAbort"));
    EXPECT_THAT(rig.fake.messages, IsEmpty());
    EXPECT_LE(ended, 3.1);
    EXPECT_THAT(rig.ActionsOn("dlg.2"), IsEmpty());
  }
}

// 接続 right after a stop: a run after the visible wait finds the old attempt given up and presses connect once
// more; a run started while a send given up on a close is still with the client sends nothing before the
// client has ended that message.
TEST(LoginStopAfterTaken, NextRunSendsNothingBehindASendStillWithTheClient) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "after a close" : "after 中断");
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.HangAtNextMessage(client, 4.0, kConnectUp);
    rig.fake.answers.push_back([] {});  // the old press: the attempt goes on
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.fake.At(1.5, [&] { closed ? rig.engine->StopForClose() : rig.engine->Interruption(); });
    rig.Run();
    ASSERT_EQ(rig.owner.events.back(), "LoginAbort");
    const size_t firstRun = rig.fake.Actions().size();
    rig.engine->Password(L"秘密pw");
    rig.Run();
    EXPECT_EQ(rig.owner.events.back(), "LoginComplete");
    const std::vector<std::string> all = rig.fake.Actions();
    const std::vector<std::string> second(all.begin() + static_cast<std::ptrdiff_t>(firstRun), all.end());
    const auto late = std::find(all.begin(), all.end(), "late dlg.1 up");
    const auto refill = std::find(all.begin() + static_cast<std::ptrdiff_t>(firstRun), all.end(),
                                  "dlg.1026 keydown VK_UP");
    ASSERT_NE(late, all.end());
    ASSERT_NE(refill, all.end());
    EXPECT_LT(late, refill) << "the new run's first key comes after the client ended the old press";
    EXPECT_EQ(std::count(second.begin(), second.end(), "dlg.1 up"), 1);
  }
}

// A plain stop while an attempt pends (nothing given up in the client) looks once too, without a wait to show: the
// attempt is given up, so that the next 接続 never presses connect into it, or a sign-in the client has made
// meanwhile is told.
TEST(LoginStopWhilePending, GivesUpTheAttemptOrTellsTheSignIn) {
  for (const bool signsIn : {false, true}) {
    SCOPED_TRACE(signsIn ? "the client signs in at the stop" : "the attempt goes on");
    LoginRig rig;
    rig.fake.AddClient();
    rig.fake.At(3.0, [&rig, signsIn] {
      rig.engine->Interruption();
      if (signsIn) rig.fake.Destroy(rig.fake.Find("dlg"));
    });
    rig.Run();
    if (signsIn) {
      EXPECT_THAT(rig.Tail(2), ElementsAre("message ミルノア|中断の前に東風荘が接続を始めていたため、接続されました。",
                                           "LoginComplete idle"));
      EXPECT_THAT(rig.ActionsOn("dlg.2"), IsEmpty());
    } else {
      EXPECT_THAT(rig.Tail(4), ElementsAre("focus dlg.2", "dlg.2 down", "dlg.2 up", "LoginAbort idle"));
    }
    EXPECT_THAT(rig.owner.events, ::testing::Not(::testing::Contains("LoginWaiting")));
  }
}

// A press of connect whose button-down finds no window (the dialog has just gone) starts no attempt: the dialog's
// going is no sign-in, and the run waits for the client's next dialog as after an error box.
TEST(LoginPressIntoGoneDialog, IsNoSignInAndWaitsForTheNextDialog) {
  for (const bool dialogComes : {true, false}) {
    SCOPED_TRACE(dialogComes ? "a new dialog comes" : "none comes");
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    bool gone = false;
    rig.fake.beforeSend = [&](const std::string& what) {
      if (what != "dlg.1 down" || std::exchange(gone, true)) return;
      rig.fake.Destroy(rig.fake.Find("dlg"));
      if (dialogComes) rig.fake.After(1.0, [&rig, client] { rig.fake.AddConnectDialog(client); });
    };
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    if (dialogComes) {
      EXPECT_THAT(rig.Tail(1), ElementsAre("LoginComplete idle"));
      EXPECT_EQ(rig.ActionsOn("dlg.1 ").size(), 2u) << "connect pressed on the new dialog";
    } else {
      EXPECT_THAT(rig.Tail(2), ElementsAre(kNoDialog, "LoginAbort idle"));
    }
    EXPECT_THAT(rig.fake.Actions(), ::testing::Contains("none down"));
  }
}

// The look after a stop tells what happened after the stop as it happened: a dialog gone is a sign-in only when an
// attempt was pending; a sign-in that lands while the give-up press is on its way is told; a dialog hidden on its
// way out gets the same bound as everywhere else; a fatal text read just before the stop is shown.
TEST(LoginStopLastLook, TellsWhatHappenedAfterTheStopAsItHappened) {
  struct Case {
    const char* name;
    std::function<void(LoginRig&, platform::ProcessId)> setUp;
    std::string told;  // the closing message; empty for none
    std::string event;
    bool giveUp;  // the give-up press reached the dialog
  };
  const auto stopAt = [](double seconds) {
    return [seconds](LoginRig& rig) { rig.fake.At(seconds, [&rig] { rig.engine->Interruption(); }); };
  };
  const std::vector<Case> cases = {
      {"中断 while the client closes a 満員 box and then rebuilds its dialog",
       [](LoginRig& rig, platform::ProcessId client) {
         rig.fake.answers.push_back(rig.fake.ErrorAfter(1.0, client, L"満員で接続できません"));
         rig.fake.beforeSend = [&rig, client](const std::string& what) {
           if (what != "box.2 up") return;
           rig.engine->Interruption();
           rig.fake.HangAtNextMessage(client, 2.0);
         };
         rig.fake.onBoxClosed = [&rig, client] {
           rig.fake.Destroy(rig.fake.Find("dlg"));
           rig.fake.After(0.5, [&rig, client] { rig.fake.AddConnectDialog(client); });
         };
       },
       "", "LoginAbort", false},
      {"中断 during the fill's first key, and the user closes the client's dialog meanwhile",
       [stopAt](LoginRig& rig, platform::ProcessId client) {
         rig.fake.HangAtNextMessage(client, 10.0);
         stopAt(1.0)(rig);
         rig.fake.At(3.0, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
       },
       "", "LoginAbort", false},
      {"the client signs in while the give-up press waits for its pause",
       [stopAt](LoginRig& rig, platform::ProcessId) {
         stopAt(3.0)(rig);
         rig.fake.At(3.3, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
       },
       kSignedInAfterStop, "LoginComplete", false},
      {"the client makes its dialog anew while the give-up press waits for its pause",
       [stopAt](LoginRig& rig, platform::ProcessId client) {
         stopAt(3.0)(rig);
         rig.fake.At(3.3, [&rig, client] {
           rig.fake.Destroy(rig.fake.Find("dlg"));
           rig.fake.AddConnectDialog(client);
         });
       },
       "", "LoginAbort", false},
      {"the client hides its dialog at the stop and destroys it 4 s later",
       [stopAt](LoginRig& rig, platform::ProcessId) {
         stopAt(3.0)(rig);
         rig.fake.At(3.0, [&rig] {
           rig.fake.SetVisible(rig.fake.Find("dlg"), false);
           rig.fake.After(4.0, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
         });
       },
       kSignedInAfterStop, "LoginComplete", false},
      {"the client hides its dialog at the stop and keeps it",
       [stopAt](LoginRig& rig, platform::ProcessId) {
         stopAt(3.0)(rig);
         rig.fake.At(3.0, [&rig] { rig.fake.SetVisible(rig.fake.Find("dlg"), false); });
       },
       "", "LoginAbort", true},
      {"中断 during the password's text: connect is never pressed, and nothing given up",
       [](LoginRig& rig, platform::ProcessId) {
         rig.fake.beforeSend = [&rig](const std::string& what) {
           if (what.starts_with("dlg.101 replacesel")) rig.engine->Interruption();
         };
       },
       "", "LoginAbort", false},
      {"a fatal box read and closed just as 中断 comes",
       [](LoginRig& rig, platform::ProcessId client) {
         rig.fake.answers.push_back(rig.fake.ErrorAfter(1.0, client, L"パスワードが違います"));
         rig.fake.beforeSend = [&rig](const std::string& what) {
           if (what == "box.2 up") rig.engine->Interruption();
         };
       },
       kFatalHead + "パスワードが違います", "LoginAbort", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    c.setUp(rig, client);
    rig.Run();
    EXPECT_EQ(rig.owner.events.back(), c.event);
    EXPECT_THAT(rig.owner.events, ::testing::Not(::testing::Contains("LoginAgain")));
    if (c.told.empty()) {
      EXPECT_THAT(rig.fake.messages, IsEmpty());
    } else {
      EXPECT_THAT(rig.Tail(2), ElementsAre(c.told, c.event + " idle"));
    }
    EXPECT_EQ(std::count(rig.fake.trace.begin(), rig.fake.trace.end(), "dlg.2 up"), c.giveUp ? 1 : 0);
  }
}

// A dialog hidden at the stop counts as there from kHiddenDialogSeconds after the last look first saw it: a dialog
// destroyed just after that bound gets the give-up press begun (which then finds no window, and the sign-in is
// told); one destroyed just before it gets none.
TEST(LoginStopLastLook, AHiddenDialogCountsAsThereFromItsBoundOn) {
  // The stop at 2.8 ends a pass; the last look first sees the dialog at 3.0.
  const double firstSeen = 3.0;
  for (const double destroyedAfter : {0.01, -0.01}) {
    SCOPED_TRACE(destroyedAfter);
    LoginRig rig;
    rig.fake.AddClient();
    rig.fake.At(2.8, [&rig] {
      rig.engine->Interruption();
      rig.fake.SetVisible(rig.fake.Find("dlg"), false);
    });
    rig.fake.At(firstSeen + pace::kHiddenDialogSeconds + destroyedAfter,
                [&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
    rig.Run();
    EXPECT_THAT(rig.Tail(2), ElementsAre(kSignedInAfterStop, "LoginComplete idle"));
    const std::vector<std::string> actions = rig.fake.Actions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "focus dlg.2"), destroyedAfter > 0 ? 1 : 0);
  }
}

// A link that does not drain after a stop gave up a taken message is waited for kLinkIdleSeconds, then the last
// look goes ahead: the give-up press, which the hung client does not take, and the message that says so.
TEST(LoginStopAfterTaken, ALinkThatDoesNotDrainIsWaitedForItsBound) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.HangAtNextMessage(client, 1e5, kConnectUp);
  rig.fake.At(1.5, [&] {
    rig.engine->Interruption();
    rig.fake.HoldLink(1e4);
  });
  double waitingFrom = -1.0, ended = -1.0;
  rig.owner.onWaiting = [&] { waitingFrom = rig.fake.Now(); };
  rig.owner.onAbort = [&] { ended = rig.fake.Now(); };
  rig.Run();
  EXPECT_THAT(rig.Tail(2), ElementsAre(kNoAnswerAfterPress, "LoginAbort idle"));
  // The bound, the pass's pause, the pause before the give-up press, and its grace.
  EXPECT_NEAR(ended - waitingFrom,
              pace::kLinkIdleSeconds + pace::kPassSeconds + pace::kBeforeGiveUpSeconds + platform::kStopGraceSeconds,
              0.02);
}

}  // namespace
