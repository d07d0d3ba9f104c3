// The program on a system whose ANSI code page is not 932 (scripts/codepage runs these under
// LANG=en_US.UTF-8, code page 1252; under 932 they are skipped). Its own windows are Unicode and read right;
// what needs the Japanese code page, the client's windows, ends the run with the program's own message.
#include <gmock/gmock.h>

#include "login/ClientInterface.h"
#include "login/LoginPace.h"
#include "platform/text/Text.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;
using standin_test::StandinFolder;
using standin_test::StandinProcess;

class ForeignCodePage : public ProgramTest {
 protected:
  void SetUp() override {
    if (platform::AnsiCodePage() == 932) GTEST_SKIP() << "runs on a system of another code page (scripts/codepage)";
    Start(L"[Users]\nName1=demo\nID1=demo01\nPassWord1=demo\n");
  }
  // A top-level window of the program with this title, read as Unicode.
  HWND Window(std::wstring_view title) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          found = nullptr;
          for (HWND w = GetTopWindow(nullptr); w && !found; w = GetWindow(w, GW_HWNDNEXT)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == program_->Pid() && IsWindowVisible(w) && ProgramProcess::WindowText(w) == title) found = w;
          }
          return found != nullptr;
        },
        kWaitMs);
    return found;
  }
  // The visible top-level windows of every process, for a failure's message.
  std::vector<std::string> Windows() const {
    std::vector<std::string> titles;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      wchar_t cls[64] = {};
      GetClassNameW(w, cls, 64);
      if (!IsWindowVisible(w)) continue;
      titles.push_back(std::to_string(pid) + " " + platform::ToAnsi(cls) + " " +
                       platform::ToAnsi(ProgramProcess::WindowText(w)));
    }
    return titles;
  }
  // The program's message box after 接続: its text; the box is closed.
  std::wstring MessageAfterConnect(const wchar_t* title, DWORD timeoutMs = kWaitMs) {
    Click(Button(L"接続"));
    const HWND box = program_->MessageBox(title, timeoutMs);
    if (!box) return L"<no message>";
    const std::wstring text = ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId));
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    standin_test::WaitUntilGone(box);
    return text;
  }
  void ExpectIdleAgainAndCloses() {
    EXPECT_TRUE(WaitUntil([&] { return Button(L"接続") != nullptr; }, kWaitMs)) << "the run did not end";
    CloseByCancel();
    EXPECT_EQ(folder_.Setting("Users", "ID1"), L"demo01");
  }
};

TEST_F(ForeignCodePage, OwnWindowsReadRight) {
  EXPECT_EQ(ProgramProcess::WindowText(main_), L"ミルノア");
  for (const wchar_t* caption : {L"接続", L"ｷｬﾝｾﾙ", L"ﾕｰｻﾞｰ情報管理", L"接続ｵﾌﾟｼｮﾝ"}) {
    EXPECT_NE(Button(caption), nullptr) << platform::ToAnsi(caption);
  }
  for (int i = 0; i < static_cast<int>(client::kServers.size()); ++i) {
    EXPECT_EQ(ListText(HostList(main_), i), client::kServers[i]);
  }
  EXPECT_EQ(ListText(UserList(main_), 0), L"1: demo");
  EXPECT_EQ(ListText(UserList(main_), 1), L"2: ＊未登録");

  Click(Button(L"ﾕｰｻﾞｰ情報管理"));
  const HWND user = Window(L"ﾕｰｻﾞｰ情報");
  ASSERT_NE(user, nullptr);
  for (const wchar_t* caption : {L"ﾀｲﾑｱｳﾄ", L"指定時間でﾘﾄﾗｲする   ", L"OK"}) {
    EXPECT_NE(Control(user, L"Button", caption), nullptr) << platform::ToAnsi(caption);
  }
  standin_test::Send(Control(user, L"Button", L"ｷｬﾝｾﾙ"), BM_CLICK, 0, 0);
  standin_test::WaitUntilGone(user);

  TrayMouse(main_, WM_RBUTTONUP);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = program_->OpenMenu()) != nullptr; }, kWaitMs));
  PostMessageW(menu, WM_KEYDOWN, 'V', 0);  // ﾊﾞｰｼﾞｮﾝ情報(&V)
  const HWND about = Window(L"ミルノアのﾊﾞｰｼﾞｮﾝ情報");
  ASSERT_NE(about, nullptr);
  EXPECT_NE(Control(about, L"Button", L"ｼｽﾃﾑ情報(&S)..."), nullptr);
  standin_test::Send(Control(about, L"Button", L"OK"), BM_CLICK, 0, 0);
  standin_test::WaitUntilGone(about);

  standin_test::Send(UserList(main_), CB_SETCURSEL, 1, 0);
  EXPECT_EQ(MessageAfterConnect(L"「ミルノア」"),
            L"ユーザーID・パスワードが設定されていません。\r\n「ﾕｰｻﾞｰ情報管理」で登録してください。");
  CloseByCancel();
}

// Under another code page the program still finds the client's main window by its class, whose name is ASCII: a
// client showing it without a connect dialog is taken as signed in, once it has run for a start-up's time (before,
// its dialog is waited for). The dialog is found through the same lossy conversion of its title (see below), so a
// client at its dialog would be filled in; this one has none.
TEST_F(ForeignCodePage, RunningClientIsTakenAsSignedIn) {
  const auto client = StandinProcess::Start("start signed-in\n");
  ASSERT_TRUE(client && client->MainWindow());
  const auto startUp = static_cast<DWORD>(pace::kClientReadySeconds * 1000.0);
  EXPECT_EQ(MessageAfterConnect(kProductTitle, startUp + kWaitMs),
            L"すでに接続しています\r\nログインし直すときは、東風荘の接続画面を開いてから「接続」を押してください。");
  ExpectIdleAgainAndCloses();
  EXPECT_THAT(client->Log(), testing::Not(testing::Contains(testing::HasSubstr("replacesel")))) << "nothing was typed";
}

// Started from its uninstall entry, the client gets its dialog filled in (its titles compare through the same
// lossy conversion), but its Shift_JIS error text cannot be read: the program cannot tell a full server from a
// fatal error and stops with its fatal message.
TEST_F(ForeignCodePage, ClientErrorTextCannotBeRead) {
  const StandinFolder client("start dialog\npress error 満員で接続できません。しばらくしてから接続してください。\n");
  const UninstallEntry entry(client.Path());
  const std::wstring message = MessageAfterConnect(L"「ミルノア」", 45000);
  EXPECT_THAT(message, testing::StartsWith(L"処理できないエラーです。\r\nエラーメッセージをご確認ください。"))
      << testing::PrintToString(client.Log()) << " windows: " << testing::PrintToString(Windows());
  EXPECT_THAT(message, testing::Not(testing::HasSubstr(L"満員")));
  EXPECT_EQ(client.CountInLog("started pid="), 1u);
  ExpectIdleAgainAndCloses();
}

}  // namespace
