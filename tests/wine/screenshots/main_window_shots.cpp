// The driver of scripts/screenshots: the real program beside the stand-in client, brought into each state a
// picture shows (idle, a run with its attempt count, an exit waiting for the run), and its two dialogs, each
// window captured from the screen as 24-bit BMP. Runs inside a Wine virtual desktop, which draws the title bars.
#include <windows.h>

#include <cstdio>
#include <string>

#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"
#include "tests/wine/screenshots/screen_capture.h"

namespace {

using namespace program_test;
using screen_capture::SaveWindow;

// In front of the client's windows, painted, and still for a moment.
void Present(HWND main) {
  // Sent, not posted: the program answers sent messages also while the client holds a press.
  SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Sleep(400);
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
  Sleep(300);
}

bool Fail(const char* what) {
  std::fprintf(stderr, "screenshots: %s\n", what);
  return false;
}

// The program started in a fresh folder with these settings and the demo accounts, and its main window (null
// when it did not show).
struct DemoProgram {
  explicit DemoProgram(const std::wstring& settings) {
    folder.Write(L"config.ini", settings + L"[Users]\nName1=デモ\nID1=demo01\nPassWord1=" +
                                    EncodePassword(L"demo").value() + L"\nName2=サブ\nID2=sub02\n");
    process = ProgramProcess::Start(folder);
    main = process ? process->MainWindow() : nullptr;
  }
  ProgramFolder folder;
  std::unique_ptr<ProgramProcess> process;
  HWND main = nullptr;
};

// A window of the program with this title, once it is shown; null when it does not show.
HWND WaitForWindow(const ProgramProcess& program, const wchar_t* title) {
  HWND found = nullptr;
  WaitUntil(
      [&] { return (found = standin_test::FindTopLevel(program.Pid(), nullptr, title)) && IsWindowVisible(found); },
      kWaitMs);
  return found && IsWindowVisible(found) ? found : nullptr;
}

// The user information dialog and the About box over the idle window, opened as the user opens them.
bool ShootDialogs(const std::wstring& out) {
  const DemoProgram demo(L"[TimeOut]\nTimeOutSec=30\nTimeOutFlag=True\n[WindowPosition]\nX=1500\nY=1500\n");
  const HWND main = demo.main;
  if (!main) return Fail("the program's window did not show");
  const ProgramProcess& program = *demo.process;
  Click(Control(main, L"Button", L"ﾕｰｻﾞｰ情報管理"));
  const HWND user = WaitForWindow(program, L"ﾕｰｻﾞｰ情報");
  if (!user) return Fail("the user dialog did not open");
  Present(user);
  if (!SaveWindow(user, out + L"\\user-dialog.bmp")) return Fail("no user dialog picture");
  standin_test::Send(Control(user, L"Button", L"ｷｬﾝｾﾙ"), BM_CLICK, 0, 0);

  TrayMouse(main, WM_RBUTTONUP);
  HWND menu = nullptr;
  WaitUntil([&] { return (menu = program.OpenMenu()) != nullptr; }, kWaitMs);
  PostMessageW(menu, WM_KEYDOWN, 'V', 0);  // ﾊﾞｰｼﾞｮﾝ情報(&V)
  const HWND about = WaitForWindow(program, L"ミルノアのﾊﾞｰｼﾞｮﾝ情報");
  if (!about) return Fail("the About box did not open");
  Present(about);
  if (!SaveWindow(about, out + L"\\about-dialog.bmp")) return Fail("no About box picture");
  standin_test::Send(Control(about, L"Button", L"OK"), BM_CLICK, 0, 0);
  Click(Control(main, L"Button", L"ｷｬﾝｾﾙ"));
  return program.WaitForExit() == 0 || Fail("the program did not end");
}

bool Shoot(const std::wstring& out) {
  const auto standin = standin_test::StandinProcess::Start(
      "start dialog\nanswer-delay 300\n"
      "press error 満員で接続できません。しばらくしてから接続してください。\n"
      "press error 満員で接続できません。しばらくしてから接続してください。\n"
      "press error 満員で接続できません。しばらくしてから接続してください。\n"
      "press hang 6\n");
  if (!standin || !standin->ConnectDialog()) return Fail("the stand-in client did not start");
  const DemoProgram demo(L"[LastConnect]\nHost=0\nUser=0\n[WindowPosition]\nX=9000\nY=1500\n");
  const HWND main = demo.main;
  if (!main) return Fail("the program's window did not show");
  Present(main);
  if (!SaveWindow(main, out + L"\\main-idle.bmp")) return Fail("no idle picture");

  Click(Control(main, L"Button", L"接続"));
  if (!standin->WaitForLog("answer hang")) return Fail("the run did not reach its fourth attempt");
  // The client holds the fourth press: the count stays as it is; the window is painted on request.
  Present(main);
  if (!SaveWindow(main, out + L"\\main-running.bmp")) return Fail("no running picture");

  standin_test::Send(Control(main, L"Button", L"ｷｬﾝｾﾙ"), BM_CLICK, 0, 0);
  Present(main);
  if (!SaveWindow(main, out + L"\\main-exit-pending.bmp")) return Fail("no exit-pending picture");
  return demo.process->WaitForExit() == 0 || Fail("the program did not end after the run");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: main_window_shots <folder for the BMP files>\n");
    return 2;
  }
  screen_capture::UseRealPixels();
  // The dialogs in a program of their own: the main window's pictures do not depend on them.
  const bool windowShot = Shoot(argv[1]);
  return windowShot && ShootDialogs(argv[1]) ? 0 : 1;
}
