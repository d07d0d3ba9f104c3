#include "standin/client.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace standin {

namespace {
constexpr char kClassName[] = "MjTonpusoDefEx";
constexpr UINT_PTR kDialogTimer = 1;
constexpr UINT_PTR kMinimizeTimer = 2;
constexpr UINT_PTR kRestoreTimer = 3;
constexpr UINT_PTR kSignInTimer = 4;
constexpr UINT_PTR kTrayTimer = 5;
// Answer timers count up from here (100, 101 and so on), which keeps them clear of the fixed ids
// above.
constexpr UINT_PTR kFirstAnswerTimer = 100;
constexpr UINT kPruneBoxes = WM_APP + 1;
}  // namespace

Client::Client(const Log& log, Scenario scenario)
    : log_(log), scenario_(std::move(scenario)), nextTimer_(kFirstAnswerTimer) {}

bool Client::Start(int show) {
  // A slow start-up: no window and no message handling yet.
  if (scenario_.start == StartMode::Busy) Sleep(scenario_.startMs);

  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &Client::Proc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExA(&windowClass);
  const std::string title = platform::ToAnsi(L"東風荘");
  // Top left, clear of the centred dialogs: on a display without a window manager Wine leaves a window that
  // covers the shown main window black in screenshots.
  CreateWindowExA(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 480, 320, nullptr, nullptr, instance, this);
  if (!main_.Get()) return false;
  ShowWindow(main_.Get(), show);
  UpdateWindow(main_.Get());
  log_.Event("main-window shown");

  if (scenario_.start == StartMode::Dialog || scenario_.start == StartMode::Busy) OpenConnectDialog();
  if (scenario_.start == StartMode::Delayed) SetTimer(main_.Get(), kDialogTimer, scenario_.startMs, nullptr);
  for (const std::wstring& text : scenario_.startErrors) ShowErrorBox(text);
  if (scenario_.minimizeMs == 0u) ShowWindow(main_.Get(), SW_MINIMIZE);
  if (scenario_.minimizeMs > 0u) SetTimer(main_.Get(), kMinimizeTimer, *scenario_.minimizeMs, nullptr);
  if (scenario_.restoreMs) SetTimer(main_.Get(), kRestoreTimer, *scenario_.restoreMs, nullptr);
  if (scenario_.trayMs) SetTimer(main_.Get(), kTrayTimer, std::max(*scenario_.trayMs, 1u), nullptr);
  return true;
}

// The message may be aimed at a control inside a dialog, so its top-level window is what gets
// compared. IsDialogMessageA runs for the client's own dialogs only; false leaves the message to
// the caller.
bool Client::HandleDialogMessage(MSG& msg) {
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  if (!root) return false;
  const auto isRoot = [root](const auto& box) { return box->Handle() == root; };
  const bool ours = (connect_ && connect_->Handle() == root) || std::any_of(boxes_.begin(), boxes_.end(), isRoot);
  return ours && IsDialogMessageA(root, &msg);
}

LRESULT CALLBACK Client::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Client*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    // Messages sent before WM_NCCREATE find no pointer here and get the default handling.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->main_.Reset(hwnd);
  }
  auto* self = reinterpret_cast<Client*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  return self ? self->Handle(message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT Client::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied before the switch, because the WM_NCDESTROY case empties main_ and still has to pass
  // the handle on.
  const HWND hwnd = main_.Get();
  switch (message) {
    case WM_TIMER:
      // A Windows timer repeats until it is killed. This comes before OnTimer because that may
      // open a message box, whose own loop would deliver further ticks of the same timer.
      KillTimer(hwnd, wParam);
      OnTimer(wParam);
      return 0;
    case kPruneBoxes:
      boxes_.remove_if([](const auto& box) { return !box->Handle(); });
      if (scenario_.rebuildMs) RebuildConnectDialog();
      return 0;
    case WM_SIZE:
      OnSize(wParam);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CLOSE:
      log_.Event("main-window WM_CLOSE");
      // Destroying the window brings WM_DESTROY, which posts the quit message.
      main_.Reset();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      main_.Forget();
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Client::OnTimer(UINT_PTR id) {
  if (id == kDialogTimer) {
    OpenConnectDialog();
    return;
  }
  if (id == kSignInTimer) {
    SignIn();
    return;
  }
  if (id == kTrayTimer) {
    HideToTray();
    return;
  }
  if (id == kMinimizeTimer || id == kRestoreTimer) {
    ShowWindow(main_.Get(), id == kMinimizeTimer ? SW_MINIMIZE : SW_RESTORE);
    return;
  }
  const auto found = due_.find(id);
  if (found == due_.end()) return;
  const Answer answer = std::move(found->second);
  due_.erase(found);
  Perform(answer);
}

void Client::OpenConnectDialog() {
  connect_ = std::make_unique<ConnectDialog>(main_.Get(), scenario_.server, scenario_.stalls, log_,
                                             [this](int id) { OnPress(id); });
  if (!connect_->Handle()) return;
  ShowOwned(connect_->Handle());
  log_.Event("dialog shown");
}

// A client that throws its connect dialog away after an error and makes a new one, at once or a moment later.
void Client::RebuildConnectDialog() {
  // With no dialog, as after a sign-in or while a rebuild is waiting for its timer, closing
  // another box changes nothing.
  if (!connect_) return;
  connect_.reset();
  // The attempt went with its dialog, so giving up in the new one before any connect logs "attempt
  // none".
  attemptPending_ = false;
  log_.Event("dialog destroyed");
  if (*scenario_.rebuildMs == 0) {
    OpenConnectDialog();
  } else {
    SetTimer(main_.Get(), kDialogTimer, *scenario_.rebuildMs, nullptr);
  }
}

// Windows hides the windows a minimized window owns and shows them again when it is restored; Wine does not,
// so the client does it itself.
void Client::OnSize(WPARAM kind) {
  const bool minimized = kind == SIZE_MINIMIZED;
  if (minimized == minimized_ || (!minimized && kind != SIZE_RESTORED && kind != SIZE_MAXIMIZED)) return;
  minimized_ = minimized;
  if (!inTray_) ShowOwnedWindows(minimized ? SW_HIDE : SW_SHOWNA);
  log_.Event(minimized ? "minimized" : "restored");
}

// A client that goes to the notification area hides its main window and with it its own dialogs and boxes.
void Client::HideToTray() {
  inTray_ = true;
  ShowWindow(main_.Get(), SW_HIDE);
  ShowOwnedWindows(SW_HIDE);
  log_.Event("hidden to tray");
}

void Client::ShowOwnedWindows(int show) {
  if (connect_ && connect_->Handle()) ShowWindow(connect_->Handle(), show);
  for (const auto& box : boxes_) {
    if (box->Handle()) ShowWindow(box->Handle(), show);
  }
}

void Client::ShowOwned(HWND window) { ShowWindow(window, minimized_ || inTray_ ? SW_HIDE : SW_SHOW); }

// Runs inside the button's own WM_LBUTTONUP, which the sender waits for: only a hang may block here.
void Client::OnPress(int id) {
  // Giving up only clears the flag; an answer already waiting in due_ still arrives when its timer
  // fires.
  if (id == kGiveUp) {
    log_.Event(attemptPending_ ? "attempt given-up" : "attempt none");
    attemptPending_ = false;
    return;
  }
  attemptPending_ = true;
  Answer answer;
  // Once the scripted presses are used up, the default Answer made above is the one given.
  if (!scenario_.presses.empty()) {
    answer = std::move(scenario_.presses.front());
    scenario_.presses.pop_front();
  }
  const char* kind = AnswerName(answer.kind);
  if (answer.slowMs != 0) {
    // Logged in whole seconds: 2500 ms appears as 2.
    log_.Event("answer slow", answer.slowMs / 1000);
    Sleep(answer.slowMs);
    log_.Event("slow over");
  }
  // Hang and Pending return from this switch without a timer, so nothing follows them and the
  // attempt stays pending. The other kinds go on to the timer below.
  switch (answer.kind) {
    case AnswerKind::Error:
    case AnswerKind::MsgBox:
      log_.Event("answer", kind, answer.text);
      break;
    case AnswerKind::LateText:
      log_.Event("answer", kind, answer.ms, answer.text);
      break;
    case AnswerKind::Leave:
      log_.Event("answer", kind, answer.ms);
      break;
    case AnswerKind::Hang:
      log_.Event("answer", kind, answer.ms / 1000);
      Sleep(answer.ms);
      log_.Event("hang over");
      return;
    case AnswerKind::Pending:
      log_.Event("answer", kind);
      return;
    case AnswerKind::Success:
    case AnswerKind::Exit:
    case AnswerKind::Close:
      log_.Event("answer", kind);
      break;
  }
  // Going through a timer lets the button's handler return before the answer shows, even with a
  // delay of 0.
  const UINT_PTR timer = nextTimer_++;
  due_.emplace(timer, std::move(answer));
  SetTimer(main_.Get(), timer, scenario_.answerDelayMs, nullptr);
}

void Client::Perform(const Answer& answer) {
  switch (answer.kind) {
    case AnswerKind::Error:
      ShowErrorBox(answer.text);
      break;
    case AnswerKind::LateText:
      ShowErrorBox(L"").SetTextLater(answer.ms, platform::ToAnsi(answer.text));
      break;
    case AnswerKind::MsgBox: {
      log_.Event("msgbox shown", answer.text);
      // The call returns only when the box is closed, but its own message loop keeps dispatching,
      // so other timers of the client still fire meanwhile.
      const int result = MessageBoxA(main_.Get(), platform::ToAnsi(answer.text).c_str(),
                                     platform::ToAnsi(L"エラー").c_str(), MB_OK | MB_ICONERROR);
      log_.Event("msgbox closed", result);
      break;
    }
    case AnswerKind::Success:
      SignIn();
      break;
    case AnswerKind::Leave:
      // A sign-in that takes its time to show: the dialog is hidden first and destroyed later.
      if (connect_ && connect_->Handle()) ShowWindow(connect_->Handle(), SW_HIDE);
      log_.Event("dialog hidden");
      SetTimer(main_.Get(), kSignInTimer, answer.ms, nullptr);
      break;
    case AnswerKind::Exit:
      log_.Event("exit crash");
      // Ends the process without returning, so no window is taken down in order and no break is
      // needed.
      ExitProcess(3);
    case AnswerKind::Close:
      // As the user closing the client: its windows go, then its process (after the scenario's linger).
      log_.Event("closing");
      main_.Reset();
      break;
    // OnPress returns before queueing these two kinds; the cases just complete the switch.
    case AnswerKind::Pending:
    case AnswerKind::Hang:
      break;
  }
}

void Client::SignIn() {
  connect_.reset();
  attemptPending_ = false;
  log_.Event("signed-in");
}

ErrorBox& Client::ShowErrorBox(const std::wstring& text) {
  const HWND hwnd = main_.Get();
  // The callback runs inside the box's own Close, so it posts a message instead of removing the
  // box, which would destroy an object still in use.
  auto box = std::make_unique<ErrorBox>(hwnd, platform::ToAnsi(text), log_,
                                        [hwnd] { PostMessageA(hwnd, kPruneBoxes, 0, 0); });
  ShowOwned(box->Handle());
  log_.Event("errorbox shown", text);
  boxes_.push_back(std::move(box));
  // The list holds pointers, so this reference stays good until the box is pruned, however many
  // boxes are added.
  return *boxes_.back();
}

}  // namespace standin
