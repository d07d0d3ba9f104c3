#pragma once
// The real mirunoa.exe as a separate process, copied into a fresh folder with the settings files a test
// prepares, and the bounded calls a test uses to find and operate its windows from outside, as a user (or the
// shell) would. Whatever the folder started is ended and the folder removed when its owner goes.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainWindowMessages.h"
#include "platform/Handle_win32.h"
#include "platform/text/Text.h"
#include "tests/wine/standin_process.h"
#include "tests/wine/uninstall_entry.h"
#include "tests/wine/working_copies.h"

namespace program_test {

using standin_test::kWaitMs;
using standin_test::WaitUntil;

inline constexpr wchar_t kProductTitle[] = L"ミルノア";
constexpr int kMessageTextId = 0xFFFF;  // the text of a message box

// UTF-16 text of a test as the settings files hold it: Shift_JIS.
inline std::string Ansi(std::wstring_view text) { return platform::ToAnsi(text); }

class ProgramFolder {
 public:
  // A fresh folder in %TEMP% whose name holds `kind`, with a copy of `exe` (a path of the build).
  explicit ProgramFolder(std::wstring_view kind = L"program", const char* exe = MIRUNOA_PROGRAM_EXE) {
    path_ = standin_test::FreshTempPath(kind);
    std::error_code error;
    ok_ = std::filesystem::create_directories(path_, error) &&
          std::filesystem::copy_file(standin_test::WindowsPath(exe), ExePath(), error);
  }
  ~ProgramFolder() { standin_test::RemoveFolder(path_); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  bool Ok() const { return ok_; }
  const std::wstring& Path() const { return path_; }
  std::wstring ExePath() const { return FilePath(L"mirunoa.exe"); }
  std::wstring FilePath(std::wstring_view name) const { return path_ + L"\\" + std::wstring(name); }
  bool Exists(std::wstring_view name) const { return std::filesystem::exists(FilePath(name)); }
  bool HasWorkingCopy() const { return !WorkingCopiesIn(path_).empty(); }

  // Writes `text` in Shift_JIS with CR LF line ends, as the settings files are.
  void Write(std::wstring_view name, std::wstring_view text) const {
    std::wstring crlf;
    for (const wchar_t c : text) crlf += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    std::ofstream(std::filesystem::path(FilePath(name)), std::ios::binary) << Ansi(crlf);
  }
  std::string Bytes(std::wstring_view name) const {
    std::ifstream in(std::filesystem::path(FilePath(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Remove(std::wstring_view name) const {
    std::error_code error;
    std::filesystem::remove(FilePath(name), error);
  }
  // A value of "config.ini" as the profile functions read it; `missing` when the key is not there.
  std::wstring Setting(const char* section, const char* key, std::wstring_view missing = L"<missing>") const {
    char buffer[256] = {};
    const std::string config = Ansi(FilePath(L"config.ini"));
    GetPrivateProfileStringA(section, key, "\x01", buffer, sizeof buffer, config.c_str());
    return std::string_view(buffer) == "\x01" ? std::wstring(missing) : platform::FromAnsi(buffer);
  }

 private:
  std::wstring path_;
  bool ok_ = false;
};

class ProgramProcess {
 public:
  // Null when the process could not be started. `arguments` follow the program's name on its command line.
  static std::unique_ptr<ProgramProcess> Start(const ProgramFolder& folder, std::wstring_view arguments = {}) {
    return Start(folder.ExePath(), folder.Path(), arguments);
  }
  // The program `exe` started in `directory` (a folder the caller keeps).
  static std::unique_ptr<ProgramProcess> Start(const std::wstring& exe, const std::wstring& directory,
                                               std::wstring_view arguments = {}) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + std::wstring(arguments);
    return StartCommandLine(commandLine, directory, exe);
  }
  // The program started from `commandLine` alone, as a launcher or a Run entry gives it (`exe` empty: the
  // system finds the program from the command line's first words).
  static std::unique_ptr<ProgramProcess> StartCommandLine(const std::wstring& commandLine,
                                                          const std::wstring& directory, const std::wstring& exe = {}) {
    std::optional<platform::StartedProcess> started = standin_test::StartProcessInTestJob(exe, commandLine, directory);
    if (!started) return nullptr;
    auto program = std::unique_ptr<ProgramProcess>(new ProgramProcess);
    program->process_ = std::move(started->process);
    program->pid_ = started->id;
    return program;
  }
  ~ProgramProcess() {
    if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), kWaitMs);
    }
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  DWORD Pid() const { return pid_; }

  // The main window, once it is shown and its start-up is over.
  HWND MainWindow(DWORD timeoutMs = kWaitMs) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          found = Find(IsMainWindow);
          return found && IsWindowVisible(found);
        },
        timeoutMs);
    return found && IsWindowVisible(found) && standin_test::Send(found, WM_NULL, 0, 0) ? found : nullptr;
  }
  // Why MainWindow found nothing, as seen now: the state of the process and its windows, for a failure message.
  std::string MainWindowState() const {
    if (const DWORD code = WaitForExit(0); code != STILL_ACTIVE) {
      return "the program ended with " + std::to_string(code);
    }
    if (const HWND box = ShownMessageBox()) {
      return "the program shows the message " + Ansi(WindowText(GetDlgItem(box, kMessageTextId)));
    }
    const HWND main = Find(IsMainWindow);
    if (!main) return "the program has no main window";
    if (!IsWindowVisible(main)) return "the main window is hidden";
    return standin_test::Send(main, WM_NULL, 0, 0) ? "the main window answers only now"
                                                   : "the main window does not answer";
  }
  // The main window as soon as it exists, shown or not (its start-up may still be running).
  HWND AnyMainWindow(DWORD timeoutMs = kWaitMs) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          found = Find(IsMainWindow);
          return found != nullptr;
        },
        timeoutMs);
    return found;
  }
  // A message box of the program with this title, once it shows its text.
  HWND MessageBox(std::wstring_view title, DWORD timeoutMs = kWaitMs) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          found = Find([title](HWND window) {
            return GetDlgItem(window, kMessageTextId) && WindowText(window) == title && IsWindowVisible(window);
          });
          return found != nullptr;
        },
        timeoutMs);
    return found;
  }
  // A shown top-level window of the program with this title (a dialog), once it is there.
  HWND ShownWindow(const wchar_t* title, DWORD timeoutMs = kWaitMs) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          found = standin_test::FindTopLevel(pid_, nullptr, title);
          return found && IsWindowVisible(found);
        },
        timeoutMs);
    return found && IsWindowVisible(found) ? found : nullptr;
  }
  // A message box of the program that shows its text now, whatever its title; null when there is none.
  HWND ShownMessageBox() const {
    return Find([](HWND window) { return GetDlgItem(window, kMessageTextId) && IsWindowVisible(window); });
  }
  // The pop-up menu of the program, while it is open.
  HWND OpenMenu() const {
    return Find([](HWND window) {
      wchar_t className[16] = {};
      GetClassNameW(window, className, 16);
      return std::wstring_view(className) == L"#32768" && IsWindowVisible(window);
    });
  }

  // The exit code once the process has ended within `timeoutMs`; STILL_ACTIVE otherwise.
  DWORD WaitForExit(DWORD timeoutMs = kWaitMs) const {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(process_.get(), &code);
    return code;
  }

  static std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
  }

 private:
  ProgramProcess() = default;

  // The program's main window is its only one with drop-down lists.
  static bool IsMainWindow(HWND window) { return FindWindowExW(window, nullptr, L"ComboBox", nullptr) != nullptr; }

  template <typename Predicate>
  struct Search {
    DWORD pid;
    Predicate& matches;
    HWND found = nullptr;
  };
  template <typename Predicate>
  static BOOL CALLBACK Match(HWND window, LPARAM data) {
    auto& s = *reinterpret_cast<Search<Predicate>*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != s.pid || !s.matches(window)) return TRUE;
    s.found = window;
    return FALSE;
  }
  template <typename Predicate>
  HWND Find(Predicate matches) const {
    Search<Predicate> search{pid_, matches};
    EnumWindows(&Match<Predicate>, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  platform::UniqueKernelHandle process_;
  DWORD pid_ = 0;
};

// The child control of `window` with this class and caption (null: any).
inline HWND Control(HWND window, const wchar_t* className, const wchar_t* caption) {
  return FindWindowExW(window, nullptr, className, caption);
}
inline HWND HostList(HWND main) { return Control(main, L"ComboBox", nullptr); }
inline HWND UserList(HWND main) { return FindWindowExW(main, HostList(main), L"ComboBox", nullptr); }

// A button press as a click would make it, posted: a press that starts a sign-in returns only when it is over.
inline void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

inline int ListIndex(HWND list) {
  LRESULT index = -1;
  standin_test::Send(list, CB_GETCURSEL, 0, 0, &index);
  return static_cast<int>(index);
}
// An entry of another program's list; the W message, since Wine hands the A form raw UTF-16.
inline std::wstring ListText(HWND list, int index) {
  wchar_t text[256] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0, SMTO_ABORTIFHUNG, 5000, &length) ||
      length >= 256) {
    return {};
  }
  SendMessageTimeoutW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      5000, &length);
  return text;
}

// Whether the shell holds the program's notification-area icon: only an icon that is there can be modified.
inline bool HasTrayIcon(HWND main) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = main;
  icon.uID = kTrayIconId;
  return Shell_NotifyIconW(NIM_MODIFY, &icon) != FALSE;
}

// The main window's menu entries as the forms layer numbers them: from 3000 in the order of the window's table,
// the menu bar's ﾊﾞｰｼﾞｮﾝ情報 first, then the pop-up's entries (Startup: 「Windows 起動時に接続(&W)」). A test posts
// their commands (Wine cannot read another process's menus); a test that expects nothing of a command first shows that
// its number acts. Sent, so that it arrives even while the program waits inside a call to the client; a command that
// opens a dialog returns only when that closes, so the wait is short.
enum class MenuEntry : WPARAM { About = 3000, Version, Quit, Connect, Config, Startup };
inline void MenuCommand(HWND main, MenuEntry entry) {
  standin_test::Send(main, WM_COMMAND, static_cast<WPARAM>(entry), 0, nullptr, 500);
}

// The program has handled everything sent and posted to `window` before.
inline void Settle(HWND window) {
  PostMessageW(window, WM_NULL, 0, 0);
  standin_test::Send(window, WM_NULL, 0, 0);
  Sleep(200);
  standin_test::Send(window, WM_NULL, 0, 0);
}

// Whether `upper` lies above `lower` in the order of the top-level windows.
inline bool Above(HWND upper, HWND lower) {
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == upper) return true;
    if (window == lower) return false;
  }
  return false;
}

// A mouse event on the icon, as the shell reports it to the program.
inline void TrayMouse(HWND main, UINT mouseMessage) { PostMessageW(main, kTrayIconMessage, kTrayIconId, mouseMessage); }

// The pop-up menus the programs started while it lives open, as they hold them (Wine cannot read another process's
// menu): MIRUNOA_MENU_TRACE names a file in `folder` for them.
class MenuTrace {
 public:
  explicit MenuTrace(const ProgramFolder& folder) : file_(folder.FilePath(L"menu-trace.txt")) {
    SetEnvironmentVariableW(L"MIRUNOA_MENU_TRACE", file_.c_str());
  }
  ~MenuTrace() { SetEnvironmentVariableW(L"MIRUNOA_MENU_TRACE", nullptr); }
  MenuTrace(const MenuTrace&) = delete;
  MenuTrace& operator=(const MenuTrace&) = delete;

  // The entries of every menu opened so far, in order: the text as shown (caption, tab, shortcut text), then
  // " [checked]" and " [grayed]" as they apply; "-" for a separator.
  std::vector<std::vector<std::wstring>> Menus() const {
    std::ifstream in(std::filesystem::path(file_), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    std::vector<std::vector<std::wstring>> menus(1);
    size_t start = 0;
    for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
      if (end == start) {
        menus.emplace_back();
      } else {
        menus.back().push_back(text.substr(start, end - start));
      }
    }
    menus.pop_back();  // after the last menu's end
    return menus;
  }
  // The last menu opened; empty when none was.
  std::vector<std::wstring> LastMenu() const {
    const auto menus = Menus();
    return menus.empty() ? std::vector<std::wstring>{} : menus.back();
  }

 private:
  std::wstring file_;
};

// Keys typed through the system's input, as a user types them, to the window that has the keyboard.
inline INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

inline void Type(std::initializer_list<INPUT> keys) {
  std::vector<INPUT> inputs(keys);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Ctrl+key, Ctrl repeating while held as a real keyboard repeats it.
inline void TypeCtrlPlus(WORD key) {
  Type({Key(VK_CONTROL, false), Key(key, false), Key(VK_CONTROL, false), Key(key, true), Key(VK_CONTROL, true)});
}

// Releases everything a test may have left pressed.
inline void ReleaseAll() {
  Type({Key(VK_SHIFT, true), Key(VK_MENU, true), Key(VK_CONTROL, true), Key('C', true), Key('O', true)});
}

// A test of the program started from its own folder.
class ProgramTest : public testing::Test {
 protected:
  // Starts the program beside "config.ini" holding `config` and waits for its window.
  void Start(std::wstring_view config) {
    ASSERT_TRUE(folder_.Ok());
    folder_.Write(L"config.ini", config);
    program_ = ProgramProcess::Start(folder_);
    ASSERT_TRUE(program_);
    main_ = program_->MainWindow();
    ASSERT_TRUE(main_) << program_->MainWindowState();
  }
  HWND Button(const wchar_t* caption) const { return Control(main_, L"Button", caption); }
  // The keyboard reaches the program once its activation has put the focus on one of its controls. The windows
  // of an earlier test's program can go late and hand the foreground to the desktop: the program must keep it.
  bool TakeKeyboard() const {
    const DWORD thread = GetWindowThreadProcessId(main_, nullptr);
    const auto focused = [&] {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      return GetGUIThreadInfo(thread, &info) && info.hwndActive == main_ && IsChild(main_, info.hwndFocus);
    };
    return WaitUntil(
        [&] {
          SetForegroundWindow(main_);
          if (!WaitUntil(focused, 1000)) return false;
          Sleep(300);
          return focused();
        },
        kWaitMs);
  }
  // Opens the icon's pop-up menu as a right click on the icon does; null when it does not open.
  HWND OpenTrayMenu() const {
    WaitUntil([this] { return program_->OpenMenu() == nullptr; }, kWaitMs);  // the last one has gone
    TrayMouse(main_, WM_RBUTTONUP);
    HWND menu = nullptr;
    WaitUntil([&] { return (menu = program_->OpenMenu()) != nullptr; }, kWaitMs);
    return menu;
  }
  // Presses "ｷｬﾝｾﾙ" of an idle window and expects the program to end.
  void CloseByCancel() {
    Click(Button(L"ｷｬﾝｾﾙ"));
    EXPECT_EQ(program_->WaitForExit(), 0u);
  }

  ProgramFolder folder_;
  std::unique_ptr<ProgramProcess> program_;
  HWND main_ = nullptr;
};

using standin_test::UninstallEntry;

}  // namespace program_test
