// The real program's start-up and close, driven from outside: the restored choices with their correction, the
// account rows, the start position, the saved settings, the single instance, the older settings file.
#include <gtest/gtest.h>

#include "login/ClientInterface.h"
#include "platform/text/Unicode.h"
#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;

std::wstring Config(int host, int user, int x, int y) {
  return L"[TimeOut]\nTimeOutSec=20\nTimeOutFlag=False\n[LastConnect]\nHost=" + std::to_wstring(host) + L"\nUser=" +
         std::to_wstring(user) + L"\n[Users]\nName1=デモ\nID1=demo01\nName2=予備\n[WindowPosition]\nX=" +
         std::to_wstring(x) + L"\nY=" + std::to_wstring(y) + L"\n";
}

RECT Frame(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return frame;
}

// The program started from `folder` (beside `config` as "config.ini" unless it is empty), with its window.
struct Running {
  std::unique_ptr<ProgramProcess> program;
  HWND main = nullptr;
  // Presses "ｷｬﾝｾﾙ" and waits until the program has ended.
  DWORD CloseByCancel() const {
    Click(Control(main, L"Button", L"ｷｬﾝｾﾙ"));
    return program->WaitForExit();
  }
};
Running Launch(const ProgramFolder& folder, std::wstring_view config = {}) {
  if (!config.empty()) folder.Write(L"config.ini", config);
  Running running{ProgramProcess::Start(folder)};
  if (running.program) running.main = running.program->MainWindow();
  return running;
}

TEST(MainWindowStartup, RestoresValidChoicesAndCorrectsOthersToTheSecondEntry) {
  struct Case {
    int host, user;
    int shownHost, shownUser;
  };
  // The last entry of each list is kept; the next index, or a negative one, becomes the second entry.
  const int servers = static_cast<int>(client::kServers.size());
  const Case cases[] = {{servers - 1, 0, servers - 1, 0},
                        {servers, -1, 1, 1},
                        {-1, kAccountCount, 1, 1},
                        {0, kAccountCount - 1, 0, kAccountCount - 1}};
  for (const auto& c : cases) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.Ok());
    const Running program = Launch(folder, Config(c.host, c.user, 1500, 3000));
    ASSERT_TRUE(program.main);
    const HWND main = program.main;
    EXPECT_EQ(ListIndex(HostList(main)), c.shownHost) << c.host;
    EXPECT_EQ(ListIndex(UserList(main)), c.shownUser) << c.user;
    ASSERT_EQ(program.CloseByCancel(), 0u);
    // The corrected indexes are what the close saves.
    EXPECT_EQ(folder.Setting("LastConnect", "Host"), std::to_wstring(c.shownHost));
    EXPECT_EQ(folder.Setting("LastConnect", "User"), std::to_wstring(c.shownUser));
  }
}

TEST(MainWindowStartup, ShowsTheControlTableAndTheListsRows) {
  ProgramFolder folder;
  const Running program = Launch(folder, Config(3, 0, 1500, 3000));
  ASSERT_TRUE(program.main);
  const HWND main = program.main;
  EXPECT_EQ(ProgramProcess::WindowText(main), kProductTitle);
  const HWND hosts = HostList(main), users = UserList(main);
  // The client's servers in the client's order, so that an index moves the client's list to the same name.
  ASSERT_EQ(SendMessageW(hosts, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(client::kServers.size()));
  for (int i = 0; i < static_cast<int>(client::kServers.size()); ++i)
    EXPECT_EQ(ListText(hosts, i), client::kServers[i]);
  EXPECT_EQ(ListText(users, 0), L"1: デモ");
  EXPECT_EQ(ListText(users, 1), L"2: 予備");
  EXPECT_EQ(ListText(users, 2), L"3: ＊未登録");
  EXPECT_EQ(ListText(users, 4), L"5: ＊未登録");
  for (const wchar_t* caption : {L"接続ｵﾌﾟｼｮﾝ", L"ﾕｰｻﾞｰ情報管理", L"接続", L"ｷｬﾝｾﾙ"}) {
    EXPECT_TRUE(Control(main, L"Button", caption)) << caption;
  }
  // Client area 2835 x 3000 twips; "接続" at 120, 2520 and 1215 x 375.
  RECT client;
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 189);
  EXPECT_EQ(client.bottom, 200);
  RECT start = Frame(Control(main, L"Button", L"接続"));
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&start), 2);
  EXPECT_EQ(start.left, 8);
  EXPECT_EQ(start.top, 168);
  EXPECT_EQ(start.right - start.left, 81);
  EXPECT_EQ(start.bottom - start.top, 25);
  // No taskbar button: the window is owned; a normal caption, a minimize box, no maximize box.
  EXPECT_TRUE(GetWindow(main, GW_OWNER));
  const LONG style = GetWindowLongW(main, GWL_STYLE), exStyle = GetWindowLongW(main, GWL_EXSTYLE);
  EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  // The attempt count and the status are hidden at start.
  EXPECT_FALSE(IsWindowVisible(Control(main, L"Static", L"終了待機中...")));
  EXPECT_EQ(program.CloseByCancel(), 0u);
}

TEST(MainWindowStartup, StartsAtTheSavedPlaceOrCentredAndSavesWhereItIs) {
  {
    ProgramFolder folder;
    const Running program = Launch(folder, Config(1, 1, 1500, 3000));
    ASSERT_TRUE(program.main);
    const HWND main = program.main;
    EXPECT_EQ(Frame(main).left, 100);
    EXPECT_EQ(Frame(main).top, 200);
    SetWindowPos(main, nullptr, 150, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // the user drags it
    ASSERT_EQ(program.CloseByCancel(), 0u);
    EXPECT_EQ(folder.Setting("WindowPosition", "X"), L"2250");
    EXPECT_EQ(folder.Setting("WindowPosition", "Y"), L"3750");
  }
  {
    ProgramFolder folder;
    const Running program = Launch(folder, Config(1, 1, -300, 3000));
    ASSERT_TRUE(program.main);
    const HWND main = program.main;
    EXPECT_EQ(Frame(main).left, 0);
    EXPECT_EQ(Frame(main).top, 200);
    ASSERT_EQ(program.CloseByCancel(), 0u);
    EXPECT_EQ(folder.Setting("WindowPosition", "X"), L"0");
  }
  {
    ProgramFolder folder;  // no settings at all: centred on the full-screen area
    const Running program = Launch(folder);
    ASSERT_TRUE(program.main);
    const HWND main = program.main;
    const RECT frame = Frame(main);
    const int freeWidth = GetSystemMetrics(SM_CXFULLSCREEN) * 15 - (frame.right - frame.left) * 15;
    const int freeHeight = GetSystemMetrics(SM_CYFULLSCREEN) * 15 - (frame.bottom - frame.top) * 15;
    EXPECT_EQ(frame.left, freeWidth / 2 / 15);
    EXPECT_EQ(frame.top, freeHeight / 2 / 15);
    ASSERT_EQ(program.CloseByCancel(), 0u);
    // Defaults and the current choices are written, though nothing was changed.
    EXPECT_EQ(folder.Setting("TimeOut", "TimeOutSec"), std::to_wstring(kTimeOutSecDefault));
    EXPECT_EQ(folder.Setting("LastConnect", "Host"), L"0");
    EXPECT_EQ(folder.Setting("LastConnect", "User"), L"0");
    EXPECT_EQ(folder.Setting("WindowPosition", "X"), std::to_wstring(frame.left * 15));
  }
}

TEST(MainWindowStartup, PulledBackOntoTheScreenWhenPaintedPastItsEdge) {
  ProgramFolder folder;
  const Running program = Launch(folder, Config(1, 1, 1500, 3000));
  ASSERT_TRUE(program.main);
  const HWND main = program.main;
  const RECT frame = Frame(main);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN), screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
  // Dragged partly past the left edge: stays there.
  SetWindowPos(main, nullptr, -40, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  standin_test::Send(main, WM_NULL, 0, 0);
  EXPECT_EQ(Frame(main).left, -40);
  // Past the right and bottom edges: pulled back at the next paint.
  SetWindowPos(main, nullptr, screenWidth - width + 30, screenHeight - height + 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  EXPECT_TRUE(WaitUntil([&] { return Frame(main).left == screenWidth - width; }, kWaitMs));
  EXPECT_EQ(Frame(main).top, screenHeight - height + GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(program.CloseByCancel(), 0u);
}

TEST(MainWindowStartup, ASecondCopySaysSoAndEndsWithoutTouchingAnything) {
  ProgramFolder first;
  const Running running = Launch(first, Config(2, 0, 1500, 3000));
  ASSERT_TRUE(running.main);
  const HWND main = running.main;

  ProgramFolder second;
  second.Write(L"kavren.ini", L"Host=2\n");  // a conversion would be due, and must not happen
  const auto copy = ProgramProcess::Start(second);
  const HWND box = copy->MessageBox(kProductTitle);
  ASSERT_TRUE(box);
  EXPECT_EQ(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)),
            L"既に起動しています\r\n通知領域のミルノアのアイコンをクリックしてください。");
  EXPECT_FALSE(GetDlgItem(box, 2));  // OK only
  EXPECT_FALSE(copy->MainWindow(300));
  standin_test::Send(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(copy->WaitForExit(), 0u);
  EXPECT_FALSE(second.Exists(L"config.ini"));
  EXPECT_TRUE(IsWindow(main));
  EXPECT_EQ(running.CloseByCancel(), 0u);

  // With the first copy gone the program starts again.
  const Running again = Launch(first);
  ASSERT_TRUE(again.main);
  EXPECT_EQ(again.CloseByCancel(), 0u);
}

TEST(MainWindowStartup, ConvertsTheOlderSettingsFileAtTheFirstStartOnly) {
  ProgramFolder folder;
  folder.Write(L"kavren.ini",
               L"CurrentVer=1.0\nHost=2\nTimeOut=45\nTOFlag=1\nUser=1\n"
               L"ﾕｰｻﾞｰ1UserName =旧名前\nﾕｰｻﾞｰ1UserID   =old01\nﾕｰｻﾞｰ2UserName =二番\n");
  {
    Running program{ProgramProcess::Start(folder)};
    const HWND box = program.program->MessageBox(kProductTitle);
    ASSERT_TRUE(box);
    EXPECT_EQ(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)),
              L"旧バージョンの設定ファイルが見つかりました\"config.ini\"へ設定を移行します...");
    EXPECT_FALSE(program.program->MainWindow(300));  // the window waits for the conversion
    standin_test::Send(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    program.main = program.program->MainWindow();
    ASSERT_TRUE(program.main);
    const HWND main = program.main;
    EXPECT_EQ(ListIndex(HostList(main)), 2);
    EXPECT_EQ(ListIndex(UserList(main)), 1);
    EXPECT_EQ(ListText(UserList(main), 0), L"1: 旧名前");
    EXPECT_EQ(ListText(UserList(main), 1), L"2: 二番");
    EXPECT_EQ(folder.Setting("TimeOut", "TimeOutSec"), L"45");
    EXPECT_EQ(program.CloseByCancel(), 0u);
  }
  const std::string converted = folder.Bytes(L"config.ini");
  {
    const Running program = Launch(folder);
    ASSERT_TRUE(program.main);
    const HWND main = program.main;
    EXPECT_FALSE(program.program->MessageBox(kProductTitle, 0));
    EXPECT_EQ(ListText(UserList(main), 0), L"1: 旧名前");
    EXPECT_EQ(program.CloseByCancel(), 0u);
  }
  EXPECT_EQ(folder.Setting("Users", "ID1"), L"old01");
  EXPECT_EQ(folder.Bytes(L"config.ini"), converted);
}

// A config.ini that Notepad saved as "UTF-8" is read as Windows reads it, its Japanese garbled: the start says so
// once, with the remedy, and the close writes none of those names back.
TEST(MainWindowStartup, TellsOnceThatAUtf8FileShowsItsNamesGarbledAndKeepsThem) {
  ProgramFolder folder;
  const std::string utf8 = platform::ToUtf8(L"[Users]\r\nName1=東風\r\nID1=demo\r\nName2=あ\r\n");
  std::ofstream(std::filesystem::path(folder.FilePath(L"config.ini")), std::ios::binary) << utf8;
  Running program{ProgramProcess::Start(folder)};
  const HWND box = program.program->MessageBox(kProductTitle);
  ASSERT_TRUE(box);
  EXPECT_EQ(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)), SettingsFileInUtf8Message());
  standin_test::Send(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  program.main = program.program->MainWindow();
  ASSERT_TRUE(program.main);
  EXPECT_FALSE(program.program->MessageBox(kProductTitle, 0));
  EXPECT_EQ(ListText(UserList(program.main), 0), L"1: 譚ｱ鬚ｨ");
  EXPECT_EQ(program.CloseByCancel(), 0u);
  const std::string saved = folder.Bytes(L"config.ini");
  EXPECT_EQ(saved.substr(0, utf8.size()), utf8);
}

}  // namespace
