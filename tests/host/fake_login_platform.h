#pragma once
// A model of the client and of the parts of Windows the sign-in engine uses, on a clock that only moves while
// the engine waits. Everything the engine does lands in one trace, in order, in a readable form:
//   "wait 200"                     a wait of the engine, in ms
//   "focus dlg.1026"               a focus request
//   "dlg.1026 keydown VK_UP"       a message to a control (keyup, down, up, setsel 0 -1, replacesel 0 <text>,
//   "box close"                    gettext 250, close; a key or press with parameters other than 0 shows them:
//                                  "down 1 0"); "none <message>" for a message to no window,
//                                  "denied <target> <message>" for one the system refused,
//                                  "lost <target> <message>" for one that timed out, "abandoned <target>
//                                  <message>" for one given up on a stop, "late <target> <message>" when
//                                  the client ends the handler of a message given up after it had taken it
//   "start <file>"                 a program start
//   "message <title>|<text>"       a message box (its icon and scope are kept in `messages`)
// The tests' owner adds the engine's events ("LoginAgain", ...).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "login/ClientInterface.h"
#include "platform/client/LoginPlatform.h"
#include "platform/text/Text.h"

inline std::string Utf8(std::wstring_view text) {
  std::string out;
  for (const wchar_t c : text) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | u >> 6);
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | u >> 12);
      out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

struct RunawayRun {};

class FakeLoginPlatform final : public platform::LoginPlatform {
 public:
  using WindowHandle = platform::WindowHandle;
  using ProcessId = platform::ProcessId;

  struct Message {
    std::wstring text, title;
    platform::MessageIcon icon;
    platform::MessageScope scope;
  };

  // --- the model -------------------------------------------------------------------------------------------

  // A process that has run for an hour, unless it is said to have started later (StartedAt).
  ProcessId AddProcess(std::wstring image) {
    const ProcessId id = nextProcess_++;
    processes_[id] = Process{std::move(image)};
    processes_[id].startedMs = nowMs_ - 3'600'000;
    return id;
  }
  void StartedAt(ProcessId process, double seconds) { processes_.at(process).startedMs = Ms(seconds); }
  // The client as the engine finds it: mj.exe with its main window and its connect dialog "dlg".
  ProcessId AddClient(const std::wstring& folder = L"C:\\Games\\MJ\\") {
    const ProcessId client = AddProcess(folder + L"mj.exe");
    AddMainWindow(client);
    AddConnectDialog(client);
    return client;
  }
  WindowHandle AddMainWindow(ProcessId process) {
    return AddWindow(process, "main", std::wstring(client::kMainClass), L"東風荘");
  }
  WindowHandle AddConnectDialog(ProcessId process, const std::string& name = "dlg", bool withControls = true) {
    const WindowHandle dialog = AddOwnedWindow(process, name, std::wstring(client::kConnectTitle));
    if (withControls) AddControls(dialog);
    return dialog;
  }
  void AddControls(WindowHandle dialog) {
    for (const int id : client::kConnectControls) {
      AddControl(dialog, id, L"");
    }
  }
  void AddControl(WindowHandle parent, int id, const std::wstring& text) {
    Node& owner = nodes_.at(parent);
    const WindowHandle control = AddWindow(owner.process, owner.name + "." + std::to_string(id), L"", L"");
    Node& node = nodes_.at(control);
    node.parent = parent;
    node.id = id;
    node.text = text;
    nodes_.at(parent).controls[id] = control;
  }
  // Minimizes (or restores) the process's main window; Windows hides the windows it owns meanwhile.
  void Minimize(ProcessId process, bool minimized = true) {
    for (auto& [handle, node] : nodes_) {
      if (node.process != process || !node.alive) continue;
      if (node.className == client::kMainClass) node.minimized = minimized;
      if (node.owner != WindowHandle::None) node.visible = !minimized;
    }
  }
  // Hides (or shows) the process's main window and the windows it owns, as a client going to the notification
  // area (or coming back from it) does.
  void HideToTray(ProcessId process, bool hidden = true) {
    for (auto& [handle, node] : nodes_) {
      if (node.process != process || !node.alive) continue;
      if (node.className == client::kMainClass || node.owner != WindowHandle::None) node.visible = !hidden;
    }
  }
  // An error box of `process`: text control 65535 and the closing button 2, or only button 1 like a standard
  // message box.
  WindowHandle ShowErrorBox(ProcessId process, const std::wstring& text, bool closeButton = true,
                            const std::string& name = "box") {
    const WindowHandle box = AddOwnedWindow(process, name, std::wstring(client::kErrorTitle));
    AddControl(box, client::kErrorText, text);
    AddControl(box, closeButton ? client::kCloseError : 1, L"");
    return box;
  }
  void SetText(WindowHandle box, int id, const std::wstring& text) { nodes_.at(Item(box, id)).text = text; }
  void Destroy(WindowHandle window) {
    Node& node = nodes_.at(window);
    node.alive = false;
    for (const auto& [id, control] : node.controls) nodes_.at(control).alive = false;
  }
  void EndProcess(ProcessId process) {
    processes_.at(process).runs = false;
    for (auto& [handle, node] : nodes_) {
      if (node.process == process && node.parent == WindowHandle::None) Destroy(handle);
    }
  }
  void SetVisible(WindowHandle window, bool visible) { nodes_.at(window).visible = visible; }
  // Integrity levels, from the lowest; Unknown: the process's token cannot be read (another user's, a protected
  // one). A program may send to a process of its own level or below.
  enum class Integrity { Untrusted, Low, Medium, High, Unknown };
  void SetIntegrity(ProcessId process, Integrity integrity) { processes_.at(process).integrity = integrity; }
  // The program's own level: High when it runs elevated.
  Integrity ownIntegrity = Integrity::Medium;
  void Elevate(ProcessId process) { SetIntegrity(process, Integrity::High); }
  // Runs at a lower integrity level than the user's programs (a sandbox).
  void Sandbox(ProcessId process) { SetIntegrity(process, Integrity::Low); }
  // Control `id` of `dialog` becomes a window of another process (placed into the dialog from outside).
  void GiveControlTo(WindowHandle dialog, int id, ProcessId process) { nodes_.at(Item(dialog, id)).process = process; }
  // The process has ended while its windows can still be found, a moment before the system takes them.
  void StopRunning(ProcessId process) { processes_.at(process).runs = false; }
  // The process ends and a new one (of the same image) gets its id, as the system does with an id nobody holds.
  void ReuseProcessId(ProcessId process) {
    EndProcess(process);
    processes_.at(process).runs = true;
  }
  // How many holds of the process are open.
  int Holds(ProcessId process) const { return processes_.at(process).holds; }
  // Runs in HoldProcess before it looks at the process (what happens between finding a window and holding).
  std::function<void()> beforeHold;
  // Runs at each send to a live window, before the client sees it, with what the trace would show ("dlg.1 down").
  std::function<void(const std::string&)> beforeSend;
  // Refuses messages as the system does for a window on its way out, without higher rights.
  void Refuse(ProcessId process, bool refuses = true) { processes_.at(process).refuses = refuses; }
  // Busy in a handler: every message sent to the process waits until fake time `seconds`.
  void BusyUntil(ProcessId process, double seconds) { processes_.at(process).busyUntilMs = Ms(seconds); }
  // Busy in a handler for `seconds` from the message after the next `skipped` ones on; `before`: busy with
  // something of its own from just before that message, which then waits with the probes.
  void HangAtNextMessage(ProcessId process, double seconds, int skipped = 0, bool before = false) {
    processes_.at(process).hangNextMs = Ms(seconds);
    processes_.at(process).skipBeforeHang = skipped;
    processes_.at(process).hangsBefore = before;
  }
  // The message after the next `skipped` ones is lost (busy a moment longer than a send is waited for); the
  // client answers the messages after it.
  void LoseMessage(ProcessId process, int skipped = 0) {
    HangAtNextMessage(process, static_cast<double>(kSendBoundMs + 10) / 1000.0, skipped);
  }
  WindowHandle Find(const std::string& name) const {
    for (const auto& [handle, node] : nodes_) {
      if (node.name == name && node.alive) return handle;
    }
    return WindowHandle::None;
  }
  bool Alive(WindowHandle window) const { return nodes_.at(window).alive; }
  const std::wstring& Text(WindowHandle window, int id) const { return nodes_.at(Item(window, id)).text; }
  int Selection(WindowHandle dialog) const { return nodes_.at(Item(dialog, client::kServerList)).selection; }

  // What the client does at each press of connect, one entry per press; an empty queue leaves it pending.
  std::deque<std::function<void()>> answers;
  // The link stays busy until fake time `seconds` whatever was sent (a link that does not drain).
  void HoldLink(double seconds) { linkHeldUntilMs_ = Ms(seconds); }
  // Runs at each click of a button of the connect dialog (connect, give-up), before the client answers it.
  std::function<void(int id)> onClick;
  // What the client does when an error box of it has been closed, inside that close.
  std::function<void()> onBoxClosed;
  // Ready-made answers, `seconds` after the press.
  std::function<void()> ErrorAfter(double seconds, ProcessId process, std::wstring text, bool closeButton = true) {
    return [=, this] { After(seconds, [=, this] { ShowErrorBox(process, text, closeButton); }); };
  }
  std::function<void()> SignInAfter(double seconds) {
    return [=, this] { After(seconds, [this] { Destroy(Find("dlg")); }); };
  }

  // --- time ------------------------------------------------------------------------------------------------

  // Runs `action` when the engine's waiting reaches fake time `seconds` (what the owner or the client does then).
  void At(double seconds, std::function<void()> action) { due_.emplace(Ms(seconds), std::move(action)); }
  void After(double seconds, std::function<void()> action) { due_.emplace(nowMs_ + Ms(seconds), std::move(action)); }
  void SetNow(double seconds) { nowMs_ = Ms(seconds); }
  void RequestQuit() { quit_ = true; }

  // --- what happened ---------------------------------------------------------------------------------------

  std::vector<std::string> trace;
  std::vector<Message> messages;
  std::vector<std::wstring> started;  // files given to StartProgram
  int registryReads = 0;
  // Runs inside each message box, as the program's events go on while one is open.
  std::function<void(const Message&)> whileMessageShown;

  // The trace without the waits.
  std::vector<std::string> Actions() const {
    std::vector<std::string> actions;
    for (const std::string& entry : trace) {
      if (entry.rfind("wait ", 0) != 0) actions.push_back(entry);
    }
    return actions;
  }

  // --- how it starts a program -----------------------------------------------------------------------------

  bool startable = true;
  double readyAfter = 0.0;  // the started program reports ready for input this long after its start
  // Makes the started program's windows; gets its process.
  std::function<void(ProcessId)> onStart = [this](ProcessId process) {
    AddMainWindow(process);
    AddConnectDialog(process);
  };
  std::map<std::wstring, platform::RegistryData> registry;  // value name below the uninstall key -> data
  void SetUninstallString(const std::wstring& text) {
    const std::string ansi = platform::ToAnsi(text);
    std::vector<std::uint8_t> bytes(ansi.begin(), ansi.end());
    bytes.push_back(0);
    registry[L"UninstallString"] = platform::RegistryData{1, bytes};
  }

  // --- LoginPlatform ---------------------------------------------------------------------------------------

  std::vector<platform::TopWindow> FindTopWindows(std::wstring_view className, std::wstring_view title) override {
    std::vector<platform::TopWindow> found;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {  // the newest is topmost
      const Node& node = it->second;
      if (!node.alive || node.parent != WindowHandle::None) continue;
      if (!className.empty() && node.className != className) continue;
      if (!title.empty() && node.title != title) continue;
      found.push_back(platform::TopWindow{it->first, node.process, processes_.at(node.process).image});
    }
    return found;
  }
  WindowHandle DialogItem(WindowHandle dialog, int id) override {
    const auto node = nodes_.find(dialog);
    if (node == nodes_.end() || !node->second.alive) return WindowHandle::None;
    const auto control = node->second.controls.find(id);
    return control == node->second.controls.end() ? WindowHandle::None : control->second;
  }
  bool IsVisible(WindowHandle window) override {
    const auto node = nodes_.find(window);
    return node != nodes_.end() && node->second.alive && node->second.visible;
  }
  ProcessId WindowProcess(WindowHandle window) override {
    const auto node = nodes_.find(window);
    return node != nodes_.end() && node->second.alive ? node->second.process : 0;
  }
  bool OwnerHidden(WindowHandle window) override {
    const auto node = nodes_.find(window);
    if (node == nodes_.end()) return false;
    const auto owner = nodes_.find(node->second.owner);
    return owner != nodes_.end() && (owner->second.minimized || !owner->second.visible);
  }
  void RequestFocus(WindowHandle window) override {
    if (window != WindowHandle::None) trace.push_back("focus " + Name(window));
  }
  platform::SendResult Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                            const std::function<bool()>& abandon) override {
    const std::string what = Describe(message, wParam, lParam);
    if (beforeSend && WindowProcess(window) != 0) beforeSend(Name(window) + " " + what);
    const auto found = nodes_.find(window);
    if (found == nodes_.end() || !found->second.alive) {
      trace.push_back("none " + what);
      return {};
    }
    Process& process = processes_.at(found->second.process);
    if (process.refuses || !Reachable(process)) {
      trace.push_back("denied " + Name(window) + " " + what);
      return {platform::Delivery::AccessDenied, 0};
    }
    // A client busy before this message answers no probe, so the message waits on this side and never goes out
    // unless the client comes back in time; a hang that starts at this message is inside its handler.
    bool busyBefore = nowMs_ < process.busyUntilMs;
    if (!busyBefore && process.hangNextMs > 0 && process.skipBeforeHang-- <= 0) {
      process.busyUntilMs = nowMs_ + std::exchange(process.hangNextMs, 0);
      busyBefore = process.hangsBefore;
    }
    // A busy client: the program's events go on meanwhile, in steps of 10 ms, until the answer, the send's bound,
    // a quit request, a stop (its grace after it was first seen, for a message that went out), or the window's end
    // with its process.
    const std::int64_t sentMs = nowMs_;
    std::int64_t stopSeenMs = -1;
    while (nowMs_ < process.busyUntilMs && nodes_.at(window).alive) {
      if (nowMs_ - sentMs >= kSendBoundMs) {
        trace.push_back("lost " + Name(window) + " " + what);
        return {platform::Delivery::Lost, 0, !busyBefore};
      }
      if (stopSeenMs < 0 && abandon()) stopSeenMs = nowMs_;
      if (quit_ || (stopSeenMs >= 0 && (busyBefore || nowMs_ - stopSeenMs >= Ms(platform::kStopGraceSeconds)))) {
        trace.push_back("abandoned " + Name(window) + " " + what);
        if (!busyBefore) FinishLate(window, message, wParam, lParam, sentMs, process.busyUntilMs);
        return {platform::Delivery::Abandoned, 0, !busyBefore};
      }
      RunDue(nowMs_ + 10);
    }
    const auto node = nodes_.find(window);
    if (!node->second.alive) {
      trace.push_back("none " + what);
      return {};
    }
    trace.push_back(Name(window) + " " + what);
    return {platform::Delivery::Delivered, Handle(window, node->second, message, wParam, lParam), true};
  }
  bool LinkBusy() override { return nowMs_ < std::max(linkBusyUntilMs_, linkHeldUntilMs_); }
  bool RunsWithHigherRights(ProcessId process) override {
    const auto found = processes_.find(process);
    return found != processes_.end() && !Reachable(found->second);
  }
  platform::ProcessStanding Standing(ProcessId process) override {
    const auto found = processes_.find(process);
    if (found == processes_.end() || !found->second.runs) return platform::ProcessStanding::Gone;
    if (found->second.integrity == Integrity::Unknown) return platform::ProcessStanding::Unknown;
    return found->second.integrity < Integrity::Medium ? platform::ProcessStanding::Sandboxed
                                                       : platform::ProcessStanding::User;
  }
  std::unique_ptr<platform::HeldProcess> HoldProcess(ProcessId process) override {
    if (beforeHold) beforeHold();
    const auto found = processes_.find(process);
    if (found == processes_.end() || !found->second.runs) return nullptr;
    return std::make_unique<Hold>(found->second);
  }

  std::optional<double> ProcessAge(ProcessId process) override {
    const auto found = processes_.find(process);
    if (found == processes_.end() || !found->second.runs) return std::nullopt;
    return static_cast<double>(nowMs_ - found->second.startedMs) / 1000.0;
  }

  std::unique_ptr<platform::StartedProgram> StartProgram(const std::wstring& file) override {
    trace.push_back("start " + Utf8(file));
    started.push_back(file);
    if (!startable) return nullptr;
    const ProcessId process = AddProcess(file);
    StartedAt(process, Now());
    onStart(process);
    return std::make_unique<Program>(*this, nowMs_ + Ms(readyAfter));
  }

  std::optional<platform::RegistryData> QueryRegistryValue(platform::RegistryRoot, std::wstring_view subKey,
                                                           std::wstring_view valueName) override {
    ++registryReads;
    if (subKey != L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MjTonpu") return std::nullopt;
    const auto found = registry.find(std::wstring(valueName));
    if (found == registry.end()) return std::nullopt;
    return found->second;
  }

  double Now() override { return static_cast<double>(nowMs_) / 1000.0; }
  bool WaitProcessingEvents(double seconds) override {
    const std::int64_t until = nowMs_ + Ms(seconds);
    trace.push_back("wait " + std::to_string(until - nowMs_));
    RunDue(until);
    return !quit_;
  }
  void ShowMessage(std::wstring_view text, std::wstring_view title, platform::MessageIcon icon,
                   platform::MessageScope scope) override {
    trace.push_back("message " + Utf8(title) + "|" + Utf8(text));
    messages.push_back(Message{std::wstring(text), std::wstring(title), icon, scope});
    if (whileMessageShown) whileMessageShown(messages.back());
  }
  std::wstring TextResource(unsigned id) override { return id == 114 ? L"「ミルノア」" : L""; }

 private:
  static constexpr int kLastServer = static_cast<int>(client::kServers.size()) - 1;
  struct Process {
    std::wstring image;
    bool runs = true;
    Integrity integrity = Integrity::Medium;
    bool refuses = false;
    int holds = 0;
    std::int64_t busyUntilMs = 0;
    std::int64_t hangNextMs = 0;
    int skipBeforeHang = 0;
    bool hangsBefore = false;
    std::int64_t startedMs = 0;
  };
  struct Node {
    std::string name;
    ProcessId process = 0;
    WindowHandle parent = WindowHandle::None;
    WindowHandle owner = WindowHandle::None;  // a top-level window owned by the main window
    bool minimized = false;
    int id = 0;
    std::wstring className, title, text;
    bool visible = true;
    bool alive = true;
    bool selectAll = false;
    bool buttonDown = false;
    int selection = kLastServer;  // the server list opens on its last entry, the farthest from the first
    std::map<int, WindowHandle> controls;
  };

  class Hold final : public platform::HeldProcess {
   public:
    explicit Hold(Process& process) : process_(process) { ++process_.holds; }
    ~Hold() override { --process_.holds; }

   private:
    Process& process_;
  };

  class Program final : public platform::StartedProgram {
   public:
    Program(FakeLoginPlatform& fake, std::int64_t readyMs) : fake_(fake), readyMs_(readyMs) {}
    bool InputIdle() override { return fake_.nowMs_ >= readyMs_; }

   private:
    FakeLoginPlatform& fake_;
    std::int64_t readyMs_;
  };

  // The system refuses a message to a process of a higher level, or of one it cannot read.
  bool Reachable(const Process& process) const {
    return process.integrity != Integrity::Unknown && process.integrity <= ownIntegrity;
  }

  static std::int64_t Ms(double seconds) { return static_cast<std::int64_t>(seconds * 1000.0 + 0.5); }

  // Moves the clock to `until`, doing what is due on the way.
  void RunDue(std::int64_t until) {
    const std::int64_t from = nowMs_;
    while (!due_.empty() && due_.begin()->first <= until) {
      const auto next = due_.begin();
      nowMs_ = std::max(nowMs_, next->first);
      std::function<void()> action = std::move(next->second);
      due_.erase(next);
      action();
    }
    // A run that would go on for ever under a fault is broken off (LoginRig::Run catches it) and fails the test.
    waitedMs_ += until - from;
    nowMs_ = std::max(nowMs_, until);
    if (waitedMs_ > kLongestRunMs) throw RunawayRun{};
  }

  WindowHandle AddWindow(ProcessId process, const std::string& name, std::wstring className, std::wstring title) {
    const auto handle = static_cast<WindowHandle>(nextHandle_++);
    Node node;
    node.name = name;
    node.process = process;
    node.className = std::move(className);
    node.title = std::move(title);
    nodes_[handle] = std::move(node);
    return handle;
  }
  // A dialog or box of `process`, owned by its main window when it has one, as the client's are.
  WindowHandle AddOwnedWindow(ProcessId process, const std::string& name, std::wstring title) {
    WindowHandle owner = WindowHandle::None;
    for (const auto& [handle, node] : nodes_) {
      if (node.process == process && node.alive && node.className == client::kMainClass) owner = handle;
    }
    const WindowHandle window = AddWindow(process, name, L"#32770", std::move(title));
    nodes_.at(window).owner = owner;
    nodes_.at(window).visible = owner == WindowHandle::None || !nodes_.at(owner).minimized;
    return window;
  }
  WindowHandle Item(WindowHandle window, int id) const { return nodes_.at(window).controls.at(id); }
  std::string Name(WindowHandle window) const {
    const auto found = nodes_.find(window);
    return found == nodes_.end() ? "?" : found->second.name;
  }

  static std::string Describe(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const auto key = [wParam] {
      return wParam == client::kVkUp ? "VK_UP" : wParam == client::kVkDown ? "VK_DOWN" : "?";
    };
    // Parameters other than the 0 that keys and presses carry are shown, so that they change the trace.
    const auto extra = [](std::uintptr_t w, std::intptr_t l) {
      return w == 0 && l == 0 ? std::string() : " " + std::to_string(w) + " " + std::to_string(l);
    };
    switch (message) {
      case client::kKeyDown:
        return std::string("keydown ") + key() + extra(0, lParam);
      case client::kKeyUp:
        return std::string("keyup ") + key() + extra(0, lParam);
      case client::kButtonDown:
        return "down" + extra(wParam, lParam);
      case client::kButtonUp:
        return "up" + extra(wParam, lParam);
      case client::kSetSel:
        return "setsel " + std::to_string(wParam) + " " + std::to_string(lParam);
      case client::kReplaceSel:
        return "replacesel " + std::to_string(wParam) + " " +
               Utf8(platform::FromAnsi(reinterpret_cast<const char*>(lParam)));
      case client::kGetText:
        return "gettext " + std::to_string(wParam);
      case client::kClose:
        return "close" + extra(wParam, lParam);
      default:
        return "message " + std::to_string(message);
    }
  }

  // The client's side: what its controls do with a message, and the answer.
  std::intptr_t Handle(WindowHandle window, Node& node, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    switch (message) {
      case client::kKeyDown:
        if (wParam == client::kVkUp) node.selection = std::max(0, node.selection - 1);
        if (wParam == client::kVkDown) node.selection = std::min(kLastServer, node.selection + 1);
        return 0;
      case client::kSetSel:
        node.selectAll = wParam == 0 && lParam == -1;
        return 0;
      case client::kReplaceSel: {
        const std::wstring text = platform::FromAnsi(reinterpret_cast<const char*>(lParam));
        node.text = node.selectAll ? text : node.text + text;
        node.selectAll = false;
        return 0;
      }
      case client::kGetText: {
        const std::string ansi = platform::ToAnsi(node.text);
        if (wParam == 0) return 0;
        const size_t copied = std::min(ansi.size(), static_cast<size_t>(wParam) - 1);
        char* buffer = reinterpret_cast<char*>(lParam);
        std::copy_n(ansi.data(), copied, buffer);
        buffer[copied] = '\0';
        return static_cast<std::intptr_t>(copied);
      }
      case client::kButtonDown:
        node.buttonDown = true;
        return 0;
      case client::kButtonUp:
        if (std::exchange(node.buttonDown, false)) Click(node);
        return 0;
      case client::kClose:
        if (nodes_.at(window).title == client::kErrorTitle) CloseBox(window);
        return 0;
      default:
        return 0;
    }
  }
  // A message taken and then given up on this side still runs to its end in the client; the link stays busy
  // until then. A text to read is not kept: nothing reads it any more.
  void FinishLate(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                  std::int64_t sentMs, std::int64_t endMs) {
    linkBusyUntilMs_ = std::min(endMs, sentMs + kSendBoundMs);
    const std::string text = message == client::kReplaceSel ? reinterpret_cast<const char*>(lParam) : "";
    const std::string what = Describe(message, wParam, lParam);
    due_.emplace(endMs, [=, this] {
      if (!nodes_.at(window).alive || message == client::kGetText) return;
      trace.push_back("late " + Name(window) + " " + what);
      Handle(window, nodes_.at(window), message, wParam,
             message == client::kReplaceSel ? reinterpret_cast<std::intptr_t>(text.c_str()) : lParam);
    });
  }
  void CloseBox(WindowHandle box) {
    Destroy(box);
    if (onBoxClosed) onBoxClosed();
  }
  void Click(const Node& button) {
    Node& dialog = nodes_.at(button.parent);
    if (dialog.title == client::kErrorTitle) {
      if (button.id == client::kCloseError) CloseBox(button.parent);
      return;
    }
    if (onClick) onClick(button.id);
    if (button.id != client::kConnect || answers.empty()) return;
    const std::function<void()> answer = std::move(answers.front());
    answers.pop_front();
    answer();
  }

  std::map<WindowHandle, Node> nodes_;
  std::map<ProcessId, Process> processes_;
  std::multimap<std::int64_t, std::function<void()>> due_;
  std::uintptr_t nextHandle_ = 0x100;
  ProcessId nextProcess_ = 1000;
  static constexpr std::int64_t kLongestRunMs = 1'000'000;
  static constexpr std::int64_t kSendBoundMs = static_cast<std::int64_t>(platform::kSendBoundSeconds * 1000.0);
  std::int64_t nowMs_ = 0;
  std::int64_t waitedMs_ = 0;
  std::int64_t linkBusyUntilMs_ = 0;
  std::int64_t linkHeldUntilMs_ = 0;
  bool quit_ = false;
};
