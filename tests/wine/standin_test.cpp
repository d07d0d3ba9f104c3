// The stand-in client, started as a separate process and operated from outside the way the engine operates
// the real client; what it received is read back from its log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login/ClientInterface.h"
#include "standin_process.h"

namespace {

using standin_test::FindTopLevel;
using standin_test::Press;
using standin_test::ReadText;
using standin_test::Send;
using standin_test::SendKey;
using standin_test::StandinProcess;
using standin_test::WaitUntilGone;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Not;

// Keeps the log's order and its repeats, so callers can check both sequence and count. Only the
// start of a line is compared: "stall " takes "stall over" but not "scenario rejected stall key
// 1026 1".
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& log, std::string_view prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : log) {
    if (line.starts_with(prefix)) lines.push_back(line);
  }
  return lines;
}

// If the window is gone or the call fails, the zeroed buffer yields an empty string, and the
// caller's comparison fails instead of reading garbage.
std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

// Select all, then replace the selection with the ANSI text, as the engine fills the ID and password boxes.
bool Type(HWND edit, const std::wstring& text) {
  // The converted text needs a name: EM_REPLACESEL carries only a pointer to it, which has to stay
  // valid until Send returns. The replacement is sent only if the selection succeeded, because
  // without a selection the text would be inserted beside the old one.
  const std::string ansi = platform::ToAnsi(text);
  return Send(edit, EM_SETSEL, 0, -1) && Send(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(ansi.c_str()));
}

// Sets an environment variable for the processes started while it lives.
class ScopedEnvironment {
 public:
  // Only the pointer to the name is kept, so the name has to outlive the object; the callers pass
  // literals. A child process gets its environment when it is created, so the object must exist
  // before StandinProcess::Start.
  ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  // A null value deletes the variable, so clients started later in this test process do not
  // inherit it.
  ~ScopedEnvironment() { SetEnvironmentVariableW(name_, nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const wchar_t* name_;
};

// Run once against each build of the stand-in: the combo's items, its selection, the texts and the presses
// below also go from this 64-bit program into a 32-bit one.
class Standin : public testing::TestWithParam<standin_test::StandinBuild> {
  standin_test::UseStandinBuild build_{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Client, Standin, testing::ValuesIn(standin_test::kStandinBuilds),
                         standin_test::StandinBuildName());

// A 32-bit program that does not run at all under a Wine without its 32-bit part ends at once with code 0, which
// would let many a test pass: the x86 build is seen running, as a 32-bit process.
TEST_P(Standin, RunsAsAProgramOfItsBuild) {
  const auto standin = StandinProcess::Start("");
  ASSERT_TRUE(standin && standin->ConnectDialog());
  BOOL wow64 = FALSE;
  ASSERT_TRUE(IsWow64Process(standin->Handle(), &wow64));
  EXPECT_EQ(wow64 != FALSE, std::string_view(GetParam().name) == "x86");
}

TEST_P(Standin, ServerListMovesOneEntryPerKeyPairAndStopsAtTheEnds) {
  const auto standin = StandinProcess::Start("server 2\n");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(ClassOf(dialog), "#32770");
  EXPECT_EQ(GetAncestor(dialog, GA_PARENT), GetDesktopWindow());
  const HWND list = GetDlgItem(dialog, 1026);

  // Another process's CB_GETLBTEXT in ANSI comes back as raw UTF-16 under Wine: read the entries in UTF-16.
  LRESULT count = 0;
  ASSERT_TRUE(Send(list, CB_GETCOUNT, 0, 0, &count));
  ASSERT_EQ(count, static_cast<LRESULT>(client::kServers.size()));
  for (size_t i = 0; i < client::kServers.size(); ++i) {
    wchar_t entry[64] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry), SMTO_ABORTIFHUNG, 5000, &length);
    EXPECT_EQ(std::wstring_view(entry), client::kServers[i]);
  }

  struct Step {
    WPARAM key;
    LRESULT selection;
  };
  // From server 2 up past the first entry, then down past the last one, and one step back.
  const LRESULT last = count - 1;
  std::vector<Step> steps = {{VK_UP, 1}, {VK_UP, 0}, {VK_UP, 0}};
  for (LRESULT entry = 1; entry <= last; ++entry) steps.push_back({VK_DOWN, entry});
  steps.insert(steps.end(), {{VK_DOWN, last}, {VK_UP, last - 1}});
  std::vector<std::string> notified;
  size_t ups = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(SendKey(list, steps[i].key));
    LRESULT selection = -1;
    ASSERT_TRUE(Send(list, CB_GETCURSEL, 0, 0, &selection));
    EXPECT_EQ(selection, steps[i].selection) << "after key pair " << i;
    notified.push_back("server " + std::to_string(steps[i].selection));
    ups += steps[i].key == VK_UP;
  }

  const auto log = standin->Log();
  // One notification per pair, also when the list already stands at an end.
  EXPECT_THAT(LinesStartingWith(log, "server "), ElementsAreArray(notified));
  EXPECT_EQ(LinesStartingWith(log, "key 1026 down VK_UP").size(), ups);
  EXPECT_EQ(LinesStartingWith(log, "key 1026 up VK_UP").size(), ups);
  EXPECT_EQ(LinesStartingWith(log, "key 1026 down VK_DOWN").size(), steps.size() - ups);
  EXPECT_EQ(LinesStartingWith(log, "key 1026 up VK_DOWN").size(), steps.size() - ups);
}

TEST_P(Standin, TextTypedIntoTheBoxesArrivesAndReplacesWhatWasThere) {
  const auto standin = StandinProcess::Start("");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  const HWND id = GetDlgItem(dialog, 100);
  const HWND password = GetDlgItem(dialog, 101);
  EXPECT_TRUE(GetWindowLongPtrA(password, GWL_STYLE) & ES_PASSWORD);

  ASSERT_TRUE(Type(id, L"ユーザー01"));
  ASSERT_TRUE(Type(id, L"taro"));
  ASSERT_TRUE(Type(password, L"秘密ｐａｓｓ 9"));
  EXPECT_EQ(ReadText(id), L"taro");
  EXPECT_EQ(ReadText(password), L"秘密ｐａｓｓ 9");  // Wine hands out a password box's text; Windows would not
  ASSERT_TRUE(Type(id, L""));
  EXPECT_EQ(ReadText(id), L"");

  const auto log = standin->Log();
  EXPECT_THAT(LinesStartingWith(log, "replacesel "),
              ElementsAre("replacesel 100 0 ユーザー01", "replacesel 100 0 taro", "replacesel 101 0 秘密ｐａｓｓ 9",
                          "replacesel 100 0 "));
  EXPECT_EQ(LinesStartingWith(log, "setsel 100 0 -1").size(), 3u);
  EXPECT_EQ(LinesStartingWith(log, "setsel 101 0 -1").size(), 1u);
}

TEST_P(Standin, ErrorAnswerComesAfterThePressAndItsControl2ClosesTheBox) {
  const auto standin = StandinProcess::Start("answer-delay 1000\npress error 満員で接続できません\n");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  const HWND connect = GetDlgItem(dialog, 1);

  ASSERT_TRUE(Press(connect));
  // The press has been handled before the answer: a sender is never held up by it.
  EXPECT_THAT(standin->Log(), Contains("answer error 満員で接続できません"));
  EXPECT_THAT(standin->Log(), Not(Contains(testing::StartsWith("errorbox shown"))));

  const HWND box = standin->ErrorBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(ClassOf(box), "#32770");
  EXPECT_EQ(ReadText(box), L"エラー");
  EXPECT_EQ(ReadText(GetDlgItem(box, 0xFFFF)), L"満員で接続できません");
  ASSERT_TRUE(Press(GetDlgItem(box, 2)));
  EXPECT_TRUE(WaitUntilGone(box));
  EXPECT_TRUE(IsWindow(dialog));

  // The next press has no answer left: pending, until control 2 gives the attempt up; the dialog stays.
  ASSERT_TRUE(Press(connect));
  ASSERT_TRUE(Press(GetDlgItem(dialog, 2)));
  EXPECT_TRUE(IsWindow(dialog));

  const auto log = standin->Log();
  EXPECT_THAT(LinesStartingWith(log, "click "), ElementsAre("click 1", "click 1", "click 2"));
  EXPECT_THAT(log, Contains("errorbox shown 満員で接続できません"));
  EXPECT_THAT(log, Contains("errorbox gettext 65535 250"));
  EXPECT_THAT(log, Contains("errorbox button 2 up"));
  EXPECT_THAT(log, Contains("errorbox closed by 2"));
  EXPECT_THAT(log, Contains("answer pending"));
  EXPECT_THAT(log, Contains("attempt given-up"));
}

TEST_P(Standin, LateTextIsEmptyAtFirstAndWmCloseClosesTheBox) {
  const auto standin = StandinProcess::Start("answer-delay 0\npress late-text 1500 サーバへの接続に失敗しました\n");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(Press(GetDlgItem(dialog, 1)));
  const HWND box = standin->ErrorBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(ReadText(GetDlgItem(box, 0xFFFF)), L"");

  EXPECT_TRUE(standin->WaitForLog("errorbox settext 65535 サーバへの接続に失敗しました"));
  EXPECT_EQ(ReadText(GetDlgItem(box, 0xFFFF)), L"サーバへの接続に失敗しました");
  ASSERT_TRUE(Send(box, WM_CLOSE, 0, 0));
  EXPECT_TRUE(WaitUntilGone(box));
  EXPECT_THAT(standin->Log(), Contains("errorbox closed by WM_CLOSE"));
}

TEST_P(Standin, MessageBoxAnswerHasNoControl2AndClosesOnWmClose) {
  const auto standin = StandinProcess::Start("answer-delay 0\npress msgbox パスワードが違います\n");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(Press(GetDlgItem(dialog, 1)));
  const HWND box = standin->ErrorBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(ReadText(GetDlgItem(box, 0xFFFF)), L"パスワードが違います");
  EXPECT_NE(GetDlgItem(box, 1), nullptr);
  EXPECT_EQ(GetDlgItem(box, 2), nullptr);

  ASSERT_TRUE(Send(box, WM_CLOSE, 0, 0));
  EXPECT_TRUE(WaitUntilGone(box));
  EXPECT_TRUE(standin->WaitForLog("msgbox closed"));
  EXPECT_TRUE(IsWindow(dialog));
}

TEST_P(Standin, SuccessRemovesTheDialogAndWmCloseOnTheMainWindowEndsTheClient) {
  const auto standin = StandinProcess::Start("press success\n");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(Press(GetDlgItem(dialog, 1)));
  EXPECT_TRUE(WaitUntilGone(dialog));
  EXPECT_TRUE(standin->WaitForLog("signed-in"));

  const HWND main = standin->MainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(Send(main, WM_CLOSE, 0, 0));
  EXPECT_EQ(standin->WaitForExit(), 0u);
  EXPECT_EQ(standin->Log().back(), "exit 0");
}

TEST_P(Standin, SignedInStartHasAMainWindowAndNoDialogAndEndsOnAPostedQuit) {
  const auto standin = StandinProcess::Start("# already signed in\nstart signed-in\n");
  ASSERT_TRUE(standin);
  const HWND main = standin->MainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(standin->WaitForIdle());
  EXPECT_EQ(FindTopLevel(standin->Pid(), nullptr, standin_test::kConnectTitle), nullptr);

  PostMessageA(main, WM_QUIT, 0, 0);
  EXPECT_EQ(standin->WaitForExit(), 0u);
  EXPECT_THAT(standin->Log(), Not(Contains("dialog shown")));
}

TEST_P(Standin, DelayedStartShowsTheDialogLater) {
  const auto standin = StandinProcess::Start("start delayed 2000\n");
  ASSERT_TRUE(standin);
  ASSERT_TRUE(standin->MainWindow());
  ASSERT_TRUE(standin->WaitForIdle());
  EXPECT_EQ(FindTopLevel(standin->Pid(), nullptr, standin_test::kConnectTitle), nullptr);
  EXPECT_TRUE(standin->ConnectDialog());
}

TEST_P(Standin, HangBlocksThePressItselfThenLeavesTheAttemptPending) {
  const auto standin = StandinProcess::Start("press hang 2\n");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(Press(GetDlgItem(dialog, 1), 500));
  EXPECT_TRUE(standin->WaitForLog("answer hang 2"));
  EXPECT_TRUE(standin->WaitForLog("hang over"));
  ASSERT_TRUE(Press(GetDlgItem(dialog, 2)));
  EXPECT_THAT(standin->Log(), Contains("attempt given-up"));
}

// A slow press blocks its handler, then answers; a stall blocks the handler of the nth such message to its
// control, once. Malformed lines are rejected.
TEST_P(Standin, SlowPressAndStallBlockTheirHandlersOnce) {
  const auto standin = StandinProcess::Start(
      "answer-delay 0\npress slow 1 error 満員で接続できません\nstall keydown 1026 1 2\nstall replacesel 100 1\n"
      "stall key 1026 1\nstall setsel 100 1 0\npress slow x success\n");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  const auto takesMs = [](const std::function<bool()>& send) {
    const ULONGLONG before = GetTickCount64();
    EXPECT_TRUE(send());
    return GetTickCount64() - before;
  };
  const HWND list = GetDlgItem(dialog, 1026);
  const HWND id = GetDlgItem(dialog, 100);
  EXPECT_LT(takesMs([&] { return SendKey(list, VK_DOWN); }), 500u);
  EXPECT_GE(takesMs([&] { return SendKey(list, VK_DOWN); }), 900u) << "the second key down";
  EXPECT_LT(takesMs([&] { return SendKey(list, VK_DOWN); }), 500u) << "once";
  EXPECT_GE(takesMs([&] { return Type(id, L"taro"); }), 900u);
  EXPECT_LT(takesMs([&] { return Type(id, L"jiro"); }), 500u);
  EXPECT_GE(takesMs([&] { return Press(GetDlgItem(dialog, 1)); }), 900u);
  ASSERT_TRUE(standin->WaitForLog("errorbox shown 満員で接続できません"));

  const auto log = standin->Log();
  EXPECT_THAT(LinesStartingWith(log, "scenario rejected"),
              ElementsAre("scenario rejected stall key 1026 1", "scenario rejected stall setsel 100 1 0",
                          "scenario rejected press slow x success"));
  EXPECT_THAT(LinesStartingWith(log, "stall "),
              ElementsAre("stall keydown 1026 1", "stall over", "stall replacesel 100 1", "stall over"));
  EXPECT_THAT(LinesStartingWith(log, "answer "), ElementsAre("answer slow 1", "answer error 満員で接続できません"));
  EXPECT_THAT(log, Contains("slow over"));
}

TEST_P(Standin, ExitAnswerEndsTheProcess) {
  const auto standin = StandinProcess::Start("answer-delay 0\npress exit\n");
  ASSERT_TRUE(standin);
  const HWND dialog = standin->ConnectDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(Press(GetDlgItem(dialog, 1)));
  EXPECT_EQ(standin->WaitForExit(), 3u);
  EXPECT_EQ(standin->Log().back(), "exit crash");
}

// Tests use a renamed copy as another program with the client's window titles.
TEST_P(Standin, RenamedCopyRunsTheSameWithAnErrorBoxAtStart) {
  const auto standin = StandinProcess::Start("start signed-in\nshow error 他のプログラムのエラー\n", L"notmj.exe");
  ASSERT_TRUE(standin);
  const HWND box = standin->ErrorBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(ReadText(GetDlgItem(box, 0xFFFF)), L"他のプログラムのエラー");
  EXPECT_TRUE(standin_test::StandinFolder::RunsImage(standin->Handle(), standin->Folder().ExePath()));
  EXPECT_EQ(standin->Log().front(), "started pid=" + std::to_string(standin->Pid()) + " exe=notmj.exe");
  ASSERT_TRUE(Press(GetDlgItem(box, 2)));
  EXPECT_TRUE(WaitUntilGone(box));
}

TEST_P(Standin, EnvironmentNamesOtherScenarioAndLogFiles) {
  const standin_test::StandinFolder other("start signed-in\n");
  const ScopedEnvironment scenario(L"MJ_SCENARIO", other.ScenarioPath());
  const ScopedEnvironment log(L"MJ_LOG", other.LogPath());
  const auto standin = StandinProcess::Start("start dialog\n");
  ASSERT_TRUE(standin);
  ASSERT_TRUE(standin->WaitForIdle());
  EXPECT_EQ(FindTopLevel(standin->Pid(), nullptr, standin_test::kConnectTitle), nullptr);
  EXPECT_TRUE(standin->Log().empty());
  EXPECT_THAT(other.Log(), Contains("started pid=" + std::to_string(standin->Pid()) + " exe=mj.exe"));
}

}  // namespace
