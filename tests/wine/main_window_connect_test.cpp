// The real program's connect/abort command against the stand-in client, driven from outside: an account
// without a password, a whole sign-in, a client path that is no path, an abort, the attempt count, and a close
// while a run is in progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"
#include "tests/wine/startup_folder.h"

namespace {

using namespace program_test;
using standin_test::StandinProcess;

std::wstring Config(std::wstring_view id2, std::wstring_view password2) {
  std::wstring config = L"[LastConnect]\nHost=2\nUser=1\n[Users]\nName1=一番\nID1=first01\nName2=二番\nID2=" +
                        std::wstring(id2) + L"\n";
  if (!password2.empty()) config += L"PassWord2=" + EncodePassword(password2).value() + L"\n";
  return config + L"[WindowPosition]\nX=1500\nY=3000\n";
}

// The stand-in with its connect dialog open and the program beside it, started from a prepared folder.
class ConnectTest : public ProgramTest {
 protected:
  void StartBeside(std::string_view scenario) {
    standin_ = StandinProcess::Start(scenario);
    ASSERT_TRUE(standin_);
    ASSERT_TRUE(standin_->ConnectDialog());
    Start(Config(L"demo02", L"pass02"));
  }
  // Starts a run and waits until the window shows it.
  void Connect() {
    Click(Button(L"接続"));
    ASSERT_TRUE(WaitUntil([this] { return Button(L"中断") != nullptr; }, kWaitMs));
  }

  std::unique_ptr<StandinProcess> standin_;
};

TEST_F(ConnectTest, AnAccountWithoutIdOrPasswordShowsTheMessageAndStartsNothing) {
  struct {
    const wchar_t* id;
    const wchar_t* password;
  } const cases[] = {{L"demo02", L""}, {L"", L"pass02"}};
  for (const auto& c : cases) {
    ProgramFolder folder;
    // Were anything started, the client would be started from here and log it.
    standin_test::StandinFolder client("start dialog\n");
    const UninstallEntry entry(client.Path());
    folder.Write(L"config.ini", Config(c.id, c.password));
    const auto program = ProgramProcess::Start(folder);
    const HWND main = program->MainWindow();
    ASSERT_TRUE(main);
    Click(Control(main, L"Button", L"接続"));
    const HWND box = program->MessageBox(L"「ミルノア」");
    ASSERT_TRUE(box) << c.id;
    EXPECT_EQ(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)),
              L"ユーザーID・パスワードが設定されていません。\r\n「ﾕｰｻﾞｰ情報管理」で登録してください。");
    standin_test::Send(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(standin_test::WaitUntilGone(box));
    standin_test::Send(main, WM_NULL, 0, 0);
    EXPECT_TRUE(Control(main, L"Button", L"接続"));
    EXPECT_TRUE(IsWindowEnabled(HostList(main)));
    EXPECT_TRUE(IsWindowEnabled(Control(main, L"Button", L"ﾕｰｻﾞｰ情報管理")));
    EXPECT_TRUE(client.Log().empty());
    Click(Control(main, L"Button", L"ｷｬﾝｾﾙ"));
    EXPECT_EQ(program->WaitForExit(), 0u);
  }
}

TEST_F(ConnectTest, ASignInClosesTheProgramAndSavesTheSettings) {
  ASSERT_NO_FATAL_FAILURE(StartBeside("start dialog\npress success\n"));
  Connect();
  EXPECT_EQ(program_->WaitForExit(), 0u);
  EXPECT_TRUE(standin_->WaitForLog("signed-in"));
  EXPECT_EQ(standin_->Folder().CountInLog("demo02"), 1u);
  EXPECT_EQ(standin_->Folder().CountInLog("pass02"), 1u);
  EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"2");
  EXPECT_EQ(folder_.Setting("LastConnect", "User"), L"1");
  EXPECT_EQ(folder_.Setting("WindowPosition", "X"), L"1500");
  EXPECT_EQ(folder_.Setting("Users", "PassWord2"), EncodePassword(L"pass02").value());
}

// A password longer than the dialog takes, typed into "config.ini" in clear, reaches the client whole, and so does
// the same password once the close has saved it scrambled and the next start has read it back.
TEST_F(ConnectTest, ALongPasswordFromTheFileReachesTheClientWholeBeforeAndAfterASave) {
  const std::string password = "L" + std::string(58, '7') + "g";
  folder_.Write(L"config.ini", L"[LastConnect]\nUser=1\n[Users]\nID2=demo02\nPassWord2=" +
                                   std::wstring(password.begin(), password.end()) + L"\n");
  for (const char* run : {"as typed into the file", "after a save"}) {
    SCOPED_TRACE(run);
    standin_ = StandinProcess::Start("start dialog\npress success\n");
    ASSERT_TRUE(standin_ && standin_->ConnectDialog());
    program_ = ProgramProcess::Start(folder_);
    ASSERT_TRUE(program_ && (main_ = program_->MainWindow()));
    Connect();
    EXPECT_EQ(program_->WaitForExit(), 0u);
    ASSERT_TRUE(standin_->WaitForLog("signed-in"));
    size_t whole = 0;
    for (const std::string& line : standin_->Log()) {
      const size_t at = line.find(password);
      whole += at != std::string::npos && at + password.size() == line.size() && !std::isalnum(line[at - 1]);
    }
    EXPECT_EQ(whole, 1u);
    standin_.reset();
  }
}

TEST_F(ConnectTest, ASignInStartsTheInstalledClientWhenNoneIsRunning) {
  standin_test::StandinFolder client("start dialog\npress success\n");
  ASSERT_TRUE(client.Ok());
  const UninstallEntry entry(client.Path());
  ASSERT_NO_FATAL_FAILURE(Start(Config(L"demo02", L"pass02")));
  Connect();
  EXPECT_EQ(program_->WaitForExit(), 0u);
  EXPECT_TRUE(client.WaitForLog("signed-in"));
  EXPECT_EQ(client.CountInLog("started pid="), 1u);
}

// The uninstall entry as a 32-bit installer writes it: the 32-bit reg.exe names the key as every program does,
// and the system puts it in the 32-bit view (WOW6432Node) alone. Both views hold no other entry meanwhile, and
// what they held before comes back when it goes.
class InstallerEntry {
 public:
  explicit InstallerEntry(const std::wstring& uninstallString) {
    std::wstring command = LR"("C:\windows\syswow64\reg.exe" add "HKLM\)" + std::wstring(standin_test::kUninstallKey) +
                           LR"(" /v UninstallString /d ")" + uninstallString + LR"(" /f)";
    const auto reg = standin_test::StartProcessInTestJob(L"", command, L"C:\\");
    DWORD code = 1;
    ok_ = reg && WaitForSingleObject(reg->process.get(), kWaitMs) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(reg->process.get(), &code) && code == 0;
  }
  InstallerEntry(const InstallerEntry&) = delete;
  InstallerEntry& operator=(const InstallerEntry&) = delete;

  bool Ok() const { return cleared_.Ok() && ok_; }

 private:
  const UninstallEntry cleared_{REG_SZ, std::nullopt};
  bool ok_ = false;
};

// The client as most users have it: a 32-bit program, installed by a 32-bit installer, so that its entry lies in
// the 32-bit view only. Connect starts it as a 32-bit process and signs in.
TEST_F(ConnectTest, ASignInStartsA32BitClientRegisteredOnlyInThe32BitView) {
  const standin_test::UseStandinBuild x86(standin_test::kX86Standin);
  standin_test::StandinFolder client("start dialog\npress success\n");
  ASSERT_TRUE(client.Ok());
  const InstallerEntry entry(client.Path() + L"\\Setup.exe");
  ASSERT_TRUE(entry.Ok());
  ASSERT_TRUE(UninstallEntry::InView(KEY_WOW64_32KEY));
  ASSERT_FALSE(UninstallEntry::InView(KEY_WOW64_64KEY));
  ASSERT_NO_FATAL_FAILURE(Start(Config(L"demo02", L"pass02")));
  Connect();
  EXPECT_EQ(program_->WaitForExit(), 0u);
  EXPECT_TRUE(client.WaitForLog("signed-in"));
  EXPECT_EQ(client.CountInLog("replacesel 101 0 pass02"), 1u);
  constexpr std::string_view kStarted = "started pid=";
  const std::vector<std::string> log = client.Log();
  const auto start = std::find_if(log.begin(), log.end(),
                                  [&](const std::string& l) { return l.starts_with(kStarted); });
  ASSERT_NE(start, log.end());
  const platform::UniqueKernelHandle started(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, std::stoul(start->substr(kStarted.size()))));
  BOOL wow64 = FALSE;
  ASSERT_TRUE(started && IsWow64Process(started.get(), &wow64));
  EXPECT_TRUE(wow64) << "the client ran as a 32-bit process";
}

// An uninstall entry without a folder names no client: the "mj.exe" of the folder the program was started in
// is not one.
TEST_F(ConnectTest, ARelativeClientPathStartsNothingFromTheCurrentFolder) {
  standin_test::StandinFolder current("start dialog\npress success\n");
  ASSERT_TRUE(current.Ok() && folder_.Ok());
  const UninstallEntry entry(REG_SZ, UninstallEntry::Utf16Bytes(L"Setup.exe"));
  folder_.Write(L"config.ini", Config(L"demo02", L"pass02"));
  program_ = ProgramProcess::Start(folder_.ExePath(), current.Path());
  ASSERT_TRUE(program_);
  main_ = program_->MainWindow();
  ASSERT_TRUE(main_);
  Click(Button(L"接続"));
  const HWND box = program_->MessageBox(kProductTitle);
  ASSERT_TRUE(box);
  EXPECT_EQ(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)),
            L"東風荘のパスの取得に失敗しました\r\n東風荘を起動してから「接続」を押すか、東風荘をインストールし直してく"
            L"ださい。");
  standin_test::Send(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs));
  EXPECT_TRUE(current.Log().empty());
  CloseByCancel();
}

TEST_F(ConnectTest, AbortKeepsTheRunningStateUntilTheEngineHasStopped) {
  // The client holds the first press of connect for four seconds: the abort waits for it, says so, and gives up
  // the attempt the press started before the window is idle again.
  ASSERT_NO_FATAL_FAILURE(StartBeside("start dialog\npress hang 4\n"));
  Connect();
  ASSERT_TRUE(standin_->WaitForLog("answer hang"));
  EXPECT_FALSE(IsWindowEnabled(HostList(main_)));
  EXPECT_FALSE(IsWindowEnabled(UserList(main_)));
  EXPECT_FALSE(IsWindowEnabled(Button(L"ﾕｰｻﾞｰ情報管理")));
  EXPECT_TRUE(IsWindowEnabled(Button(L"ｷｬﾝｾﾙ")));
  ASSERT_TRUE(standin_test::Send(Button(L"中断"), BM_CLICK, 0, 0));
  HWND status = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        status = Control(main_, L"Static", L"応答待機中...");
        return status && IsWindowVisible(status);
      },
      kWaitMs));
  EXPECT_FALSE(IsWindowEnabled(Button(L"中断"))) << "no new run while the client still has the press";
  EXPECT_TRUE(IsWindowEnabled(Button(L"ｷｬﾝｾﾙ")));
  ASSERT_TRUE(WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs));
  EXPECT_EQ(standin_->Folder().CountInLog("hang over"), 1u) << "the run ended after the client's hang";
  EXPECT_EQ(standin_->Folder().CountInLog("attempt given-up"), 1u);
  EXPECT_FALSE(IsWindowVisible(status));
  EXPECT_TRUE(IsWindowEnabled(Button(L"接続")));
  EXPECT_TRUE(IsWindowEnabled(HostList(main_)));
  EXPECT_TRUE(IsWindowEnabled(UserList(main_)));
  EXPECT_TRUE(IsWindowEnabled(Button(L"ﾕｰｻﾞｰ情報管理")));
  // Idle again: the next press of "ｷｬﾝｾﾙ" closes at once.
  CloseByCancel();
}

TEST_F(ConnectTest, EveryRetryCountsAndTheCountHidesAtTheEndOfTheRun) {
  ASSERT_NO_FATAL_FAILURE(
      StartBeside("start dialog\nanswer-delay 50\npress error 満員で接続できません。\npress error "
                  "サーバへの接続に失敗しました。\n"));
  Connect();
  HWND count = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        count = Control(main_, L"Static", L"試行回数 2");
        return count && IsWindowVisible(count);
      },
      kWaitMs));
  Click(Button(L"中断"));
  ASSERT_TRUE(WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs));
  EXPECT_FALSE(IsWindowVisible(count));
  CloseByCancel();
}

// Connect reads the lists when it is pressed, not as they were at the start.
TEST_F(ConnectTest, ConnectTakesTheListsCurrentChoice) {
  standin_ = StandinProcess::Start("start dialog\npress success\n");
  ASSERT_TRUE(standin_ && standin_->ConnectDialog());
  ASSERT_NO_FATAL_FAILURE(Start(L"[LastConnect]\nHost=2\nUser=1\n[Users]\nID1=first01\nPassWord1=" +
                                EncodePassword(L"pass01").value() + L"\nID2=demo02\nPassWord2=" +
                                EncodePassword(L"pass02").value() + L"\n"));
  standin_test::Send(HostList(main_), CB_SETCURSEL, 3, 0);
  standin_test::Send(UserList(main_), CB_SETCURSEL, 0, 0);
  Connect();
  EXPECT_EQ(program_->WaitForExit(), 0u);
  ASSERT_TRUE(standin_->WaitForLog("signed-in"));
  EXPECT_EQ(standin_->Folder().CountInLog("first01"), 1u);
  EXPECT_EQ(standin_->Folder().CountInLog("pass01"), 1u);
  EXPECT_EQ(standin_->Folder().CountInLog("demo02"), 0u);
  std::string lastServer;
  for (const std::string& line : standin_->Folder().Log()) {
    if (line.starts_with("server ")) lastServer = line;
  }
  EXPECT_EQ(lastServer, "server 3");
  EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"3");
  EXPECT_EQ(folder_.Setting("LastConnect", "User"), L"0");
}

// Each run counts its own retries: the first retry of the second run shows 1 again.
TEST_F(ConnectTest, TheAttemptCountStartsAgainAtEachRun) {
  ASSERT_NO_FATAL_FAILURE(StartBeside(
      "start dialog\nanswer-delay 50\npress error 満員で接続できません。\npress error 満員で接続できません。\n"
      "press pending\npress error 満員で接続できません。\n"));
  const auto shown = [this](const wchar_t* text) {
    return WaitUntil(
        [&] {
          const HWND count = Control(main_, L"Static", text);
          return count && IsWindowVisible(count);
        },
        kWaitMs);
  };
  size_t runs = 0;
  for (const wchar_t* count : {L"試行回数 2", L"試行回数 1"}) {
    Connect();
    ASSERT_TRUE(shown(count)) << platform::ToAnsi(count);
    // 中断 once the attempt after the count pends: a stop presses nothing more, so each run takes its own lines.
    ASSERT_TRUE(standin_->Folder().WaitForLog("answer pending", kWaitMs, ++runs));
    Click(Button(L"中断"));
    ASSERT_TRUE(WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs));
  }
  CloseByCancel();
}

TEST_F(ConnectTest, CloseDuringARunWaitsDisabledThenClosesAndSavesAgain) {
  ASSERT_NO_FATAL_FAILURE(StartBeside("start dialog\npress hang 4\n"));
  Connect();
  ASSERT_TRUE(standin_->WaitForLog("answer hang"));
  ASSERT_TRUE(HasTrayIcon(main_));
  ASSERT_TRUE(standin_test::Send(Button(L"ｷｬﾝｾﾙ"), BM_CLICK, 0, 0));
  // The engine lets go of the hung client a moment after the stop, so the menu commands are posted at once and
  // arrive while the exit still waits. Every entry is disabled then: an About box or user dialog that opened would
  // hold the engine and keep the program from ending, and no shortcut is made.
  const startup_test::StartupFolder startup;
  ASSERT_TRUE(startup.Ok());
  for (const MenuEntry entry : {MenuEntry::About, MenuEntry::Version, MenuEntry::Quit, MenuEntry::Connect,
                                MenuEntry::Config, MenuEntry::Startup}) {
    MenuCommand(main_, entry);
  }
  // The close has saved the settings and removed the icon, and waits for the engine.
  EXPECT_TRUE(IsWindow(main_));
  const HWND status = Control(main_, L"Static", L"終了待機中...");
  ASSERT_TRUE(status);
  EXPECT_TRUE(IsWindowVisible(status));
  for (const HWND control :
       {HostList(main_), UserList(main_), Button(L"ﾕｰｻﾞｰ情報管理"), Button(L"中断"), Button(L"ｷｬﾝｾﾙ")}) {
    EXPECT_FALSE(IsWindowEnabled(control));
  }
  EXPECT_TRUE(Button(L"中断")) << "the run is still going";
  EXPECT_FALSE(startup.HasShortcut());
  EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"2");
  EXPECT_FALSE(HasTrayIcon(main_));
  // A restarted shell does not get the icon back from a closing window.
  standin_test::Send(main_, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_FALSE(HasTrayIcon(main_));
  folder_.Remove(L"config.ini");
  EXPECT_EQ(program_->WaitForExit(), 0u);
  EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"2") << "saved a second time at the real close";
  EXPECT_TRUE(standin_->Folder().CountInLog("signed-in") == 0);
}

}  // namespace
