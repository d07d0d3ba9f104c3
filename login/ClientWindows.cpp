// How the engine finds and operates the client's windows.
#include <array>
#include <algorithm>

#include "platform/text/AsciiCase.h"
#include "login/ClientInterface.h"
#include "login/ErrorText.h"
#include "login/LoginPace.h"
#include "login/clsLogin.h"
#include "platform/text/Text.h"
#include "settings/AppSettings.h"

namespace {

// Whether an executable path names the client's file.
bool IsClientImage(std::wstring_view image) {
  const size_t slash = image.find_last_of(L"\\/");
  return ascii_case::Equal(slash == std::wstring_view::npos ? image : image.substr(slash + 1), client::kImageName);
}

}  // namespace

// The first window that belongs to the user's client, at medium integrity or above, whatever this program's own
// rights. A look-alike of another program is passed over; a window under the client's name that runs sandboxed
// (below medium), or whose program cannot be examined, never gets the secret and is told in `unusable`, so that
// the run neither types into it nor starts a second client beside what may be the user's own.
clsLogin::ClientSearch clsLogin::SearchClientWindows(std::wstring_view className, std::wstring_view title) {
  ClientSearch search;
  for (platform::TopWindow& window : platform_.FindTopWindows(className, title)) {
    if (!window.image.empty() && !IsClientImage(window.image)) continue;
    const platform::ProcessStanding standing = platform_.Standing(window.process);
    if (standing == platform::ProcessStanding::Gone) continue;
    // A program that cannot be named may be the client.
    if (window.image.empty()) {
      search.unusable = platform::ProcessStanding::Unknown;
    } else if (standing == platform::ProcessStanding::User) {
      search.window = std::move(window);
      return search;
    } else if (search.unusable != platform::ProcessStanding::Unknown) {
      search.unusable = standing;
    }
  }
  return search;
}

std::optional<platform::TopWindow> clsLogin::FindClientWindow(std::wstring_view className, std::wstring_view title) {
  return SearchClientWindows(className, title).window;
}

// A run stays with the client it began with: a second client's dialog or box is never pressed or typed into.
platform::WindowHandle clsLogin::FindRunWindow(std::wstring_view className, std::wstring_view title) {
  for (const platform::TopWindow& window : platform_.FindTopWindows(className, title)) {
    if (window.process == run_.client && IsClientImage(window.image)) return window.window;
  }
  return platform::WindowHandle::None;
}

platform::WindowHandle clsLogin::FindConnectDialog() { return FindRunWindow({}, client::kConnectTitle); }

platform::WindowHandle clsLogin::FindErrorBox() { return FindRunWindow({}, client::kErrorTitle); }

bool clsLogin::RunClientHasMainWindow() {
  return FindRunWindow(client::kMainClass, {}) != platform::WindowHandle::None;
}

// Windows hides the dialogs and boxes of a minimized client, and a client that goes to the notification area
// hides its main window and its dialog: they are there all the same. A dialog hidden while its owners are shown is
// on its way out (a sign-in that the system takes its time to show), unless it is still there after a few seconds.
bool clsLogin::DialogPresent(platform::WindowHandle dialog) {
  if (platform_.IsVisible(dialog) || platform_.OwnerHidden(dialog)) {
    run_.hHiddenDlg = platform::WindowHandle::None;
    return true;
  }
  const double now = platform_.Now();
  if (run_.hHiddenDlg != dialog) {
    run_.hHiddenDlg = dialog;
    run_.hiddenSince = now;
  }
  return now - run_.hiddenSince >= pace::kHiddenDialogSeconds;
}

// A dialog is found while it is still being made: before its controls exist and before it is shown.
bool clsLogin::ConnectDialogReady(platform::WindowHandle dialog) {
  if (!DialogPresent(dialog)) return false;
  for (const int id : client::kConnectControls) {
    if (platform_.DialogItem(dialog, id) == platform::WindowHandle::None) return false;
  }
  return true;
}

std::optional<platform::TopWindow> clsLogin::WaitForConnectDialog() {
  RaiseWait(LoginWait::ConnectDialog);
  std::optional<platform::TopWindow> dialog;
  const bool ready = WaitFor(pace::kConnectDialogSeconds, [this, &dialog] {
    dialog = FindClientWindow({}, client::kConnectTitle);
    return dialog && ConnectDialogReady(dialog->window);
  });
  return ready ? dialog : std::nullopt;
}

// A dialog of the run's client to fill, waited for as at the start; None when the client has gone (no dialog and
// no main window), a stop ended the wait, or none came within the bound (the run then says so).
platform::WindowHandle clsLogin::WaitForRunDialog() {
  RaiseWait(LoginWait::ConnectDialog);
  platform::WindowHandle dialog = platform::WindowHandle::None;
  const bool found = WaitFor(pace::kConnectDialogSeconds, [this, &dialog] {
    dialog = FindConnectDialog();
    return dialog == platform::WindowHandle::None ? !RunClientHasMainWindow() : ConnectDialogReady(dialog);
  });
  if (!found && !blnStop) Ends(Outcome::NoDialog);
  return found ? dialog : platform::WindowHandle::None;
}

// False as soon as a message did not arrive; nothing after it is sent, so connect is not pressed.
bool clsLogin::FillConnectDialog(platform::WindowHandle hConnectDlg) {
  const platform::WindowHandle list = platform_.DialogItem(hConnectDlg, client::kServerList);
  const auto key = [this, list](std::uintptr_t vk) {
    return SendToClient(list, client::kKeyDown, vk, 0) && SendToClient(list, client::kKeyUp, vk, 0);
  };
  // From whichever entry the list shows, one step fewer than there are servers reaches the first.
  for (size_t i = 0; i + 1 < client::kServers.size(); ++i) {
    if (!key(client::kVkUp)) return false;
  }
  for (std::int32_t i = 0; i < AppSettings.LastHost; ++i) {
    platform_.RequestFocus(list);
    if (!key(client::kVkDown)) return false;
  }
  return TypeInto(hConnectDlg, client::kIdBox, UserID()) && TypeInto(hConnectDlg, client::kPasswordBox, Password()) &&
         PressConnect(hConnectDlg);
}

// Pending once the button-down went out: delivered, or taken by a client that then did not answer. A press that
// found no window starts nothing, and the dialog's going is waited out as after an error box.
bool clsLogin::PressConnect(platform::WindowHandle dialog) {
  const bool pressed = Press(dialog, client::kConnect, 0.0, [this](std::uint32_t message) {
    Move(message == client::kButtonDown ? AttemptEvent::ConnectDown : AttemptEvent::ConnectUp);
  });
  if (AttemptPending()) RaiseWait(LoginWait::Answer);
  return pressed;
}

bool clsLogin::TypeInto(platform::WindowHandle dialog, int id, const std::wstring& text) {
  const platform::WindowHandle box = platform_.DialogItem(dialog, id);
  const platform::SecretAnsi ansi(platform::ToAnsi(text));
  // wParam 0: the client's undo cannot bring the text back.
  return SendToClient(ClientsOwn(box), client::kSetSel, 0, -1) &&
         SendToClient(ClientsOwn(box), client::kReplaceSel, 0, reinterpret_cast<std::intptr_t>(ansi.c_str()));
}

// The window when it belongs to the client's process, looked at just before each send to it; otherwise none, so
// that a window of another program placed in the dialog gets nothing, as a control the dialog does not have.
platform::WindowHandle clsLogin::ClientsOwn(platform::WindowHandle window) {
  return platform_.WindowProcess(window) == run_.client ? window : platform::WindowHandle::None;
}

bool clsLogin::Press(platform::WindowHandle dialog, int id, double pauseAfterFocus,
                     const std::function<void(std::uint32_t message)>& wentOut) {
  const platform::WindowHandle button = platform_.DialogItem(dialog, id);
  platform_.RequestFocus(button);
  if (pauseAfterFocus > 0.0) Pause(pauseAfterFocus);
  for (const std::uint32_t message : {client::kButtonDown, client::kButtonUp}) {
    const bool arrived = SendToClient(button, message, 0, 0).has_value();
    if ((arrived || run_.lastSend.sent) && wentOut) wentOut(message);
    if (!arrived) return false;
  }
  return true;
}

// Presses the dialog's give-up button; the attempt is over once the button-up went out, even unanswered: the
// client clicks when it takes it.
bool clsLogin::GiveUpAttempt() {
  return Press(run_.hConnectDlg, client::kGiveUp, pace::kBeforeGiveUpSeconds, [this](std::uint32_t message) {
    Move(message == client::kButtonDown ? AttemptEvent::GiveUpDown : AttemptEvent::GiveUpUp);
  });
}

// A standard message box has only button 1 and no 2; it is closed as a whole, so it is never decided twice.
void clsLogin::CloseErrorBox(platform::WindowHandle box) {
  if (platform_.DialogItem(box, client::kCloseError) != platform::WindowHandle::None) {
    Press(box, client::kCloseError);
  } else {
    SendToClient(box, client::kClose, 0, 0);
  }
}

// Reads the box's text; a text that is not there yet is read again, within a bound, while the box stays and
// takes the reads.
void clsLogin::ReadErrorBox() {
  const auto read = [this] {
    run_.strErrorText = ReadErrorText(run_.hErrorBox);
    return !run_.strErrorText.empty() || LastSendUnanswered() || run_.link == Link::Refused;
  };
  if (!read()) {
    WaitFor(pace::kErrorTextSeconds, [this, &read] {
      run_.hErrorBox = FindErrorBox();
      return run_.hErrorBox == platform::WindowHandle::None || read();
    });
  }
  if (!run_.strErrorText.empty()) run_.lngErrorKind = ClassifyClientError(run_.strErrorText);
}

// WM_GETTEXT into 250 NULs, as GetDlgItemTextA would do, but with the send's bound: at most 249 bytes arrive.
std::wstring clsLogin::ReadErrorText(platform::WindowHandle box) {
  std::array<char, client::kErrorTextBytes> buffer{};
  const std::optional<std::intptr_t> copied = SendToClient(platform_.DialogItem(box, client::kErrorText),
                                                           client::kGetText, buffer.size(),
                                                           reinterpret_cast<std::intptr_t>(buffer.data()));
  return copied ? ErrorTextFromBuffer(std::string_view(buffer.data(), buffer.size()), *copied) : std::wstring{};
}

// The client's answer; nothing when the message did not arrive. A refusal counts as the client's higher rights
// only when its process is known to have them (a window on its way out refuses too); once it has them, or once
// a send was abandoned on a stop, nothing more is sent.
std::optional<std::intptr_t> clsLogin::SendToClient(platform::WindowHandle window, std::uint32_t message,
                                                    std::uintptr_t wParam, std::intptr_t lParam) {
  if (run_.link != Link::Open && run_.link != Link::LastLook) {
    run_.lastSend = {};
    return std::nullopt;
  }
  // A stop is a stop: once it is asked, nothing more goes to the client but the last look's give-up press.
  if (blnStop && run_.link != Link::LastLook) {
    run_.lastSend = {};
    run_.link = Link::CutOff;
    return std::nullopt;
  }
  // The last look's give-up press is sent after the stop: the client gets a stop's grace for it from its send on.
  const double since = platform_.Now();
  const auto abandon = [this, since] {
    return blnStop && (run_.link != Link::LastLook || platform_.Now() - since >= platform::kStopGraceSeconds);
  };
  run_.lastSend = platform_.Send(window, message, wParam, lParam, abandon);
  switch (run_.lastSend.delivery) {
    case platform::Delivery::Delivered:
      return run_.lastSend.value;
    case platform::Delivery::AccessDenied:
      if (platform_.RunsWithHigherRights(run_.client)) {
        Ends(Outcome::Denied);
        run_.link = Link::Refused;
      } else {
        run_.lastSend.delivery = platform::Delivery::Lost;
      }
      break;
    case platform::Delivery::Abandoned:
      blnStop = true;
      run_.link = run_.lastSend.sent ? Link::TakenOnStop : Link::CutOff;
      break;
    case platform::Delivery::Lost:
    case platform::Delivery::NoWindow:
      break;
  }
  return std::nullopt;
}
