#include "platform/client/LoginPlatform.h"

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/Handle_win32.h"
#include "platform/Program_win32.h"
#include "platform/Secret.h"
#include "platform/text/Text.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Events.h"
#include "platform/ThisProgram.h"

namespace platform {

namespace {

constexpr auto kAbandonAfterMs = static_cast<ULONGLONG>(kStopGraceSeconds * 1000.0 + 0.5);
// How long the client is given to answer each probe before a message; a responsive client answers within a
// millisecond, and an unanswered probe is simply sent again.
constexpr UINT kProbeMs = 100;
// How often the program's thread looks at a stop request while it waits for an answer.
constexpr DWORD kLookMs = 20;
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
  bool InputIdle() override { return WaitForInputIdle(process_.get(), 0) != WAIT_TIMEOUT; }

 private:
  UniqueKernelHandle process_;
};

// The link to the client: one worker thread makes every send, one at a time, so that the program's own thread
// goes on handling its events (posted input too) while the client takes its time, and can stop waiting at once.
// Before each message the worker sends WM_NULL with a short bound, again and again while the client does not
// answer it: a probe whose bound ends before the client took it is withdrawn by the system, so a client that is
// hung or busy in a handler holds no key, text or press of ours that would land after the user stopped. (A client
// waiting inside a send of its own answers the probe, and then takes the message at once, inside that wait.) A
// request owns copies of what its message points to; a request given up before its message went out is never
// sent, and one given up after lives on with the worker until its send returns, and then only its own memory is
// touched. The link is never destroyed: the program can end while a send is in flight.
class ClientLink {
 public:
  static ClientLink& Instance() {
    static ClientLink* const link = new ClientLink;
    return *link;
  }

  SendResult Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT boundMs,
                  const std::function<bool()>& abandon) {
    const auto request = std::make_shared<Request>(window, message, wParam, lParam, boundMs);
    if (!request->done) return {};
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(request);
    }
    wake_.notify_one();
    const HANDLE done = request->done.get();
    const ULONGLONG sent = GetTickCount64();
    ULONGLONG stopSeen = 0;
    for (;;) {
      const DWORD woken = MsgWaitForMultipleObjectsEx(1, &done, kLookMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woken == WAIT_OBJECT_0) return request->Answer(lParam);
      // A quit request is posted again by the event handling and ends the wait like a stop.
      if (!ProcessPendingEvents()) return GiveUp(request, Delivery::Abandoned);
      if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0) return request->Answer(lParam);
      const ULONGLONG now = GetTickCount64();
      if (stopSeen == 0 && abandon && abandon()) stopSeen = now;
      // Only a message that went out gets the grace: one still waiting for its probe is never sent after a stop.
      if (stopSeen != 0 && (now - stopSeen >= kAbandonAfterMs || !Sent(*request))) {
        return GiveUp(request, Delivery::Abandoned);
      }
      // The probes and the message are each bounded, so even a queue behind a send given up drains; this only
      // guards against a stuck link.
      if (now - sent >= 3ull * boundMs) return GiveUp(request, Delivery::Lost);
    }
  }

  bool Busy() {
    const std::lock_guard lock(mutex_);
    return working_ || !queue_.empty();
  }

 private:
  struct Request {
    Request(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT boundMs)
        : window(window), message(message), wParam(wParam), lParam(lParam), boundMs(boundMs),
          done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
      if (message == WM_GETTEXT) {
        text.assign(wParam, '\0');
        this->lParam = reinterpret_cast<LPARAM>(text.data());
      } else if (message == EM_REPLACESEL && lParam != 0) {
        secret.Assign(reinterpret_cast<const char*>(lParam));
        this->lParam = reinterpret_cast<LPARAM>(secret.c_str());
      }
    }
    // On the program's thread, once the worker has finished: the answer, and the text into the caller's buffer.
    SendResult Answer(LPARAM callerBuffer) {
      if (!delivered) {
        if (error == ERROR_INVALID_WINDOW_HANDLE) return {Delivery::NoWindow, 0, sent};
        return {error == ERROR_ACCESS_DENIED ? Delivery::AccessDenied : Delivery::Lost, 0, sent};
      }
      if (message == WM_GETTEXT && callerBuffer != 0) {
        std::memcpy(reinterpret_cast<char*>(callerBuffer), text.data(), text.size());
      }
      return {Delivery::Delivered, static_cast<std::intptr_t>(answer), true};
    }

    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT boundMs;
    UniqueKernelHandle done;
    std::string text;   // the WM_GETTEXT buffer
    SecretAnsi secret;  // the EM_REPLACESEL text (an ID or a password)
    bool delivered = false;
    DWORD_PTR answer = 0;
    DWORD error = ERROR_SUCCESS;
    bool abandoned = false;  // under the link's lock: the program stopped waiting
    bool sent = false;       // under the link's lock: the message itself went out
  };

  ClientLink() {
    std::thread([this] { Work(); }).detach();
  }

  bool Sent(const Request& request) {
    const std::lock_guard lock(mutex_);
    return request.sent;
  }

  // On the program's thread: the worker will not send a message that has not gone out yet.
  SendResult GiveUp(const std::shared_ptr<Request>& request, Delivery delivery) {
    const std::lock_guard lock(mutex_);
    request->abandoned = true;
    std::erase(queue_, request);
    return {delivery, 0, request->sent};
  }

  void Work() {
    for (;;) {
      std::shared_ptr<Request> request;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        request = std::move(queue_.front());
        queue_.pop_front();
        working_ = true;
      }
      Deliver(*request);
      {
        const std::lock_guard lock(mutex_);
        working_ = false;
      }
      SetEvent(request->done.get());
    }
  }

  // Probes until the client answers, then sends the message unless the request was given up meanwhile. Not
  // SMTO_ABORTIFHUNG: a client that has been busy for seconds (a network connect in a handler) is slow, not dead,
  // and is waited for up to the bound like one that starts its work on this message.
  //
  // A button-up acts on the client (it clicks), and a client may turn busy right after it answered the probe (a
  // timer that came due): it is sent with a probe's bound, so that a client that does not take it at once has it
  // withdrawn by the system instead of clicking whenever it comes back, perhaps after a stop. Whether the client
  // is still handling it or never got it is told by the button once the client answers again: still pushed, it
  // never got the button-up, which goes out again unless the request was given up meanwhile.
  void Deliver(Request& request) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
      if (!AwaitAnswer(request, start, true)) return;
      {
        const std::lock_guard lock(mutex_);
        if (request.abandoned) return;
        request.sent = true;
      }
      const bool acts = request.message == WM_LBUTTONUP;
      SetLastError(ERROR_SUCCESS);
      request.delivered = SendMessageTimeoutA(request.window, request.message, request.wParam, request.lParam,
                                              SMTO_NORMAL, acts ? kProbeMs : request.boundMs, &request.answer) != 0;
      request.error = request.delivered ? ERROR_SUCCESS : GetLastError();
      if (!acts || request.delivered || request.error != ERROR_TIMEOUT) return;
      // Taken or withdrawn: asked once the client answers, given up or not, as a taken one may still click. A
      // button that is gone meanwhile clicks no more either way, and was taken down by a click, most likely this
      // one (a client closes its connect dialog, or a box, in the handler of its button). One on its way out
      // refuses messages under Wine for the 2 s its destruction takes there.
      DWORD_PTR state = 0;
      for (;;) {
        const bool answered = AwaitAnswer(request, start, false);
        if (!IsWindow(request.window)) break;
        if (answered && SendMessageTimeoutA(request.window, BM_GETSTATE, 0, 0, SMTO_NORMAL, kProbeMs, &state)) break;
        if (GetTickCount64() - start >= request.boundMs) return;
        if (!answered && request.error != ERROR_ACCESS_DENIED && request.error != ERROR_INVALID_WINDOW_HANDLE) return;
        if (!answered) Sleep(kProbeMs / 10);
      }
      if ((state & BST_PUSHED) == 0) {
        request.delivered = true;
        request.error = ERROR_SUCCESS;
        return;
      }
      const std::lock_guard lock(mutex_);
      request.sent = false;  // withdrawn: it will never click
      if (request.abandoned) return;
    }
  }

  // Probes until the client answers (true), the window is gone or refused, or the bound from `start` has passed;
  // `untilAbandoned`: a request given up meanwhile ends the wait too.
  bool AwaitAnswer(Request& request, ULONGLONG start, bool untilAbandoned) {
    for (;;) {
      if (untilAbandoned) {
        const std::lock_guard lock(mutex_);
        if (request.abandoned) return false;
      }
      DWORD_PTR ignored = 0;
      SetLastError(ERROR_SUCCESS);
      if (SendMessageTimeoutA(request.window, WM_NULL, 0, 0, SMTO_NORMAL, kProbeMs, &ignored)) return true;
      // The system refuses messages to a program that runs with higher rights (user interface privilege
      // isolation), and under Wine to a window on its way out.
      request.error = GetLastError();
      if (request.error == ERROR_INVALID_WINDOW_HANDLE || request.error == ERROR_ACCESS_DENIED ||
          GetTickCount64() - start >= request.boundMs) {
        return false;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Request>> queue_;
  bool working_ = false;  // the worker holds a request
};

// Nothing when it cannot be read.
std::optional<DWORD> IntegrityLevel(HANDLE token) {
  DWORD size = 0;
  GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> data(size);
  if (!GetTokenInformation(token, TokenIntegrityLevel, data.data(), size, &size)) return std::nullopt;
  const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(data.data())->Label.Sid;
  const UCHAR count = *GetSidSubAuthorityCount(sid);
  return count == 0 ? 0 : *GetSidSubAuthority(sid, count - 1u);
}

// The process's integrity level against ours: negative lower, 0 the same, positive higher. A refusal alone does
// not tell (a window on its way out is refused too), but a process whose token cannot even be read does run
// with higher rights. Nothing when the process cannot be asked (it has ended).
std::optional<int> CompareIntegrity(DWORD process) {
  const UniqueKernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!handle) return GetLastError() == ERROR_ACCESS_DENIED ? std::optional<int>(1) : std::nullopt;
  UniqueKernelHandle token, own;
  if (!OpenProcessToken(handle.get(), TOKEN_QUERY, token.put())) {
    return GetLastError() == ERROR_ACCESS_DENIED ? std::optional<int>(1) : std::nullopt;
  }
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, own.put())) return std::nullopt;
  // An unreadable level counts as the lowest, the untrusted one.
  const DWORD theirs = IntegrityLevel(token.get()).value_or(0), ours = IntegrityLevel(own.get()).value_or(0);
  return theirs < ours ? -1 : theirs > ours ? 1 : 0;
}

// Higher rights of this program do not matter: it may send to the user's client at medium integrity.
ProcessStanding StandingOf(DWORD process) {
  const UniqueKernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!handle) return GetLastError() == ERROR_ACCESS_DENIED ? ProcessStanding::Unknown : ProcessStanding::Gone;
  DWORD exitCode = 0;
  if (GetExitCodeProcess(handle.get(), &exitCode) && exitCode != STILL_ACTIVE) return ProcessStanding::Gone;
  UniqueKernelHandle token;
  if (!OpenProcessToken(handle.get(), TOKEN_QUERY, token.put())) return ProcessStanding::Unknown;
  const std::optional<DWORD> level = IntegrityLevel(token.get());
  if (!level) return ProcessStanding::Unknown;
  return *level < SECURITY_MANDATORY_MEDIUM_RID ? ProcessStanding::Sandboxed : ProcessStanding::User;
}

class Win32HeldProcess final : public HeldProcess {
 public:
  explicit Win32HeldProcess(UniqueKernelHandle process) : process_(std::move(process)) {}

 private:
  UniqueKernelHandle process_;
};

class Win32LoginPlatform final : public LoginPlatform {
 public:
  explicit Win32LoginPlatform(double sendBoundSeconds)
      : sendBoundMs_(static_cast<UINT>(sendBoundSeconds * 1000.0 + 0.5)) {}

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

  bool OwnerHidden(WindowHandle window) override {
    for (HWND owner = GetWindow(ToHwnd(window), GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER)) {
      if (IsIconic(owner) || !IsWindowVisible(owner)) return true;
    }
    return false;
  }

  // SetFocus(NULL) would take the focus from the program's own window.
  void RequestFocus(WindowHandle window) override {
    // Windows refuses the focus for a window of another thread's input; Wine instead takes the activation from
    // this program, at the cost of a round of activation messages in the middle of the fill.
    const HWND hwnd = ToHwnd(window);
    if (window != WindowHandle::None && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
      SetFocus(hwnd);
    }
  }

  ProcessId WindowProcess(WindowHandle window) override {
    DWORD process = 0;
    if (window == WindowHandle::None || !GetWindowThreadProcessId(ToHwnd(window), &process)) return 0;
    return process;
  }

  SendResult Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                  const std::function<bool()>& abandon) override {
    if (window == WindowHandle::None || !IsWindow(ToHwnd(window))) return {};
    return ClientLink::Instance().Send(ToHwnd(window), message, wParam, lParam, sendBoundMs_, abandon);
  }
  bool LinkBusy() override { return ClientLink::Instance().Busy(); }

  bool RunsWithHigherRights(ProcessId process) override {
    const std::optional<int> integrity = CompareIntegrity(process);
    return integrity && *integrity > 0;
  }
  ProcessStanding Standing(ProcessId process) override { return StandingOf(process); }

  // Limited query access is granted for a process of any integrity level, and keeps its id reserved as well.
  std::unique_ptr<HeldProcess> HoldProcess(ProcessId process) override {
    UniqueKernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    DWORD exitCode = 0;
    if (!handle || !GetExitCodeProcess(handle.get(), &exitCode) || exitCode != STILL_ACTIVE) return nullptr;
    return std::make_unique<Win32HeldProcess>(std::move(handle));
  }

  std::optional<double> ProcessAge(ProcessId process) override {
    const UniqueKernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    if (!handle || !GetProcessTimes(handle.get(), &created, &exited, &kernel, &user)) return std::nullopt;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
      return static_cast<double>(static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime);
    };
    return (ticks(now) - ticks(created)) / 1e7;  // both in 100 ns
  }

  std::unique_ptr<StartedProgram> StartProgram(const std::wstring& file) override {
    // The client runs in its own folder.
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring{} : file.substr(0, slash + 1);
    std::optional<StartedProcess> started = StartProgramProcess(file, L"\"" + file + L"\"", folder);
    if (!started) return nullptr;
    return std::make_unique<Win32StartedProgram>(std::move(started->process));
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

 private:
  UINT sendBoundMs_;
};

}  // namespace

LoginPlatform& SystemLoginPlatform() {
  static Win32LoginPlatform instance(kSendBoundSeconds);
  return instance;
}

LoginPlatform& SystemLoginPlatformWithSendBound(double seconds) {
  static std::map<double, Win32LoginPlatform> platforms;
  return platforms.try_emplace(seconds, seconds).first->second;
}

}  // namespace platform
