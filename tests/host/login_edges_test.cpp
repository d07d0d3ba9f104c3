// The edges of a run: a client that is busy, refuses or goes away while the run waits on it, a second client,
// a fill that did not arrive, and the places where the order of the engine's checks decides the outcome.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login/ErrorText.h"
#include "login/LoginPace.h"
#include "tests/host/login_rig.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Actions that reached (or were meant for) the client after the first one that begins with `from`.
std::vector<std::string> ActionsAfter(const LoginRig& rig, const std::string& from) {
  const std::vector<std::string> actions = rig.fake.Actions();
  const auto at = std::find_if(actions.begin(), actions.end(),
                               [&](const std::string& a) { return a.starts_with(from); });
  return at == actions.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 1, actions.end());
}

bool SentToClient(const std::string& action) {
  return action.starts_with("dlg") || action.starts_with("box") || action.starts_with("lost ") ||
         action.starts_with("abandoned ") || action.starts_with("denied ");
}

// A stop while a send waits on a client that hangs ends the run at once when the message has not gone out (the
// client was busy before it), and a close or a quit does not wait even for one the client took: the send is given
// up, nothing more is sent, and the client's late answer changes nothing.
TEST(LoginBusyClient, StopDuringAWaitingSendEndsTheRunWithinHalfASecond) {
  struct Case {
    const char* name;
    std::function<void(LoginRig&)> stop;
    double stopAt;
    double hangAt;  // the client hangs from its next message on: the fill at 0.2, the give-up press at 0.8
    bool taken;     // the hang is inside the handler of that message; else just before it
    std::string abandoned;
    double hangFor = 10.0;
  };
  const std::string firstKey = "abandoned dlg.1026 keydown VK_UP";
  const std::vector<Case> cases = {
      {"中断", [](LoginRig& rig) { rig.engine->Interruption(); }, 1.0, 0.15, false, firstKey},
      {"close request", [](LoginRig& rig) { rig.engine->StopForClose(); }, 1.0, 0.15, true, firstKey},
      {"quit request", [](LoginRig& rig) { rig.fake.RequestQuit(); }, 1.0, 0.15, true, firstKey},
      {"stop asked before the send", [](LoginRig& rig) { rig.engine->Interruption(); }, 0.1, 0.15, false, ""},
      {"中断 during the give-up press", [](LoginRig& rig) { rig.engine->Interruption(); }, 1.5, 0.7, false,
       "abandoned dlg.2 down"},
      {"close during the give-up press", [](LoginRig& rig) { rig.engine->StopForClose(); }, 1.5, 0.7, true,
       "abandoned dlg.2 down"},
      // A message that had not gone out is given up at the stop, not after the grace a taken one gets.
      {"中断 while the client comes back within the grace", [](LoginRig& rig) { rig.engine->Interruption(); }, 1.0,
       0.15, false, firstKey, 0.85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
    rig.fake.At(c.hangAt, [&rig, client, &c] { rig.fake.HangAtNextMessage(client, c.hangFor, 0, !c.taken); });
    rig.fake.At(c.stopAt, [&] { c.stop(rig); });
    double ended = 0.0;
    rig.owner.onAbort = [&] { ended = rig.fake.Now(); };
    rig.Run();
    EXPECT_EQ(rig.owner.events.back(), "LoginAbort");
    EXPECT_THAT(rig.fake.messages, IsEmpty());
    EXPECT_LE(ended - std::max(c.stopAt, 0.2), 0.15) << "0.1 s for the client to answer after all, then the end";
    if (c.abandoned.empty()) {
      EXPECT_THAT(rig.fake.Actions(), Not(Contains(testing::Truly(SentToClient)))) << "a stop is a stop";
    } else {
      EXPECT_THAT(rig.fake.Actions(), Contains(c.abandoned));
    }
    std::vector<std::string> later;
    for (const std::string& action : ActionsAfter(rig, "abandoned ")) {
      if (SentToClient(action) || action.starts_with("late ")) later.push_back(action);
    }
    EXPECT_THAT(later, IsEmpty()) << "nothing is sent after the send in flight";
  }
}

TEST(LoginBusyClient, ClientBusyForAMomentIsWaitedFor) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.BusyUntil(client, 2.0);
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginComplete"));
  EXPECT_THAT(rig.fake.Actions(), Contains("dlg.1 up"));
}

// A client may take its time over any message (a network connect inside its click handler): each send is waited
// for up to the send bound and the run goes on in order; only a send still unanswered then is lost.
// A press of connect lost at the bound may still have been taken: a dialog that goes within the look after it is
// a sign-in, not "東風荘が応答しません".
// The look lasts kLostSendSeconds from the loss: a dialog that goes just after it is a client that did not answer.
TEST(LoginSlowClient, ALostPressWhoseDialogThenGoesIsASignIn) {
  // The run starts at 0.05, so that the press of connect (0.25), its loss (30.25) and the look's end (33.25) fall
  // on times the clock holds exactly.
  const double lookEnds = 0.25 + platform::kSendBoundSeconds + pace::kLostSendSeconds;
  for (const double goneAt : {platform::kSendBoundSeconds + 1.5, lookEnds - 0.02, lookEnds + 0.02}) {
    SCOPED_TRACE(goneAt);
    LoginRig rig;
    rig.fake.SetNow(0.05);
    const auto client = rig.fake.AddClient();
    rig.fake.HangAtNextMessage(client, 1e5, MessagesBefore("dlg.1 up"));
    rig.fake.At(goneAt, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
    rig.Run();
    if (goneAt < lookEnds) {
      EXPECT_THAT(rig.Tail(1), ElementsAre("LoginComplete idle"));
      EXPECT_THAT(rig.fake.messages, IsEmpty());
    } else {
      EXPECT_THAT(rig.Tail(2), ElementsAre(kNoAnswerAfterPress, "LoginAbort idle"));
    }
  }
}

TEST(LoginSlowClient, IsWaitedForUpToTheSendBoundAndOnlyThenGivenUp) {
  const double bound = platform::kSendBoundSeconds;
  struct Case {
    const char* name;
    int skipped;     // the client hangs at the message after this many of the fill
    double seconds;  // how long it hangs there
    bool answered;
    std::string told;     // when not answered: once the press went out, it may have reached the client
    bool before = false;  // the client is busy from just before that message: it never goes out
  };
  const int connectDown = MessagesBefore("dlg.1 down"), connectUp = MessagesBefore("dlg.1 up");
  const std::vector<Case> cases = {
      {"connect press answered after 10 s", connectUp, 10.0, true, ""},
      {"connect press answered just within the bound", connectUp, bound - 0.1, true, ""},
      {"fill stalled 8 s at the first VK_DOWN", MessagesBefore("dlg.1026 keydown VK_DOWN"), 8.0, true, ""},
      {"fill stalled 8 s at the ID's text", MessagesBefore("dlg.100 replacesel"), 8.0, true, ""},
      {"client busy 8 s before the button-down of connect", connectDown, 8.0, true, "", true},
      {"connect press unanswered just past the bound", connectUp, bound + 0.1, false, kNoAnswerAfterPress},
      {"connect press hung for good", connectUp, 1e5, false, kNoAnswerAfterPress},
      {"button-down of connect hung for good", connectDown, 1e5, false, kNoAnswerAfterPress},
      {"client busy for good before the button-down of connect", connectDown, 1e5, false, kNoAnswer, true},
      {"fill hung for good at the password's text", MessagesBefore("dlg.101 replacesel"), 1e5, false, kNoAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.HangAtNextMessage(client, c.seconds, c.skipped, c.before);
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    double told = -1.0;
    rig.fake.whileMessageShown = [&](const FakeLoginPlatform::Message&) { told = rig.fake.Now(); };
    rig.Run();
    std::vector<std::string> sent;
    for (const std::string& action : rig.fake.Actions()) {
      if (SentToClient(action) || action.starts_with("focus ")) sent.push_back(action);
    }
    const std::vector<std::string> fill = FillSequence(1, "user01", "秘密pw");
    if (c.answered) {
      EXPECT_THAT(rig.Tail(1), ElementsAre("LoginComplete idle"));
      EXPECT_THAT(sent, ElementsAreArray(fill)) << "the whole fill, in order";
      EXPECT_THAT(rig.fake.messages, IsEmpty());
    } else {
      EXPECT_THAT(rig.Tail(2), ElementsAre(c.told, "LoginAbort idle"));
      // The lost message is the last one sent, in its place in the fill: no press of connect after a lost fill.
      ASSERT_FALSE(sent.empty());
      const size_t lost = sent.size() - 1;
      ASSERT_LT(lost, fill.size());
      EXPECT_EQ(sent[lost], "lost " + fill[lost]);
      EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.end() - 1),
                std::vector<std::string>(fill.begin(), fill.begin() + static_cast<std::ptrdiff_t>(lost)));
      EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& a) { return !a.starts_with("focus"); }),
                c.skipped + 1);
      const double lostAt = 0.2 + bound;  // the fill starts after the first pass's pause
      EXPECT_GE(told, lostAt);
      EXPECT_LE(told, lostAt + 3.5) << "the message follows the lost send within the wait for the dialog to go";
    }
  }
}

// The bound applies only while the client lives: a client that ends during the wait is told at once.
TEST(LoginSlowClient, ClientThatEndsWhileASendWaitsIsReportedAtOnce) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.HangAtNextMessage(client, 1e5, MessagesBefore("dlg.1 up"));
  rig.fake.At(5.0, [&] { rig.fake.EndProcess(client); });
  double told = -1.0;
  rig.fake.whileMessageShown = [&](const FakeLoginPlatform::Message&) { told = rig.fake.Now(); };
  rig.Run();
  EXPECT_THAT(rig.Tail(2), ElementsAre("message ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。",
                                       "LoginAbort idle"));
  EXPECT_LT(told, 5.5);
}

// Any part of the fill that does not arrive leaves the dialog unknown (the old server may still be chosen):
// connect is never pressed, nothing more is sent (not even to an error box of the client that is open), and the
// user hears that the client does not answer.
TEST(LoginLostFill, NoConnectPressAfterALostPartOfTheFill) {
  struct Case {
    int skipped;  // the messages of the fill before the lost one
    bool once;    // only that message is lost, the client answers the rest; else it hangs for good
  };
  // The first key, within the keys, the ID box, the password; the key down and up of VK_DOWN and the ID text with
  // a client that answers again.
  const int keyDown = MessagesBefore("dlg.1026 keydown VK_DOWN"), idBox = MessagesBefore("dlg.100 ");
  for (const Case c : {Case{0, false}, Case{3, false}, Case{idBox, false}, Case{idBox + 3, false}, Case{keyDown, true},
                       Case{keyDown + 1, true}, Case{idBox + 1, true}}) {
    SCOPED_TRACE(c.skipped);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    c.once ? rig.fake.LoseMessage(client, c.skipped) : rig.fake.HangAtNextMessage(client, 60.0, c.skipped);
    rig.fake.ShowErrorBox(client, L"満員で接続できません");
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    EXPECT_THAT(rig.ActionsOn("dlg.1 "), IsEmpty());
    EXPECT_THAT(rig.ActionsOn("box"), IsEmpty());
    EXPECT_THAT(rig.Tail(2), ElementsAre(kNoAnswer, "LoginAbort idle"));
    ASSERT_EQ(rig.fake.messages.size(), 1u);
    EXPECT_EQ(rig.fake.messages[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(rig.fake.messages[0].scope, platform::MessageScope::Program);
  }
}

// A stop while the run waits for a dialog that did not take a message to go ends the run at once, silently.
TEST(LoginLostFill, StopWhileWaitingForTheDialogToGoEndsTheRunAtOnce) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.HangAtNextMessage(client, 60.0);  // the first key, lost after the bound; the wait for the dialog follows
  const double stopAt = 0.2 + platform::kSendBoundSeconds + 1.0;
  rig.fake.At(stopAt, [&] { rig.engine->Interruption(); });
  double ended = 0.0;
  rig.owner.onAbort = [&] { ended = rig.fake.Now(); };
  rig.Run();
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginAbort"));
  EXPECT_THAT(rig.fake.messages, IsEmpty());
  EXPECT_LE(ended, stopAt + 0.1);
}

// The same holds for the give-up press of a retry and for the press of connect that follows it; a dialog that
// goes away meanwhile is decided as gone: after the error box no press of connect is pending, so the run waits
// for a new dialog, which does not come.
TEST(LoginLostFill, LostPressOfARetryEndsTheRunWithoutAnotherPress) {
  struct Case {
    const char* name;
    double hangAt;  // fake time when the client starts hanging at its next message
    bool dialogGoes;
    std::string end;
    long connectDowns;  // button-downs of connect sent, whether they arrived or not
    double toldAt;      // the closing message: the lost send's bound, then the look for the dialog to go
  };
  // The box shows at 0.3, is read and closed at 0.6; the give-up press is at 0.8, the press again at 1.0.
  const double lostAndLooked = platform::kSendBoundSeconds + pace::kLostSendSeconds;
  const std::vector<Case> cases = {
      {"give-up press lost", 0.65, false, kNoAnswerAfterPress, 1, 0.8 + lostAndLooked},
      {"press again lost", 0.85, false, kNoAnswerAfterPress, 2, 1.0 + lostAndLooked},
      {"give-up press lost, dialog on its way out", 0.65, true, "LoginAbort idle", 1, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.fake.At(c.hangAt, [&rig, client] { rig.fake.HangAtNextMessage(client, 60.0); });
    if (c.dialogGoes) rig.fake.At(c.hangAt + 4.0, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
    double toldAt = -1.0;
    rig.fake.whileMessageShown = [&](const FakeLoginPlatform::Message&) { toldAt = rig.fake.Now(); };
    rig.Run();
    EXPECT_EQ(rig.Tail(1).front(), "LoginAbort idle");
    EXPECT_THAT(rig.fake.Actions(), Contains(c.dialogGoes ? kNoDialog : c.end));
    if (c.toldAt > 0) EXPECT_NEAR(toldAt, c.toldAt, 0.06) << "told as soon as the dialog has stayed";
    EXPECT_EQ(std::count(rig.fake.trace.begin(), rig.fake.trace.end(), "dlg.1 up"), 1) << "connect was pressed once";
    EXPECT_EQ(std::count_if(rig.fake.trace.begin(), rig.fake.trace.end(),
                            [](const std::string& a) { return a.ends_with("dlg.1 down"); }),
              c.connectDowns);
  }
}

// A refused message is the administrator case only when the client's process is known to run with higher
// rights; a dialog on its way out refuses too.
TEST(LoginRefusedSend, IsHigherRightsOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    bool elevated;
    bool processEnds;
    std::string end;
  };
  const std::vector<Case> cases = {
      {"dialog on its way out after a sign-in", false, false, "LoginComplete idle"},
      {"dialog on its way out, client ending", false, true,
       "message ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。"},
      {"client of higher rights", true, false, kElevated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    rig.engine->Timeout(true);
    rig.engine->TimeoutSecond(1);
    const auto client = rig.fake.AddClient();
    // Signed in at 0.9; the dialog takes 2 s to go and refuses messages meanwhile; the limit passes at 1.2.
    rig.fake.answers.push_back([&] {
      rig.fake.After(0.7, [&] {
        c.elevated ? rig.fake.Elevate(client) : rig.fake.Refuse(client);
        rig.fake.After(2.0, [&] {
          rig.fake.Refuse(client, false);
          if (c.processEnds) {
            rig.fake.EndProcess(client);
          } else {
            rig.fake.Destroy(rig.fake.Find("dlg"));
          }
        });
      });
    });
    rig.Run();
    const std::vector<std::string> actions = rig.fake.Actions();
    EXPECT_THAT(actions, Contains(c.end));
    if (!c.elevated) EXPECT_THAT(actions, Not(Contains(kElevated)));
    EXPECT_EQ(rig.owner.events.back(), c.end == "LoginComplete idle" ? "LoginComplete" : "LoginAbort");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "dlg.1 up"), 1);
  }
}

// Two clients: the run stays with the one whose dialog it found first, even when the other's dialog comes to the
// top after the fill.
TEST(LoginTwoClients, TheRunStaysWithTheClientItFilled) {
  LoginRig rig;
  const auto first = rig.fake.AddClient(L"C:\\Games\\MJ\\");
  const auto second = rig.fake.AddProcess(L"D:\\Copy\\mj.exe");
  rig.fake.AddMainWindow(second);
  rig.fake.At(0.25, [&] { rig.fake.AddConnectDialog(second, "other"); });  // now topmost
  rig.fake.answers.push_back(rig.fake.ErrorAfter(0.2, first, L"満員で接続できません"));
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  EXPECT_THAT(rig.ActionsOn("other"), IsEmpty());
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginAgain", "LoginComplete"));
  EXPECT_THAT(rig.fake.Actions(), Contains("dlg.2 up"));
  EXPECT_NE(rig.fake.Find("other"), platform::WindowHandle::None);
}

TEST(LoginTwoClients, AnErrorBoxOfTheOtherClientIsNotTheRunsBox) {
  LoginRig rig;
  const auto second = rig.fake.AddProcess(L"D:\\Copy\\mj.exe");
  rig.fake.AddMainWindow(second);
  rig.fake.AddConnectDialog(second, "other");
  const auto first = rig.fake.AddClient(L"C:\\Games\\MJ\\");  // topmost
  rig.fake.At(0.5, [&] { rig.fake.ShowErrorBox(second, L"パスワードが違います", true, "otherbox"); });
  rig.fake.answers.push_back(rig.fake.ErrorAfter(1.0, first, L"満員で接続できません"));
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  EXPECT_THAT(rig.ActionsOn("otherbox"), IsEmpty());
  EXPECT_THAT(rig.ActionsOn("dlg."), Not(IsEmpty())) << "the topmost client at the start was filled";
  EXPECT_THAT(rig.ActionsOn("other."), IsEmpty());
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginAgain", "LoginComplete"));
}

// The time limit is looked at only while the dialog is there and shown, no fatal box was read and no stop was
// asked.
TEST(LoginTimeLimit, GivesWayToAFatalBoxAStopAndAGoneDialog) {
  struct Case {
    const char* name;
    std::function<void(LoginRig&, platform::ProcessId)> setUp;
    std::vector<std::string> events;
  };
  // The limit of 1 s first counts at the check of 1.2 s.
  const std::vector<Case> cases = {
      {"fatal box read in that pass",
       [](LoginRig& rig, platform::ProcessId client) {
         rig.fake.answers.push_back(rig.fake.ErrorAfter(0.85, client, L"パスワードが違います"));
       },
       {"LoginAbort"}},
      {"stop asked in that pass",
       [](LoginRig& rig, platform::ProcessId) { rig.fake.At(1.1, [&rig] { rig.engine->Interruption(); }); },
       {"LoginAbort"}},
      {"dialog gone in that pass",
       [](LoginRig& rig, platform::ProcessId) { rig.fake.answers.push_back(rig.fake.SignInAfter(0.9)); },
       {"LoginComplete"}},
      {"dialog hidden on its way out",
       [](LoginRig& rig, platform::ProcessId) {
         rig.fake.answers.push_back([&rig] {
           rig.fake.After(0.9, [&rig] { rig.fake.SetVisible(rig.fake.Find("dlg"), false); });
           rig.fake.After(2.9, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg")); });
         });
       },
       {"LoginComplete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    rig.engine->Timeout(true);
    rig.engine->TimeoutSecond(1);
    const auto client = rig.fake.AddClient();
    c.setUp(rig, client);
    rig.Run();
    EXPECT_EQ(rig.owner.events, c.events);
  }
}

// A client that makes its connect dialog anew after an error: the new dialog is filled before its connect is
// pressed, and the give-up press goes only to the dialog that holds the attempt.
TEST(LoginRebuiltDialog, NewDialogIsFilledBeforeItsConnectIsPressed) {
  struct Case {
    const char* name;
    double rebuildAt;  // the box is found at 0.4 and closed at 0.6, the give-up press is at 0.8, the press again at 1.0
    std::vector<std::string> presses;
  };
  const std::vector<Case> cases = {
      {"before the give-up press", 0.5, {"dlg.1 up", "dlg2.1 up"}},
      {"before the press again", 0.9, {"dlg.1 up", "dlg.2 up", "dlg2.1 up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    AppSettings.LastHost = 3;
    const auto client = rig.fake.AddClient();
    rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
    rig.fake.answers.push_back([&rig] { rig.fake.After(0.1, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg2")); }); });
    platform::WindowHandle rebuilt = platform::WindowHandle::None;
    rig.fake.At(c.rebuildAt, [&] {
      rig.fake.Destroy(rig.fake.Find("dlg"));
      rebuilt = rig.fake.AddConnectDialog(client, "dlg2");
    });
    rig.Run();
    std::vector<std::string> presses;
    for (const std::string& action : rig.fake.Actions()) {
      if (action.ends_with(" up") && !action.starts_with("box")) presses.push_back(action);
    }
    EXPECT_EQ(presses, c.presses);
    EXPECT_THAT(rig.owner.events, ElementsAre("LoginAgain", "LoginComplete"));
    EXPECT_EQ(rig.fake.Selection(rebuilt), 3);
    EXPECT_EQ(rig.fake.Text(rebuilt, client::kIdBox), L"user01");
    EXPECT_EQ(rig.fake.Text(rebuilt, client::kPasswordBox), L"秘密pw");
  }
}

// A dialog that goes away while no press of its connect is pending (after an error box, after the give-up press)
// is no sign-in: the run waits for the client's new dialog, as at the start, and fills it in a new attempt.
TEST(LoginRebuiltDialog, DialogGoneWithoutAPendingPressIsWaitedForAndFilledAnew) {
  struct Case {
    const char* name;
    bool timeLimit;    // the dialog goes at the time limit's give-up press, else when the error box is closed
    double comesBack;  // after the old one went; < 0: never
    double stopAt;     // 0: no stop
    std::vector<std::string> tail;
    bool clientEnds = false;  // its main window goes with the dialog
  };
  const std::vector<std::string> signedIn = {"dlg2.1 up", "LoginComplete idle"};
  const std::vector<Case> cases = {
      {"at once after the box closed", false, 0.0, 0.0, signedIn},
      {"300 ms after the box closed", false, 0.3, 0.0, signedIn},
      {"5 s after the box closed", false, 5.0, 0.0, signedIn},
      {"after the give-up press of the time limit", true, 0.3, 0.0, signedIn},
      {"never", false, -1.0, 0.0, {kNoDialog, "LoginAbort idle"}},
      {"stop while waiting for it", false, -1.0, 4.0, {"box.2 up", "LoginAgain running", "LoginAbort idle"}},
      {"the client ends instead",
       false,
       -1.0,
       0.0,
       {"message ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。", "LoginAbort idle"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    rig.engine->Timeout(c.timeLimit);
    rig.engine->TimeoutSecond(1);
    const auto client = rig.fake.AddClient();
    platform::WindowHandle rebuilt = platform::WindowHandle::None;
    double gone = 0.0, filled = 0.0;
    const auto rebuild = [&] {
      rig.fake.Destroy(rig.fake.Find("dlg"));
      if (c.clientEnds) rig.fake.Destroy(rig.fake.Find("main"));
      gone = rig.fake.Now();
      if (c.comesBack < 0) return;
      const auto make = [&] { rebuilt = rig.fake.AddConnectDialog(client, "dlg2"); };
      c.comesBack == 0.0 ? make() : rig.fake.After(c.comesBack, make);
    };
    if (c.timeLimit) {
      rig.fake.answers.push_back([] {});
      rig.fake.At(1.45, rebuild);  // just after the give-up press of the limit, made at 1.4
    } else {
      rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
      rig.fake.onBoxClosed = rebuild;
    }
    rig.fake.answers.push_back([&] {
      filled = rig.fake.Now();
      rig.fake.After(0.1, [&rig] { rig.fake.Destroy(rig.fake.Find("dlg2")); });
    });
    if (c.stopAt > 0) rig.fake.At(c.stopAt, [&] { rig.engine->Interruption(); });
    double ended = 0.0;
    rig.owner.onComplete = rig.owner.onAbort = [&] { ended = rig.fake.Now(); };
    rig.Run();
    EXPECT_THAT(rig.Tail(c.tail.size()), ElementsAreArray(c.tail));
    const std::vector<std::string> actions = rig.fake.Actions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "dlg.1 up"), 1) << "the old dialog's connect, once";
    EXPECT_EQ(std::count(rig.owner.events.begin(), rig.owner.events.end(), "LoginAgain"), 1)
        << "the new dialog's attempt is no retry";
    if (rebuilt != platform::WindowHandle::None) {
      EXPECT_EQ(std::count(actions.begin(), actions.end(), "dlg2.1 up"), 1);
      EXPECT_EQ(rig.fake.Selection(rebuilt), 1);
      EXPECT_EQ(rig.fake.Text(rebuilt, client::kPasswordBox), L"秘密pw");
      EXPECT_LE(filled - (gone + c.comesBack), 0.3) << "filled within a pass of its coming";
    } else if (c.stopAt > 0) {
      EXPECT_LE(ended - c.stopAt, 0.1);
    } else if (c.clientEnds) {
      EXPECT_LE(ended - gone, 0.5);
    } else {
      EXPECT_NEAR(ended - gone, 30.0, 0.5);
    }
  }
}

// The main window's exit waits for InProcess: it reads False while the engine's closing message is open, and
// True while a refusal's message is open (the run ends after it).
TEST(LoginClosingMessages, InProcessIsFalseDuringTheClosingMessageTrueDuringARefusal) {
  struct Case {
    const char* name;
    std::function<void(LoginRig&)> setUp;
    bool inProcess;
  };
  const std::vector<Case> cases = {
      {"fatal box",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddClient();
         rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"パスワードが違います"));
       },
       false},
      {"client ended",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddClient();
         rig.fake.answers.push_back(
             [&rig, client] { rig.fake.After(0.1, [&rig, client] { rig.fake.EndProcess(client); }); });
       },
       false},
      {"higher rights", [](LoginRig& rig) { rig.fake.Elevate(rig.fake.AddClient()); }, false},
      {"no answer",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddClient();
         rig.fake.BusyUntil(client, 100.0);
       },
       false},
      {"signed in already", [](LoginRig& rig) { rig.fake.AddMainWindow(rig.fake.AddProcess(L"C:\\MJ\\mj.exe")); },
       true},
      {"no uninstall entry", [](LoginRig&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    c.setUp(rig);
    std::vector<bool> seen;
    rig.fake.whileMessageShown = [&](const FakeLoginPlatform::Message&) { seen.push_back(rig.engine->InProcess()); };
    rig.Run();
    EXPECT_THAT(seen, ElementsAre(c.inProcess));
    EXPECT_THAT(rig.owner.events, ElementsAre("LoginAbort"));
  }
}

// The stop comes before the first message, so the client's rights are never learnt: nothing to tell.
TEST(LoginClosingMessages, AStopBeforeTheFirstMessageSendsNothingEvenToAClientWithHigherRights) {
  LoginRig rig;
  rig.fake.Elevate(rig.fake.AddClient());
  rig.fake.At(0.1, [&] { rig.engine->Interruption(); });
  rig.Run();
  EXPECT_THAT(rig.Tail(1), ElementsAre("LoginAbort idle"));
  EXPECT_THAT(rig.fake.messages, IsEmpty());
}

TEST(LoginPassword, TheEnginesCopyIsWipedWhenTheRunEnds) {
  LoginRig rig;
  rig.fake.AddClient();
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  EXPECT_THAT(rig.fake.Actions(), Contains("dlg.101 replacesel 0 秘密pw"));
  EXPECT_EQ(rig.engine->Password(), L"");
  EXPECT_EQ(rig.engine->UserID(), L"user01");
}

// The box's buffer as WM_GETTEXT leaves it: at most 249 bytes, never a half character at the cut.
TEST(ErrorTextFromBuffer, CutsAtAWholeCharacter) {
  const auto buffer = [](const std::wstring& text) {
    std::string bytes = platform::ToAnsi(text).substr(0, 249);
    bytes.resize(250, '\0');
    return bytes;
  };
  const std::wstring kanji(200, L'満');  // two bytes each
  struct Case {
    std::string bytes;
    std::intptr_t copied;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {buffer(kanji), 249, kanji.substr(0, 124)},                // the 125th character does not fit
      {buffer(L"a" + kanji), 249, L"a" + kanji.substr(0, 124)},  // its second byte fits exactly
      {buffer(L"パスワード"), 10, L"パスワード"},
      {buffer(L"パスワード"), 9, L"パスワー"},                              // a count that ends inside a character
      {std::string("\x83\x70\x83", 3) + std::string(247, '\0'), 3, L"パ"},  // a lead byte before the NUL
      {std::string("\x83\x5c\x83", 3) + std::string(247, '\0'), 3, L"ソ"},  // a trail byte that looks like a lead
      {buffer(L"abc"), 0, L""},
      {buffer(L"abc"), -1, L""},
      {buffer(L"abc"), 1000, L"abc"},
      {buffer(L"abc"), 1, L"a"},
      {std::string(250, 'a'), 250, std::wstring(249, L'a')},  // no NUL: the last byte is the terminator's place
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorTextFromBuffer(c.bytes, c.copied), c.text) << c.copied;
  }
}

TEST(ErrorTextFromBuffer, LongJapaneseTextReachesTheFatalMessageWhole) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  const std::wstring text = L"パスワード" + std::wstring(150, L'違');
  rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, text));
  rig.Run();
  ASSERT_EQ(rig.fake.messages.size(), 1u);
  EXPECT_TRUE(rig.fake.messages[0].text.ends_with(L"\r\n\r\n" + text.substr(0, 124)));
}

}  // namespace
