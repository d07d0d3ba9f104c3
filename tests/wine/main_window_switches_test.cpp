// The real program started with command-line switches, as a shortcut in the Startup folder starts it, against
// the stand-in client: /connect signs in and ends, /server and /account choose what is sent and saved, a bad
// command line shows the usage and saves nothing, a path without quotes takes its switches all the same, and a
// second copy still only says that one is running.
#include <gtest/gtest.h>

#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;
using standin_test::StandinFolder;
using standin_test::StandinProcess;

constexpr int kMessageIconId = 1088;

// Server and account chosen last time as list indexes (server 3 and account 2 unless given); accounts 1 and 2
// ready to sign in.
std::wstring Config(int host = 2, int user = 1) {
  return L"[LastConnect]\nHost=" + std::to_wstring(host) + L"\nUser=" + std::to_wstring(user) +
         L"\n[Users]\nName1=一番\nID1=first01\nPassWord1=" + EncodePassword(L"pass01").value() +
         L"\nName2=二番\nID2=demo02\nPassWord2=" + EncodePassword(L"pass02").value() +
         L"\n[WindowPosition]\nX=1500\nY=3000\n";
}

std::string LastServer(const std::vector<std::string>& log) {
  std::string last;
  for (const std::string& line : log) {
    if (line.starts_with("server ")) last = line;
  }
  return last;
}

bool ShowsIcon(HWND box) {
  const HWND icon = GetDlgItem(box, kMessageIconId);
  LRESULT image = 0;
  return icon && IsWindowVisible(icon) && standin_test::Send(icon, STM_GETICON, 0, 0, &image) && image != 0;
}

void PressOk(HWND box) { standin_test::Send(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }

class MainWindowSwitches : public testing::Test {
 protected:
  // Starts the program with `arguments` from the test's folder, beside "config.ini" holding `config`.
  void StartWith(std::wstring_view arguments, const std::wstring& config = Config()) {
    ASSERT_TRUE(folder_.Ok());
    folder_.Write(L"config.ini", config);
    program_ = ProgramProcess::Start(folder_, arguments);
    ASSERT_TRUE(program_);
  }
  // Presses "ｷｬﾝｾﾙ" of an idle window and expects the program to end.
  void CloseByCancel(HWND main) const {
    Click(Control(main, L"Button", L"ｷｬﾝｾﾙ"));
    EXPECT_EQ(program_->WaitForExit(), 0u);
  }

  ProgramFolder folder_;
  std::unique_ptr<ProgramProcess> program_;
};

// Server 3 and account 2 signed in with, from the saved choice or from the switches over another saved one; the
// client is not running, as at Windows sign-in, and is started from its uninstall entry.
TEST_F(MainWindowSwitches, ConnectSignsInWithTheChosenServerAndAccountAndEnds) {
  struct {
    const wchar_t* arguments;
    int savedHost, savedUser;
  } const cases[] = {{L"/connect", 2, 1}, {L"/account:2 /server:3 /connect", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.arguments)));
    StandinFolder client("start dialog\npress success\n");
    ASSERT_TRUE(client.Ok());
    const UninstallEntry entry(client.Path());
    ProgramFolder folder;
    ASSERT_TRUE(folder.Ok());
    folder.Write(L"config.ini", Config(c.savedHost, c.savedUser));
    const auto program = ProgramProcess::Start(folder, c.arguments);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->WaitForExit(), 0u);
    EXPECT_TRUE(client.WaitForLog("signed-in"));
    EXPECT_EQ(client.CountInLog("started pid="), 1u);
    EXPECT_EQ(LastServer(client.Log()), "server 2");
    EXPECT_EQ(client.CountInLog("demo02"), 1u);
    EXPECT_EQ(client.CountInLog("pass02"), 1u);
    EXPECT_EQ(client.CountInLog("first01"), 0u);
    EXPECT_EQ(client.CountInLog("click 1"), 1u);
    EXPECT_EQ(folder.Setting("LastConnect", "Host"), L"2");
    EXPECT_EQ(folder.Setting("LastConnect", "User"), L"1");
  }
}

TEST_F(MainWindowSwitches, ChoicesWithoutConnectWaitForThePress) {
  const auto standin = StandinProcess::Start("start dialog\n");
  ASSERT_TRUE(standin && standin->ConnectDialog());
  StartWith(L"-SERVER:4 -Account:1");
  const HWND main = program_->MainWindow();
  ASSERT_TRUE(main);
  EXPECT_EQ(ListIndex(HostList(main)), 3);
  EXPECT_EQ(ListIndex(UserList(main)), 0);
  EXPECT_TRUE(Control(main, L"Button", L"接続"));
  CloseByCancel(main);
  EXPECT_EQ(standin->Folder().CountInLog("click 1"), 0u);
  EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"3");
  EXPECT_EQ(folder_.Setting("LastConnect", "User"), L"0");
}

// The run starts once the window is up with its icon: while the client leaves the attempt pending the window
// shows the run, and it goes back to idle at 中断 as after a press.
TEST_F(MainWindowSwitches, ConnectRunsInTheShownWindowWithItsIcon) {
  const auto standin = StandinProcess::Start("start dialog\npress pending\n");
  ASSERT_TRUE(standin && standin->ConnectDialog());
  StartWith(L"/connect");
  ASSERT_TRUE(standin->WaitForLog("answer pending"));
  const HWND main = program_->MainWindow();
  ASSERT_TRUE(main);
  EXPECT_TRUE(HasTrayIcon(main));
  EXPECT_FALSE(IsWindowEnabled(HostList(main)));
  const HWND abort = Control(main, L"Button", L"中断");
  ASSERT_TRUE(abort);
  Click(abort);
  ASSERT_TRUE(WaitUntil([main] { return Control(main, L"Button", L"接続") != nullptr; }, kWaitMs));
  EXPECT_TRUE(IsWindowEnabled(HostList(main)));
  CloseByCancel(main);
  EXPECT_EQ(standin->Folder().CountInLog("click 1"), 1u);
}

// The same checks as a press: an account without a password gets the message and the window stays idle.
TEST_F(MainWindowSwitches, ConnectWithAnAccountWithoutPasswordShowsTheMessage) {
  StandinFolder client("start dialog\npress success\n");
  const UninstallEntry entry(client.Path());
  StartWith(L"/account:3 /connect");
  const HWND box = program_->MessageBox(L"「ミルノア」");
  ASSERT_TRUE(box);
  EXPECT_EQ(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)),
            L"ユーザーID・パスワードが設定されていません。\r\n「ﾕｰｻﾞｰ情報管理」で登録してください。");
  PressOk(box);
  const HWND main = program_->MainWindow();
  ASSERT_TRUE(main);
  EXPECT_TRUE(Control(main, L"Button", L"接続"));
  EXPECT_EQ(ListIndex(UserList(main)), 2);
  CloseByCancel(main);
  EXPECT_TRUE(client.Log().empty());
}

// Nothing is read, converted or saved: neither "config.ini" nor an older "kavren.ini" alone leads to a new file.
TEST_F(MainWindowSwitches, ABadCommandLineShowsTheUsageAndChangesNothing) {
  struct {
    const wchar_t* arguments;
    const wchar_t* firstLine;
    bool errorIcon;
    const wchar_t* settingsFile;
  } const cases[] = {
      {L"/bogus", L"「/bogus」は指定できません。", true, L"config.ini"},
      {L"/account:9", L"「/account:9」は指定できません。", true, L"config.ini"},
      {L"/account:9", L"「/account:9」は指定できません。", true, L"kavren.ini"},
      {L"/connect /server:0", L"「/server:0」は指定できません。", true, L"config.ini"},
      {L"/?", L"使い方: mirunoa.exe [スイッチ]", false, L"config.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.arguments) + L" beside " + c.settingsFile));
    StandinFolder client("start dialog\npress success\n");
    const UninstallEntry entry(client.Path());
    ProgramFolder folder;
    ASSERT_TRUE(folder.Ok());
    const bool older = std::wstring_view(c.settingsFile) == L"kavren.ini";
    folder.Write(c.settingsFile, older ? L"Host=2\nTimeOut=45\n" : Config());
    const std::string before = folder.Bytes(c.settingsFile);
    const auto program = ProgramProcess::Start(folder, c.arguments);
    ASSERT_TRUE(program);
    const HWND box = program->MessageBox(kProductTitle);
    ASSERT_TRUE(box);
    const std::wstring text = ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId));
    EXPECT_TRUE(text.starts_with(c.firstLine)) << testing::PrintToString(text);
    EXPECT_NE(text.find(L"\r\n/connect　"), std::wstring::npos) << "the usage follows";
    EXPECT_EQ(ShowsIcon(box), c.errorIcon);
    EXPECT_FALSE(GetDlgItem(box, 2));  // OK only
    EXPECT_FALSE(program->MainWindow(300));
    PressOk(box);
    EXPECT_EQ(program->WaitForExit(), 0u);
    EXPECT_EQ(folder.Bytes(c.settingsFile), before);
    EXPECT_EQ(folder.Exists(L"config.ini"), !older);
    EXPECT_FALSE(folder.HasWorkingCopy());
    EXPECT_TRUE(client.Log().empty());
  }
}

// A launcher, a hand-made Run entry or a script may give the program's path without quotes, blanks and all, and
// may pass empty arguments: the switches after it still count.
TEST_F(MainWindowSwitches, AnUnquotedPathWithBlanksAndEmptyArgumentsStillTakeTheSwitches) {
  ProgramFolder folder(L"My Tools");
  ASSERT_TRUE(folder.Ok());
  const size_t slash = folder.Path().find_last_of(L'\\');
  const std::wstring parent = folder.Path().substr(0, slash), relative = folder.Path().substr(slash + 1);
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  struct {
    std::wstring commandLine;
    const std::wstring& directory;
    int host, user;
  } const cases[] = {
      {folder.ExePath() + L" /server:4 /account:1", folder.Path(), 3, 0},
      {folder.ExePath() + L" \"\" /server:4 \"\"", folder.Path(), 3, 1},
      {L"\"" + folder.ExePath() + L"\" \"\" \"\"", folder.Path(), 2, 1},
      {relative + L"\\MIRUNOA /account:1", parent, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.commandLine));
    folder.Write(L"config.ini", Config());
    // The system looks for a relative program from the starting process's current folder.
    SetCurrentDirectoryW(c.directory.c_str());
    const auto program = ProgramProcess::StartCommandLine(c.commandLine, c.directory);
    SetCurrentDirectoryW(current);
    ASSERT_TRUE(program);
    const HWND main = program->MainWindow();
    ASSERT_TRUE(main) << (program->ShownMessageBox() ? "a message instead of the window" : "no window");
    EXPECT_EQ(ListIndex(HostList(main)), c.host);
    EXPECT_EQ(ListIndex(UserList(main)), c.user);
    Click(Control(main, L"Button", L"ｷｬﾝｾﾙ"));
    EXPECT_EQ(program->WaitForExit(), 0u);
  }
  const auto program = ProgramProcess::StartCommandLine(folder.ExePath() + L" /bogus", folder.Path());
  ASSERT_TRUE(program);
  const HWND box = program->MessageBox(kProductTitle);
  ASSERT_TRUE(box);
  EXPECT_TRUE(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)).starts_with(L"「/bogus」は指定できません。"));
  PressOk(box);
  EXPECT_EQ(program->WaitForExit(), 0u);
}

TEST_F(MainWindowSwitches, ASecondCopyWithSwitchesOnlySaysThatOneIsRunning) {
  StartWith(L"");
  const HWND main = program_->MainWindow();
  ASSERT_TRUE(main);
  StandinFolder client("start dialog\npress success\n");
  const UninstallEntry entry(client.Path());
  for (const wchar_t* arguments : {L"/account:1 /server:1 /connect", L"/bogus"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(arguments)));
    ProgramFolder second;
    second.Write(L"config.ini", Config());
    const std::string before = second.Bytes(L"config.ini");
    const auto copy = ProgramProcess::Start(second, arguments);
    ASSERT_TRUE(copy);
    const HWND box = copy->MessageBox(kProductTitle);
    ASSERT_TRUE(box);
    EXPECT_EQ(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)),
              L"既に起動しています\r\n通知領域のミルノアのアイコンをクリックしてください。");
    PressOk(box);
    EXPECT_EQ(copy->WaitForExit(), 0u);
    EXPECT_EQ(second.Bytes(L"config.ini"), before);
  }
  EXPECT_TRUE(client.Log().empty());
  EXPECT_EQ(ListIndex(HostList(main)), 2);
  EXPECT_EQ(ListIndex(UserList(main)), 1);
  EXPECT_TRUE(Control(main, L"Button", L"接続"));
  CloseByCancel(main);
}

}  // namespace
