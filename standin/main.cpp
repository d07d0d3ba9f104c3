// Stand-in for the 東風荘 client "mj.exe": an ANSI program with the client's windows, driven by a scenario and
// logging what it receives, for tests that operate the client from outside. A copy under any other file name
// behaves the same (a "foreign" program with the same window titles).
//
// Windows: main window, class "MjTonpusoDefEx", title "東風荘". Connect dialog (#32770, owned by the main
// window) "東風荘－接続": 1026 drop-down list of the client's servers (client::kServers), 100 ID edit,
// 101 password edit, 1 "接続", 2 "キャンセル"; WM_CLOSE is ignored. Error box (#32770) "エラー": static 65535
// holds the text, button 2 closes it. The real MessageBoxA "エラー" has button 1 and static 65535, no 2.
// The process ends when the main window gets WM_CLOSE or a WM_QUIT is posted.
//
// Scenario: UTF-8, "mj-scenario.txt" beside the exe or the full path in MJ_SCENARIO; missing = defaults.
// Blank lines and lines starting with # are skipped. A <text> is the rest of the line after one blank, kept
// as written except that \n becomes CR LF.
//   start dialog | signed-in | delayed <ms> | busy <ms>   default dialog; busy sleeps before any window
//   show error <text>          an error box at start (may repeat)
//   answer-delay <ms>          from a press of connect to its answer (default 100)
//   server <index>             initial selection of the server list (default 0)
//   press error <text> | msgbox <text> | late-text <ms> <text> | success | leave <ms> | pending | hang <seconds>
//         | exit | close
//     the answers to successive presses of connect; once used up every press is pending. hang blocks the
//     press handler itself, then is pending; exit calls ExitProcess(3); success destroys the connect dialog;
//     leave hides it and destroys it <ms> later; close destroys the main window and with it every window of the
//     client, as a user closing the client.
//   press slow <seconds> <answer>   the press handler blocks that long (a network connect inside it), then
//                              gives the answer (any of the above)
//   stall keydown|setsel|replacesel|probe <id> <seconds> [<nth>]   the handler of the nth (default first) such
//                              message to control <id> of the connect dialog blocks that long, once; a probe
//                              (WM_NULL) is answered first, so the client turns busy just before the next message
//   minimize <ms> | restore <ms>   minimizes (restores) the main window that long after the start (minimize 0:
//                              at once); the dialog and the error boxes are hidden meanwhile, as Windows does
//   tray <ms>                  hides the main window, the dialog and the error boxes that long after the start, as a
//                              client going to the notification area does (for good)
//   rebuild <ms>               each close of an error box destroys the connect dialog; a new one shows <ms> later
//                              (0: at once)
//   linger <ms>                the process stays that long after its windows have gone
//
// Log: UTF-8, "mj-log.txt" beside the exe or the full path in MJ_LOG; appended, shared, one line per event,
// written at once; CR and LF inside a text appear as \r and \n. Lines:
//   started pid=<pid> exe=<file name>      scenario rejected <line>
//   main-window shown | dialog shown | main-window WM_CLOSE | dialog WM_CLOSE | exit <code> | exit crash
//   Messages to the connect dialog's controls (error box controls 65535 and 2: the same with "errorbox "
//   in front), whoever sends them:
//     key <id> down|up VK_UP|VK_DOWN|...|0x<hex>   char <id> <code>   focus <id>   button <id> down|up
//     bm-click <id>   setsel <id> <wParam> <lParam>   replacesel <id> <wParam> <text>   settext <id> <text>
//     gettext <id> <wParam>   setcursel <id> <index>
//   server <index>                      selection (0-based) at each CBN_SELCHANGE; Wine sends one per arrow
//                                       key, also when the list stays at an end
//   click <id>                          BN_CLICKED of button 1 or 2
//   answer <kind> [<ms>|<seconds>] [<text>]   at a press of connect; hang over (after a hang)
//   answer slow <seconds> | slow over   around the wait of a slow answer, before its own answer line
//   stall <message> <id> <seconds> | stall over   around a stall
//   attempt given-up | attempt none     at a press of 2, with or without an attempt pending (one is pending
//                                       from a press of 1 until a press of 2 or the sign-in)
//   errorbox shown <text> | errorbox click 2 | errorbox command <id> <code> | errorbox closed by 2|WM_CLOSE
//     (late-text: "errorbox shown " with no text, later "errorbox settext 65535 <text>")
//   msgbox shown <text> | msgbox closed <result> | signed-in
//   minimized | restored | hidden to tray | dialog destroyed (rebuild) | dialog hidden (leave) | closing | lingering
//   <ms>
#include <windows.h>

#include <string>

#include "standin/client.h"
#include "standin/log.h"
#include "standin/scenario.h"

namespace {

std::wstring ExePath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

// The file named by `variable`, or `name` beside the exe.
std::wstring FilePath(const wchar_t* variable, const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(variable, value.data(), static_cast<DWORD>(value.size()));
  if (length > 0 && length < value.size()) return value.substr(0, length);
  const std::wstring exe = ExePath();
  return exe.substr(0, exe.find_last_of(L'\\') + 1) + name;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  const standin::Log log(FilePath(L"MJ_LOG", L"mj-log.txt"));
  const std::wstring exe = ExePath();
  log.Event("started", "pid=" + std::to_string(GetCurrentProcessId()),
            L"exe=" + exe.substr(exe.find_last_of(L'\\') + 1));

  const std::wstring scenarioPath = FilePath(L"MJ_SCENARIO", L"mj-scenario.txt");
  standin::Scenario scenario = standin::ParseScenario(standin::ReadWholeFile(scenarioPath));
  for (const std::string& line : scenario.rejected) log.Event("scenario rejected", line);

  const unsigned lingerMs = scenario.lingerMs;
  standin::Client client(log, std::move(scenario));
  if (!client.Start(show)) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (client.HandleDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // A real client may clean up for a while after its windows have gone.
  if (lingerMs > 0) {
    log.Event("lingering", static_cast<int>(lingerMs));
    Sleep(lingerMs);
  }
  log.Event("exit", static_cast<int>(msg.wParam));
  return static_cast<int>(msg.wParam);
}
