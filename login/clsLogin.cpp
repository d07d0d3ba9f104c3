#include "login/clsLogin.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "login/ClientInterface.h"
#include "login/LoginPace.h"
#include "res/product.h"
#include "res/resource.h"

namespace {
constexpr std::wstring_view kAlreadyConnected =
    L"すでに接続しています\r\nログインし直すときは、東風荘の接続画面を開いてから「接続」を押してください。";
constexpr std::wstring_view kPathFailed =
    L"東風荘のパスの取得に失敗しました\r\n東風荘を起動してから「接続」を押すか、東風荘をインストールし直してください。";
constexpr std::wstring_view kStartFailed = L"東風荘の起動に失敗しました";
constexpr std::wstring_view kNoConnectDialog = L"東風荘の接続画面が見つかりませんでした";
constexpr std::wstring_view kClientGone = L"東風荘が終了しました\r\nもう一度「接続」を押してください。";
constexpr std::wstring_view kClientElevated =
    L"東風荘が管理者として実行されているため操作できません\r\n東風荘を、管理者としてではなく普通に起動し直してください"
    L"。";
constexpr std::wstring_view kNoAnswer =
    L"東風荘が応答しません\r\n東風荘の様子を確かめて、もう一度「接続」を押してください。";
constexpr std::wstring_view kClientSandboxed =
    L"東風荘が制限された権限で実行されているため操作できません\r\n東風荘を、制限のない普通の方法で起動し直してください"
    L"。";
constexpr std::wstring_view kClientUnknown =
    L"東風荘を確認できません\r\n東風荘を終了し、自分で起動し直してから「接続」を押してください。";
constexpr std::wstring_view kNoAnswerAfterPress =
    L"東風荘が応答しません。\r\n接続ボタンの操作は東風荘に届いている可能性があります。東風荘の画面をご確認ください。";
constexpr std::wstring_view kSignedInAfterStop = L"中断の前に東風荘が接続を始めていたため、接続されました。";

// Why a window under the client's name is not used; nothing when there is no such window.
std::optional<std::wstring_view> UnusableClient(platform::ProcessStanding unusable) {
  switch (unusable) {
    case platform::ProcessStanding::Sandboxed:
      return kClientSandboxed;
    case platform::ProcessStanding::Unknown:
      return kClientUnknown;
    case platform::ProcessStanding::User:
    case platform::ProcessStanding::Gone:
      break;
  }
  return std::nullopt;
}
}  // namespace

clsLogin::clsLogin(platform::LoginPlatform& platform) : platform_(platform) {}

bool clsLogin::InProcess() const { return inProcess_; }
void clsLogin::InProcess(bool vData) { inProcess_ = vData; }
void clsLogin::Interruption() { blnStop = true; }
void clsLogin::StopForClose() {
  blnStop = true;
  closing_ = true;
}
bool clsLogin::Timeout() const { return timeout_; }
void clsLogin::Timeout(bool vData) { timeout_ = vData; }
const std::wstring& clsLogin::Password() const { return password_.str(); }
void clsLogin::Password(const std::wstring& vData) { password_.Assign(vData); }
const std::wstring& clsLogin::UserID() const { return userID_; }
void clsLogin::UserID(const std::wstring& vData) { userID_ = vData; }
std::int32_t clsLogin::TimeoutSecond() const { return timeoutSecond_; }
void clsLogin::TimeoutSecond(std::int32_t vData) { timeoutSecond_ = vData; }
void clsLogin::SetOwner(LoginEvents* owner) { owner_ = owner; }

void clsLogin::Login() {
  // The owner may let go of the engine inside an event or a message box; the run finishes on this reference.
  const std::shared_ptr<clsLogin> keepAlive = weak_from_this().lock();
  InProcess(true);
  blnStop = false;
  closing_ = false;
  run_ = Run{};
  if (const std::optional<std::wstring_view> refusal = StartChecks()) {
    Refuse(*refusal);
  } else {
    for (;;) {
      run_.lngStartTime = std::llround(platform_.Now());
      Step step = Step::NextPass;
      while (step == Step::NextPass) step = Pass();
      if (step == Step::NewDialog) continue;
      if (step == Step::End || !Retry(step == Step::TimeLimitRetry)) break;
    }
    // A stop leaves no attempt of its own running behind the user's back, nor a message it gave up unexplained.
    if ((run_.link == Link::TakenOnStop || (blnStop && AttemptPending())) && !closing_) SettleAfterStop();
    End();
  }
  password_.Wipe();
  run_.held.reset();
}

// Finds the connect dialog, starting the client when there is none. The message of a refusal (empty when
// a stop ended the wait for the client); nothing when the run goes ahead.
std::optional<std::wstring_view> clsLogin::StartChecks() {
  // A send given up in a run before may still be with the client; nothing is sent behind it.
  if (!WaitFor(pace::kLinkIdleSeconds, [this] { return !platform_.LinkBusy(); })) {
    return blnStop ? std::wstring_view{} : kNoAnswer;
  }
  const ClientSearch dialogs = SearchClientWindows({}, client::kConnectTitle);
  std::optional<platform::TopWindow> dialog = dialogs.window;
  if (!dialog) {
    // What may be the user's own client, but cannot be used, keeps a second client from being started.
    if (const auto refusal = UnusableClient(dialogs.unusable)) return refusal;
    const ClientSearch mains = SearchClientWindows(client::kMainClass, {});
    if (mains.window) {
      // A main window without its dialog is a client signed in once it has run for a start-up's time; before, it
      // is on its way to its dialog (started beside this program, as at a Windows sign-in), which is waited for.
      const platform::ProcessId process = mains.window->process;
      const auto dialogOrSignedIn = [this, process] {
        if (FindClientWindow({}, client::kConnectTitle)) return true;
        const std::optional<double> age = platform_.ProcessAge(process);
        return !age || *age >= pace::kClientReadySeconds;
      };
      WaitFor(pace::kClientReadySeconds, dialogOrSignedIn);
      if (blnStop) return std::wstring_view{};
      if (!FindClientWindow({}, client::kConnectTitle)) return kAlreadyConnected;
    } else {
      if (const auto refusal = UnusableClient(mains.unusable)) return refusal;
      if (!FindClientPath()) return kPathFailed;
      if (!StartClient()) return kStartFailed;
    }
    dialog = WaitForConnectDialog();
    if (!dialog) return blnStop ? std::wstring_view{} : kNoConnectDialog;
  }
  // Once held, the id names that process; a dialog that no longer belongs to it was of a process that ended.
  run_.held = platform_.HoldProcess(dialog->process);
  if (!run_.held || platform_.WindowProcess(dialog->window) != dialog->process) return kClientGone;
  run_.hConnectDlg = dialog->window;
  run_.client = dialog->process;
  return std::nullopt;
}

clsLogin::Step clsLogin::Pass() {
  Pause(pace::kPassSeconds);
  if (run_.blnPressAgain) run_.hConnectDlg = FindConnectDialog();
  if (run_.hConnectDlg != platform::WindowHandle::None && run_.hConnectDlg != run_.hFilledDlg) {
    // The first dialog, or one the client has made anew: its boxes hold nothing of this run yet.
    run_.blnPressAgain = false;
    if (!FillRunDialog()) return Step::End;
  } else if (std::exchange(run_.blnPressAgain, false) && run_.hConnectDlg != platform::WindowHandle::None) {
    if (EndsOnLostSend(PressConnect(run_.hConnectDlg))) return Step::End;
  }
  if (run_.link != Link::Open) return Step::End;
  if (CheckErrorBox()) return Step::Retry;
  if (run_.ending || blnStop) return Step::End;

  run_.hConnectDlg = FindConnectDialog();
  if (run_.hConnectDlg == platform::WindowHandle::None) return DialogGone();
  // A dialog on its way out is not given up.
  if (Timeout() && DialogPresent(run_.hConnectDlg) && TimeLimitPassed()) return Step::TimeLimitRetry;
  return Step::NextPass;
}

// The dialog went away after a press of connect: the run ends (a sign-in, or a client that ended). Otherwise the
// client is making a new one, which a new attempt fills, or has ended.
clsLogin::Step clsLogin::DialogGone() {
  if (AttemptPending()) {
    if (RunClientHasMainWindow()) Move(AttemptEvent::DialogGone);
    return Step::End;
  }
  run_.hConnectDlg = WaitForRunDialog();
  return run_.hConnectDlg == platform::WindowHandle::None ? Step::End : Step::NewDialog;
}

// Fills the dialog and presses its connect; false when the run ends. A dialog still being made is waited for.
// A control that it lacks ends the run: typing on would press connect with a server or an account of before.
bool clsLogin::FillRunDialog() {
  if (!ConnectDialogReady(run_.hConnectDlg)) {
    run_.hConnectDlg = WaitForRunDialog();
    if (run_.hConnectDlg == platform::WindowHandle::None) return false;
  }
  run_.hFilledDlg = run_.hConnectDlg;
  Move(AttemptEvent::Filled);
  const bool filled = FillConnectDialog(run_.hConnectDlg);
  if (EndsOnLostSend(filled)) return false;
  if (!filled && run_.link == Link::Open && FindConnectDialog() == run_.hConnectDlg) {
    Ends(Outcome::NoDialog);
    return false;
  }
  return true;
}

// At most one error box per pass; true when its kind starts a retry. A read or a close that the box did not
// take leaves the attempt unknown, as any lost send does; the fatal message only ever shows a text that was read.
bool clsLogin::CheckErrorBox() {
  run_.hErrorBox = FindErrorBox();
  if (run_.hErrorBox == platform::WindowHandle::None) return false;
  Move(AttemptEvent::ErrorBox);
  Pause(pace::kBeforeErrorReadSeconds);
  ReadErrorBox();
  if (!LastSendUnanswered() && run_.link == Link::Open) CloseErrorBox(run_.hErrorBox);
  if (LastSendUnanswered()) Ends(Outcome::NoAnswer);
  if (run_.ending) return false;
  // A fatal text that was read is shown, stop or not: the client's own box may be closed already.
  if (ClientErrorOf(run_.lngErrorKind).action == ErrorAction::Retry) return !blnStop;
  if (!blnStop || !run_.strErrorText.empty()) Ends(Outcome::Fatal);
  return false;
}

// False when the client did not take the give-up press, or a stop cut it off: the run is then decided without
// pressing anything more. Only the dialog filled in this run holds an attempt to give up; a new one is filled
// by the next pass.
bool clsLogin::Retry(bool timeLimit) {
  if (timeLimit) Raise(&LoginEvents::LoginTimeout);
  Raise(&LoginEvents::LoginAgain);
  run_.hConnectDlg = FindConnectDialog();
  if (run_.hConnectDlg != platform::WindowHandle::None && run_.hConnectDlg == run_.hFilledDlg) {
    if (EndsOnLostSend(GiveUpAttempt())) return false;
  }
  run_.blnPressAgain = true;
  return run_.link == Link::Open;
}

// True when a message to the connect dialog reached a window that did not take it and the dialog stays: the
// attempt is then unknown and the run ends without pressing anything more. A dialog that goes away meanwhile was
// on its way out and is decided as gone by the pass.
bool clsLogin::EndsOnLostSend(bool arrived) {
  if (arrived || !LastSendUnanswered()) return false;
  const bool gone = WaitFor(pace::kLostSendSeconds,
                            [this] { return FindConnectDialog() == platform::WindowHandle::None; });
  if (gone) return false;
  if (!blnStop) Ends(Outcome::NoAnswer);
  return true;
}

// A stop left an attempt pending, or gave up a message that the client had taken: the run says that it waits for
// the latter until the link is idle (the client has answered it, or its bound has passed), then looks once more,
// and tells what happened after the stop as it happened. A pending attempt is given up, so that it does not go on
// behind the user's back; its dialog gone with the client's main window there, before or during that press, is a
// sign-in the client had begun before the stop, and is told; a client that does not take that press within its
// grace leaves the attempt unknown, and the user is told. Nothing pending: a gone dialog was closed or is made
// anew, and the run ends as a stop. A close does not wait.
void clsLogin::SettleAfterStop() {
  if (run_.link == Link::TakenOnStop) Raise(&LoginEvents::LoginWaiting);
  // False once a close or a quit request came: the run then ends at once.
  const auto wait = [this](double seconds) {
    if (!platform_.WaitProcessingEvents(seconds)) closing_ = true;
    return !closing_;
  };
  const double deadline = platform_.Now() + pace::kLinkIdleSeconds;
  while (platform_.LinkBusy() && platform_.Now() < deadline) {
    if (!wait(pace::kPollSeconds)) return;
  }
  // What the client does right after the message comes first: a dialog it is closing (hidden meanwhile, which the
  // system may take seconds over) is given the time a dialog on its way out gets.
  if (closing_ || !wait(pace::kPassSeconds)) return;
  for (;;) {
    run_.hConnectDlg = FindConnectDialog();
    if (run_.hConnectDlg == platform::WindowHandle::None || DialogPresent(run_.hConnectDlg)) break;
    if (!wait(pace::kPollSeconds)) return;
  }
  // Only a pending attempt signs in: a dialog gone without one was closed, or is being made anew.
  if (!AttemptPending()) return;
  run_.link = Link::LastLook;
  if (run_.hConnectDlg != platform::WindowHandle::None) {
    if (run_.hConnectDlg != run_.hFilledDlg || GiveUpAttempt()) return;
    if (LastSendUnanswered() || run_.link != Link::LastLook) {
      Ends(Outcome::NoAnswer);
      return;
    }
    // The press found no dialog: the client signed in meanwhile, or ended.
    if (FindConnectDialog() != platform::WindowHandle::None) return;
  }
  if (RunClientHasMainWindow()) Move(AttemptEvent::DialogGone);
}

// Every change of the attempt, by what went out to the client or what the client showed (the table in clsLogin.h).
void clsLogin::Move(AttemptEvent event) {
  Attempt& attempt = run_.attempt;
  switch (event) {
    case AttemptEvent::Filled:
      attempt = Attempt::Filled;
      break;
    case AttemptEvent::ConnectDown:
      attempt = Attempt::ButtonDown;
      run_.connectPressed = true;
      break;
    case AttemptEvent::ConnectUp:  // only ever after its button-down
      attempt = Attempt::Pending;
      break;
    case AttemptEvent::ErrorBox:
      attempt = Attempt::Answered;
      break;
    case AttemptEvent::GiveUpDown:
      if (AttemptPending()) attempt = Attempt::GivingUp;
      break;
    case AttemptEvent::GiveUpUp:
      attempt = Attempt::GivenUp;
      break;
    case AttemptEvent::DialogGone:
      if (AttemptPending()) attempt = Attempt::SignedIn;
      break;
  }
}

bool clsLogin::AttemptPending() const {
  return run_.attempt == Attempt::ButtonDown || run_.attempt == Attempt::Pending || run_.attempt == Attempt::GivingUp;
}

// The highest rank holds.
void clsLogin::Ends(Outcome outcome) { run_.ending = std::min(run_.ending.value_or(outcome), outcome); }

bool clsLogin::LastSendUnanswered() const { return run_.lastSend.delivery == platform::Delivery::Lost; }

// Whole seconds from the attempt's start against the clock's fraction; 64 bits hold any 32-bit limit.
bool clsLogin::TimeLimitPassed() {
  return platform_.Now() > static_cast<double>(run_.lngStartTime + std::int64_t{TimeoutSecond()});
}

// What the run learned comes first; then a sign-in (one the client went on with after a stop is told), a stop,
// and a client whose dialog went without a pending attempt and without its main window: it has ended.
clsLogin::Outcome clsLogin::Decide() {
  if (run_.ending) return *run_.ending;
  if (run_.attempt == Attempt::SignedIn) return blnStop ? Outcome::SignedInAfterStop : Outcome::Complete;
  return blnStop ? Outcome::Stopped : Outcome::ClientEnded;
}

void clsLogin::End() {
  const Outcome outcome = Decide();
  InProcess(false);
  switch (outcome) {
    case Outcome::Fatal:
      platform_.ShowMessage(std::wstring(ClientErrorOf(run_.lngErrorKind).message) + L"\r\n\r\n" + run_.strErrorText,
                            platform_.TextResource(IDS_FATAL_TITLE), platform::MessageIcon::Error,
                            platform::MessageScope::System);
      break;
    case Outcome::Denied:
      ShowError(kClientElevated);
      break;
    case Outcome::NoAnswer:
      ShowError(run_.connectPressed ? kNoAnswerAfterPress : kNoAnswer);
      break;
    case Outcome::NoDialog:
      ShowError(kNoConnectDialog);
      break;
    case Outcome::ClientEnded:
      ShowError(kClientGone);
      break;
    case Outcome::SignedInAfterStop:
      platform_.ShowMessage(kSignedInAfterStop, kApplicationTitle, platform::MessageIcon::Warning,
                            platform::MessageScope::Program);
      Raise(&LoginEvents::LoginComplete);
      return;
    case Outcome::Stopped:
      break;
    case Outcome::Complete:
      Raise(&LoginEvents::LoginComplete);
      return;
  }
  Raise(&LoginEvents::LoginAbort);
}

// A run that ends before anything was sent to the client.
void clsLogin::Refuse(std::wstring_view message) {
  if (!message.empty()) ShowError(message);
  InProcess(false);
  Raise(&LoginEvents::LoginAbort);
}

void clsLogin::Raise(void (LoginEvents::*event)()) {
  if (owner_) (owner_->*event)();
}

// Once a stop is asked the window tells the stop's own wait, or the close's; the run tells no more of its own.
void clsLogin::RaiseWait(LoginWait wait) {
  if (owner_ && !blnStop) owner_->LoginWaitsFor(wait);
}

void clsLogin::ShowError(std::wstring_view message) {
  platform_.ShowMessage(message, kApplicationTitle, platform::MessageIcon::Error, platform::MessageScope::Program);
}

// A quit request seen while waiting ends the run as a stop; the platform has passed it on to the program.
void clsLogin::Pause(double seconds) {
  if (!platform_.WaitProcessingEvents(seconds)) blnStop = true;
}

// Polls `done` while the program's events go on, until it holds (true), a stop is asked or the time is up.
bool clsLogin::WaitFor(double seconds, const std::function<bool()>& done) {
  const double deadline = platform_.Now() + seconds;
  for (;;) {
    if (blnStop) return false;
    if (done()) return true;
    if (platform_.Now() >= deadline) return false;
    Pause(pace::kPollSeconds);
  }
}
