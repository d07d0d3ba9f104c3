#include "platform/login_platform.h"

#include <windows.h>

#include "platform/clock.h"
#include "platform/handle_win32.h"
#include "platform/text.h"

namespace platform {

namespace {

// A client busy in a handler is given this long for each message; then the message counts as lost.
constexpr UINT kSendTimeoutMs = 3000;
// More windows of one title than this are not the client's doing; the search stops there.
constexpr size_t kMostWindows = 256;

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }
WindowHandle FromHwnd(HWND hwnd) { return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(hwnd)); }

// A search of the top-level windows by ANSI class name (without case, as class names are) and exact ANSI title;
// an empty term matches any.
struct WindowSearch {
  std::string className;
  std::string title;
  std::vector<HWND> found;

  bool Matches(HWND hwnd) const {
    char text[512] = {};
    if (!className.empty() && (!GetClassNameA(hwnd, text, sizeof(text)) || lstrcmpiA(text, className.c_str()) != 0)) {
      return false;
    }
    // Another program's title is read from the system's copy; no message reaches that program.
    return title.empty() || (GetWindowTextA(hwnd, text, sizeof(text)) > 0 && title == text);
  }
  static BOOL CALLBACK Collect(HWND hwnd, LPARAM param) {
    auto& search = *reinterpret_cast<WindowSearch*>(param);
    if (search.Matches(hwnd)) search.found.push_back(hwnd);
    return search.found.size() < kMostWindows;
  }
};

std::wstring ImagePath(DWORD process) {
  const UniqueKernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!handle) return {};
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(handle.get(), 0, path.data(), &size)) {
      path.resize(size);
      return path;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

class Win32StartedProgram final : public StartedProgram {
 public:
  explicit Win32StartedProgram(UniqueKernelHandle process) : process_(std::move(process)) {}
  // The handle CreateProcess gives carries PROCESS_QUERY_INFORMATION, which WaitForInputIdle needs.
  bool InputIdle() override { return WaitForInputIdle(process_.get(), 0) != WAIT_TIMEOUT; }

 private:
  UniqueKernelHandle process_;
};

class Win32LoginPlatform final : public LoginPlatform {
 public:
  std::vector<TopWindow> FindTopWindows(std::wstring_view className, std::wstring_view title) override {
    // One snapshot of the list, in z-order: walking it with FindWindowEx would skip a window that moves
    // to the top meanwhile, and a client dialog missed once reads as a sign-in.
    WindowSearch search{ToAnsi(className), ToAnsi(title), {}};
    EnumWindows(&WindowSearch::Collect, reinterpret_cast<LPARAM>(&search));
    std::vector<TopWindow> found;
    for (const HWND hwnd : search.found) {
      DWORD process = 0;
      GetWindowThreadProcessId(hwnd, &process);
      found.push_back(TopWindow{FromHwnd(hwnd), process, ImagePath(process)});
    }
    return found;
  }

  WindowHandle DialogItem(WindowHandle dialog, int id) override {
    return dialog == WindowHandle::None ? WindowHandle::None : FromHwnd(GetDlgItem(ToHwnd(dialog), id));
  }

  bool IsVisible(WindowHandle window) override { return IsWindowVisible(ToHwnd(window)) != FALSE; }

  // SetFocus(NULL) would take the focus from the program's own window.
  void RequestFocus(WindowHandle window) override {
    if (window != WindowHandle::None) SetFocus(ToHwnd(window));
  }

  SendResult Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (window == WindowHandle::None) return {};
    DWORD_PTR answer = 0;
    SetLastError(ERROR_SUCCESS);
    if (SendMessageTimeoutA(ToHwnd(window), message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer)) {
      return {Delivery::Delivered, static_cast<std::intptr_t>(answer)};
    }
    // The system refuses messages to a program that runs with higher rights (user interface privilege isolation).
    return {GetLastError() == ERROR_ACCESS_DENIED ? Delivery::AccessDenied : Delivery::Lost, 0};
  }

  std::unique_ptr<StartedProgram> StartProgram(const std::wstring& file) override {
    // The file name is given apart from the command line, so a folder with blanks never starts another program;
    // the client runs in its own folder.
    std::wstring commandLine = L"\"" + file + L"\"";
    // CreateProcess takes at most 32,767 characters with the NUL; a longer name (only a broken uninstall entry
    // gives one) is a start that failed, not a crash inside the system.
    constexpr size_t kLongestCommandLine = 32767;
    if (commandLine.size() >= kLongestCommandLine) return nullptr;
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring{} : file.substr(0, slash + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
      return nullptr;
    }
    const UniqueKernelHandle thread(started.hThread);
    return std::make_unique<Win32StartedProgram>(UniqueKernelHandle(started.hProcess));
  }

  bool ProcessRuns(ProcessId process) override {
    const UniqueKernelHandle handle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    // A process of higher rights that refuses even this much is still there.
    if (!handle) return GetLastError() == ERROR_ACCESS_DENIED;
    return WaitForSingleObject(handle.get(), 0) == WAIT_TIMEOUT;
  }

  std::optional<RegistryData> QueryRegistryValue(RegistryRoot, std::wstring_view subKey,
                                                 std::wstring_view valueName) override {
    const std::string key = ToAnsi(subKey), name = ToAnsi(valueName);
    // A 32-bit installer writes below WOW6432Node, which this 64-bit program sees only when it asks.
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      UniqueKey opened;
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | view, opened.put()) != ERROR_SUCCESS) {
        continue;
      }
      DWORD type = 0, size = 0;
      if (RegQueryValueExA(opened.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
      RegistryData data{type, std::vector<std::uint8_t>(size, 0)};
      DWORD read = size;
      if (RegQueryValueExA(opened.get(), name.c_str(), nullptr, nullptr, data.bytes.data(), &read) == ERROR_SUCCESS) {
        data.bytes.resize(read);
      } else {
        data.bytes.assign(size, 0);
      }
      return data;
    }
    return std::nullopt;
  }

  double Now() override { return MonotonicSeconds(); }
  bool WaitProcessingEvents(double seconds) override { return platform::WaitProcessingEvents(seconds); }
  void ShowMessage(std::wstring_view text, std::wstring_view title, MessageIcon icon, MessageScope scope) override {
    platform::ShowMessage(text, title, icon, scope);
  }
  std::wstring TextResource(unsigned id) override { return platform::TextResource(id); }
};

}  // namespace

LoginPlatform& SystemLoginPlatform() {
  static Win32LoginPlatform instance;
  return instance;
}

}  // namespace platform
