// One login run against the model of the client: what is sent, in which order and pace, and how the run ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "tests/host/login_rig.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr int kServerCount = static_cast<int>(client::kServers.size());

TEST(LoginRun, FillsTheConnectDialogInOrderAndSignsIn) {
  struct Case {
    int lastHost;
    std::wstring id;
  };
  for (const Case& c : {Case{0, L"user01"}, Case{kServerCount - 1, L"user01"}, Case{0, L""}}) {
    SCOPED_TRACE(c.lastHost);
    LoginRig rig;
    AppSettings.LastHost = c.lastHost;
    rig.engine->UserID(c.id);
    rig.fake.AddClient();
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();

    std::vector<std::string> expected = FillSequence(c.lastHost, Utf8(c.id), "秘密pw");
    expected.push_back("LoginComplete idle");
    EXPECT_THAT(rig.fake.Actions(), ElementsAreArray(expected));
    EXPECT_EQ(rig.fake.trace.front(), "wait 200") << "the first pass waits before it fills in";
  }
}

TEST(LoginRun, ServerListEndsOnTheChosenServer) {
  for (int lastHost = 0; lastHost < kServerCount; ++lastHost) {
    LoginRig rig;
    AppSettings.LastHost = lastHost;
    rig.fake.AddClient();
    rig.fake.At(0.3, [&] { rig.engine->Interruption(); });
    rig.Run();
    EXPECT_EQ(rig.fake.Selection(rig.fake.Find("dlg")), lastHost);
    EXPECT_EQ(rig.fake.Text(rig.fake.Find("dlg"), 101), L"秘密pw");
  }
}

// Every way a run can end, with what the user sees and the closing event.
TEST(LoginRun, EachEndShowsItsMessageAndClosingEvent) {
  struct Case {
    const char* name;
    std::function<void(LoginRig&)> setUp;
    std::vector<std::string> tail;
  };
  const auto fatalBox = [](std::wstring text) {
    return [text](LoginRig& rig) {
      const auto client = rig.fake.AddClient();
      rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, text));
    };
  };
  const std::vector<Case> cases = {
      {"signed in already: main window without connect dialog",
       [](LoginRig& rig) { rig.fake.AddMainWindow(rig.fake.AddProcess(L"C:\\MJ\\MJ.EXE")); },
       {"message "
        "ミルノア|すでに接続しています\r\nログインし直すときは、東風荘の接続画面を開いてから「接続」を押してください。",
        "LoginAbort idle"}},
      {"no connect dialog and no uninstall entry",
       [](LoginRig&) {},
       {"message "
        "ミルノア|"
        "東風荘のパスの取得に失敗しました\r\n東風荘を起動してから「接続」を押すか、東風荘をインストールし直してください"
        "。",
        "LoginAbort idle"}},
      {"password refused",
       fatalBox(L"パスワードが違います"),
       {"box.2 up", kFatalHead + "パスワードが違います", "LoginAbort idle"}},
      {"this server",
       fatalBox(L"このサーバには接続できません"),
       {"box.2 up", kFatalHead + "このサーバには接続できません", "LoginAbort idle"}},
      {"specified member",
       fatalBox(L"指定の会員は接続中です"),
       {"box.2 up", kFatalHead + "指定の会員は接続中です", "LoginAbort idle"}},
      {"unknown text", fatalBox(L"回線が切れました"), {"box.2 up", kFatalHead + "回線が切れました", "LoginAbort idle"}},
      {"stop requested while pending: the attempt is given up, not left running",
       [](LoginRig& rig) {
         rig.fake.AddClient();
         rig.fake.At(3.0, [&rig] { rig.engine->Interruption(); });
       },
       {"dlg.1 up", "focus dlg.2", "dlg.2 down", "dlg.2 up", "LoginAbort idle"}},

      {"connect dialog gone",
       [](LoginRig& rig) {
         rig.fake.AddClient();
         rig.fake.answers.push_back(rig.fake.SignInAfter(0.5));
       },
       {"dlg.1 up", "LoginComplete idle"}},
      {"connect dialog without main window: filled, then gone with no client left",
       [](LoginRig& rig) {
         rig.fake.AddConnectDialog(rig.fake.AddProcess(L"C:\\MJ\\mj.exe"));
         rig.fake.answers.push_back(rig.fake.SignInAfter(0.5));
       },
       {"dlg.1 up", "message ミルノア|東風荘が終了しました\r\nもう一度「接続」を押してください。", "LoginAbort idle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    c.setUp(rig);
    rig.Run();
    EXPECT_THAT(rig.Tail(c.tail.size()), ElementsAreArray(c.tail));
    EXPECT_EQ(rig.owner.events.size(), 1u) << "exactly one event ends the run";
    for (const FakeLoginPlatform::Message& message : rig.fake.messages) {
      EXPECT_EQ(message.icon, platform::MessageIcon::Error);
      EXPECT_EQ(message.scope,
                message.title == L"「ミルノア」" ? platform::MessageScope::System : platform::MessageScope::Program);
    }
  }
}

// What the run does on each kind of error is the table's row: a retry gives up and presses connect again, any
// other row ends the run with its message and the client's text.
TEST(LoginRun, EachErrorKindIsHandledAsItsRowSays) {
  for (const ClientErrorRow& row : kClientErrors) {
    const std::wstring text = (row.beginning.empty() ? std::wstring(L"回線が切れました")
                                                     : std::wstring(row.beginning)) +
                              L"しました";
    SCOPED_TRACE(Utf8(text));
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, text));
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    if (row.action == ErrorAction::Retry) {
      EXPECT_THAT(rig.owner.events, ElementsAre("LoginAgain", "LoginComplete"));
      EXPECT_THAT(rig.fake.messages, testing::IsEmpty());
    } else {
      EXPECT_THAT(rig.Tail(3),
                  ElementsAre("box.2 up", "message 「ミルノア」|" + Utf8(row.message) + "\r\n\r\n" + Utf8(text),
                              "LoginAbort idle"));
    }
  }
}

TEST(LoginRun, RetryClosesTheBoxGivesUpAndPressesConnectAfterThePause) {
  for (const std::wstring text : {L"満員で接続できません", L"サーバへの接続に失敗しました"}) {
    LoginRig rig;
    const auto client = rig.fake.AddClient();
    rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, text));
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();

    const std::vector<std::string>& trace = rig.fake.trace;
    const auto read = std::find(trace.begin(), trace.end(), "box.65535 gettext 250");
    ASSERT_NE(read, trace.end());
    EXPECT_THAT(std::vector<std::string>(read - 2, trace.end()),
                ElementsAre("wait 200", "wait 200", "box.65535 gettext 250", "focus box.2", "box.2 down", "box.2 up",
                            "LoginAgain running", "focus dlg.2", "wait 200", "dlg.2 down", "dlg.2 up", "wait 200",
                            "focus dlg.1", "dlg.1 down", "dlg.1 up", "wait 200", "LoginComplete idle"));
    EXPECT_EQ(rig.fake.Find("box"), platform::WindowHandle::None) << "the box was closed";
  }
}

TEST(LoginRun, TimeLimitGivesUpAtTheFirstCheckAfterItAndCountsEachAttemptFromItsStart) {
  struct Case {
    double start;
    std::int32_t seconds;
    std::vector<double> timeouts;
  };
  const std::vector<Case> cases = {
      {100.4, 30, {130.2, 160.2}},        // 100.4 counts as 100; the second attempt starts at 130.4, counted as 130
      {100.6, 30, {131.2, 161.2}},        // 100.6 counts as 101
      {86390.4, 30, {86420.2, 86450.2}},  // the clock does not start again at midnight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    LoginRig rig;
    rig.fake.SetNow(c.start);
    rig.engine->Timeout(true);
    rig.engine->TimeoutSecond(c.seconds);
    rig.fake.AddClient();
    rig.fake.answers = {[] {}, [] {}, rig.fake.SignInAfter(0.1)};
    std::vector<double> seen;
    rig.owner.onTimeout = [&] { seen.push_back(rig.fake.Now()); };
    rig.Run();
    EXPECT_EQ(seen, c.timeouts);
    EXPECT_THAT(rig.owner.events,
                ElementsAre("LoginTimeout", "LoginAgain", "LoginTimeout", "LoginAgain", "LoginComplete"));
    EXPECT_THAT(rig.fake.Actions(), Contains("LoginTimeout running"));
  }
}

TEST(LoginRun, TimeLimitChangesNothingWhenOffOrOutOfReach) {
  struct Case {
    bool on;
    std::int32_t seconds;
  };
  for (const Case& c : {Case{false, 30}, Case{true, INT32_MAX}}) {
    LoginRig rig;
    rig.fake.SetNow(2'000'000'000.0);
    rig.engine->Timeout(c.on);
    rig.engine->TimeoutSecond(c.seconds);
    rig.fake.AddClient();
    rig.fake.At(2'000'000'300.0, [&] { rig.engine->Interruption(); });
    rig.Run();
    EXPECT_THAT(rig.owner.events, ElementsAre("LoginAbort"));
  }
}

// A stop is a stop: asked during the first pause, it leaves the dialog as it was, unfilled and not pressed.
TEST(LoginRun, StopDuringTheFirstPauseSendsNothing) {
  LoginRig rig;
  rig.fake.AddClient();
  rig.fake.answers.push_back([&] { rig.fake.Destroy(rig.fake.Find("dlg")); });  // would sign in at once
  rig.fake.At(0.1, [&] { rig.engine->Interruption(); });
  rig.Run();
  EXPECT_THAT(rig.Tail(1), ElementsAre("LoginAbort idle"));
  EXPECT_THAT(rig.ActionsOn("dlg"), IsEmpty());
  EXPECT_NE(rig.fake.Find("dlg"), platform::WindowHandle::None);
}

// Asked while the pass waits to read a box of a retry kind: the box is left to the user, and nothing is retried.
TEST(LoginRun, StopWhileARetryBoxIsOpenLeavesItAndDoesNotRetry) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
  rig.fake.At(0.5, [&] { rig.engine->Interruption(); });  // during the pause before the box is read
  rig.Run();
  EXPECT_THAT(rig.Tail(3), ElementsAre("dlg.1 down", "dlg.1 up", "LoginAbort idle"));
  EXPECT_THAT(rig.ActionsOn("box"), IsEmpty());
  EXPECT_THAT(rig.ActionsOn("dlg.2"), IsEmpty());
}

TEST(LoginRun, QuitRequestEndsTheRunAsAStop) {
  LoginRig rig;
  rig.fake.AddClient();
  rig.fake.At(1.0, [&] { rig.fake.RequestQuit(); });
  rig.Run();
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginAbort"));
  EXPECT_THAT(rig.fake.messages, IsEmpty());
}

// A new engine is idle with every property zero, empty or false, so that what the owner does not set is nothing.
TEST(LoginRun, ANewEngineStartsIdleWithEmptyProperties) {
  LoginRig rig;
  const auto engine = std::make_shared<clsLogin>(rig.fake);
  EXPECT_FALSE(engine->InProcess());
  EXPECT_FALSE(engine->blnStop);
  EXPECT_FALSE(engine->Timeout());
  EXPECT_EQ(engine->TimeoutSecond(), 0);
  EXPECT_EQ(engine->UserID(), L"");
  EXPECT_EQ(engine->Password(), L"");
}

TEST(LoginRun, InterruptionWhileIdleIsForgotten) {
  LoginRig rig;
  rig.fake.AddClient();
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.engine->Interruption();
  rig.Run();
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginComplete"));
  EXPECT_FALSE(rig.engine->blnStop);
}

TEST(LoginRun, EngineIsReusableAndStartsEachRunAfresh) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
  rig.fake.At(1.0, [&] { rig.engine->Interruption(); });
  rig.Run();
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginAgain", "LoginAbort", "LoginComplete"));
  EXPECT_EQ(std::count(rig.fake.trace.begin(), rig.fake.trace.end(), "dlg.100 setsel 0 -1"), 2)
      << "the second run fills the dialog in again";
}

TEST(LoginRun, OwnerMayLetGoInsideTheClosingEvent) {
  LoginRig rig;
  rig.fake.AddClient();
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.owner.onComplete = [&] {
    rig.engine->SetOwner(nullptr);
    rig.engine.reset();
  };
  rig.Run();
  EXPECT_THAT(rig.owner.events, ElementsAre("LoginComplete"));
  EXPECT_TRUE(rig.destroyedByRun) << "the engine lives until Login returns, then goes";
}

TEST(LoginRun, OwnerThatLetsGoDuringTheFatalMessageHearsNothingMore) {
  LoginRig rig;
  const auto client = rig.fake.AddClient();
  rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"パスワードが違います"));
  rig.fake.whileMessageShown = [&](const FakeLoginPlatform::Message&) {
    rig.engine->SetOwner(nullptr);
    rig.engine.reset();
  };
  rig.Run();
  EXPECT_THAT(rig.owner.events, IsEmpty());
  EXPECT_TRUE(rig.destroyedByRun);
  EXPECT_THAT(rig.fake.messages, Not(IsEmpty()));
}

}  // namespace
