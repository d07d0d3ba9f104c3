#include "app/frmMain.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/forms/FormPlacement.h"
#include "app/MainWindowMessages.h"
#include "app/MainWindowRules.h"
#include "app/StartupTiming.h"
#include "dialogs/Dialogs.h"
#include "login/ClientInterface.h"
#include "platform/shell/StartupShortcut.h"
#include "platform/text/Text.h"
#include "platform/forms/MessageBox.h"
#include "platform/ThisProgram.h"
#include "res/product.h"
#include "res/resource.h"
#include "settings/AppSettings.h"
#include "settings/OldConfig.h"
#include "settings/SettingsStore.h"

namespace {
constexpr std::wstring_view kIdleCaption = L"接続";
// Each message says what happened, then what the user can do about it.
constexpr std::wstring_view kAlreadyRunning =
    L"既に起動しています\r\n通知領域のミルノアのアイコンをクリックしてください。";
constexpr std::wstring_view kNoAccount =
    L"ユーザーID・パスワードが設定されていません。\r\n「ﾕｰｻﾞｰ情報管理」で登録してください。";
constexpr std::wstring_view kStartupNotMade =
    L"スタートアップにショートカットを作成できませんでした。\r\n"
    L"スタートアップフォルダ（shell:startup）に書き込めるか確かめてください。";
constexpr std::wstring_view kStartupNotRemoved =
    L"スタートアップのショートカットを削除できませんでした。\r\n"
    L"スタートアップフォルダ（shell:startup）の「ミルノア.lnk」を削除してください。";

// The program's shortcut in the Startup folder, named as the program.
std::wstring StartupShortcutName() { return std::wstring(kApplicationTitle) + L".lnk"; }

// In front of every window, then no longer always on top: the window stays in front without staying topmost.
void BringToFront(HWND window) {
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}

HICON FormIcon(HWND form) { return reinterpret_cast<HICON>(SendMessageW(form, WM_GETICON, ICON_SMALL, 0)); }
}  // namespace

frmMain::frmMain(CommandLine commandLine) : commandLine_(std::move(commandLine)) {
  cmdStart.Click = [this] { cmdStart_Click(); };
  cmdOption.Click = [this] { cmdOption_Click(); };
  cmdExit.Click = [this] { cmdExit_Click(); };
  mnuAbout.Click = [this] { mnuAbout_Click(); };
  mnuVersion.Click = [this] { mnuVersion_Click(); };
  mnuQuit.Click = [this] { mnuQuit_Click(); };
  mnuConnect.Click = [this] { mnuConnect_Click(); };
  mnuConfig.Click = [this] { mnuConfig_Click(); };
  mnuStartup.Click = [this] { mnuStartup_Click(); };
}

frmMain::~frmMain() = default;

platform::FormLayout frmMain::Layout() {
  using namespace platform;
  return {
      .caption = kApplicationTitle,
      .width = 2835,
      .height = 3000,
      .options = kMinButton | kKeyPreview | kNoTaskbarButton | kProgramIcon,
      .controls =
          {
              {Frame1, L"接続ｵﾌﾟｼｮﾝ", {120, 120, 2535, 1935}},
              {cboHost, L"", {240, 360, 2055, 300}, 0, &Frame1},
              {cboUser, L"", {240, 840, 2055, 300}, 0, &Frame1},
              {cmdOption, L"ﾕｰｻﾞｰ情報管理", {240, 1320, 2055, 375}, 0, &Frame1},
              {lblCount, L"", {120, 2160, 120, 240}, kHidden | kBorder | kAutoSize},
              {lblStatus, L"", {1680, 2160, kStatusWidth, 255}, kHidden},
              {cmdStart, kIdleCaption, {120, 2520, 1215, 375}, kDefault},
              {cmdExit, L"ｷｬﾝｾﾙ", {1440, 2520, 1215, 375}},
          },
      .menuBar = {{&mnuAbout, L"ﾊﾞｰｼﾞｮﾝ情報"}},
      .popups = {{mnuTray,
                  {
                      {&mnuVersion, L"ﾊﾞｰｼﾞｮﾝ情報(&V)"},
                      {},
                      {&mnuQuit, L"終了(&X)"},
                      {},
                      {&mnuConnect, L"接続(&C)", L"Ctrl+C"},
                      {&mnuConfig, L"設定(&C)", L"Ctrl+O"},
                      {},
                      {&mnuStartup, L"Windows 起動時に接続(&W)"},
                  }}},
  };
}

// ---- start-up ----

void frmMain::Form_Load() {
  StartupStep("window and controls created");
  if (platform::PreviousInstance()) {
    platform::ShowMessage(kAlreadyRunning, kApplicationTitle, platform::MessageIcon::None);
    Abandon();
    return;
  }
  if (commandLine_.outcome != CommandLine::Outcome::Start) {
    // Before the settings are read: a mistyped shortcut converts, changes and saves nothing.
    platform::ShowMessage(CommandLineMessage(commandLine_.rejected), kApplicationTitle,
                          commandLine_.outcome == CommandLine::Outcome::Rejected ? platform::MessageIcon::Error
                                                                                 : platform::MessageIcon::None);
    Abandon();
    return;
  }
  for (const std::wstring_view server : client::kServers) cboHost.AddItem(server);
  // Converted settings that no file could take stay as converted for this run; an older file that could not be
  // read leaves the defaults.
  const Conversion conversion = MigrateOldConfig();
  if (conversion == Conversion::KeptInMemory) {
    TellSettingsNotSaved();
  } else if (conversion != Conversion::Unreadable) {
    TellPasswordsKeptOut(LoadConfig());
    TellSettingsFileInUtf8();
  }
  if (const std::wstring unread = UnreadSettingsFile(); !unread.empty()) {
    TellSettingsNotRead(unread);
  } else if (!toldSettings_ && !SettingsFolderTakesSaves()) {
    // Now, before the user types accounts that the close could not keep.
    TellSettingsNotSaved();
  }
  StartupStep("instance test, servers, settings read");
  CenterForm();
  AddTrayIcon();
  StartupStep("window placed, tray icon added");
  AppSettings.LastHost = RestoredListIndex(AppSettings.LastHost, cboHost.ListCount());
  cboHost.ListIndex(AppSettings.LastHost);
  FillAccountRows();
  AppSettings.LastUser = RestoredListIndex(AppSettings.LastUser, cboUser.ListCount());
  cboUser.ListIndex(AppSettings.LastUser);
  // Chosen in the lists as the user would choose them, so the close saves them as the user's choice.
  const StartSwitches& switches = commandLine_.switches;
  if (switches.server) cboHost.ListIndex(*switches.server - 1);
  if (switches.account) cboUser.ListIndex(*switches.account - 1);
  mLogin = NewLoginEngine();
  mLogin->SetOwner(this);
  StartupStep("lists filled, engine created");
  // Taken now that there are settings to save and an engine to ask.
  if (blnCloseAfterStartUp) {
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
  } else if (switches.connect) {
    PostMessageW(Handle(), kConnectAtStartMessage, 0, 0);
  }
}

void frmMain::CenterForm() {
  const platform::Position at = platform::CenterFormPosition(AppSettings.WindowX, AppSettings.WindowY, Width(),
                                                             Height(), Screen());
  Move(at.left, at.top);
}

void frmMain::FillAccountRows() {
  cboUser.Clear();
  for (int number = 1; number <= kAccountCount; ++number) {
    cboUser.AddItem(AccountRowText(number, AppSettings.AccountName[number]));
  }
}

// ---- commands ----

void frmMain::cmdStart_Click() { mnuConnect_Click(); }
void frmMain::cmdOption_Click() { mnuConfig_Click(); }
void frmMain::cmdExit_Click() { Unload(); }

void frmMain::mnuQuit_Click() { Unload(); }

void frmMain::mnuAbout_Click() { ShowAboutDialog(*this); }

void frmMain::mnuVersion_Click() { mnuAbout_Click(); }

// Connect, or abort the run in progress. The button's caption, not InProcess, tells them apart: from the engine's
// closing message until LoginAbort InProcess already reads False while the window still shows the run, and a
// press then only asks to stop; it never starts a second run inside the first.
void frmMain::mnuConnect_Click() {
  if (cmdStart.Caption() != kIdleCaption) {
    mLogin->Interruption();
    return;
  }
  const int account = cboUser.ListIndex() + 1;
  if (AppSettings.AccountPass[account].empty() || AppSettings.AccountID[account].empty()) {
    platform::ShowMessage(kNoAccount, platform::TextResource(IDS_FATAL_TITLE), platform::MessageIcon::Error);
    return;
  }
  cmdStart.Caption(L"中断");
  mnuConnect.Caption(L"中断(&A)");
  EnableRunSettings(false);
  ShowWaiting({});
  AppSettings.LastHost = cboHost.ListIndex();
  AttemptCount = 0;
  mLogin->Timeout(AppSettings.TimeOutFlag);
  mLogin->TimeoutSecond(AppSettings.TimeOutSec);
  const int chosen = cboUser.ListIndex() + 1;
  mLogin->UserID(AppSettings.AccountID[chosen]);
  mLogin->Password(AppSettings.AccountPass[chosen]);
  // Returns when the run is over; its closing event may already have closed the window.
  mLogin->Login();
}

// Also during a run (Ctrl+O, the pop-up entry): the modal dialog holds the engine's loop until it closes.
void frmMain::mnuConfig_Click() {
  const int chosen = cboUser.ListIndex();
  ShowUserDialog(*this);
  FillAccountRows();
  cboUser.ListIndex(chosen);
}

// Makes the shortcut that signs in at Windows sign-in with the saved server and account, or removes it, as the
// check mark shown asks. A shortcut of that name to another program shows unchecked and is replaced here.
void frmMain::mnuStartup_Click() {
  const bool checked = mnuStartup.Checked();
  const bool done = checked ? platform::RemoveStartupShortcut(StartupShortcutName())
                            : platform::MakeStartupShortcut(StartupShortcutName(), kConnectSwitch);
  if (!done) {
    platform::ShowMessage(checked ? kStartupNotRemoved : kStartupNotMade, kApplicationTitle,
                          platform::MessageIcon::Warning);
    return;
  }
  mnuStartup.Checked(!checked);
}

void frmMain::RefreshStartupEntry() {
  mnuStartup.Checked(platform::FindStartupShortcut(StartupShortcutName()) == platform::StartupShortcut::ThisProgram);
}

void frmMain::Form_KeyUp(int keyCode, int shift) {
  switch (
      KeyUpCommand(keyCode, shift & platform::kShiftMask, shift & platform::kCtrlMask, shift & platform::kAltMask)) {
    case KeyCommand::Connect:
      mnuConnect_Click();
      break;
    case KeyCommand::UserDialog:
      mnuConfig_Click();
      break;
    case KeyCommand::None:
      break;
  }
}

void frmMain::Form_Paint() {
  platform::KeepOnScreen(*this);
  RefreshTrayIcon();
}
void frmMain::Form_MouseUp(int, int, int, int) { platform::KeepOnScreen(*this); }

// ---- the engine's events ----

void frmMain::LoginAgain() {
  ++AttemptCount;
  lblCount.Caption(L"試行回数 " + std::to_wstring(AttemptCount));
  lblCount.Visible(true);
}

void frmMain::LoginTimeout() {}

void frmMain::LoginComplete() {
  ShowWaiting({});
  Unload();
}

void frmMain::LoginAbort() {
  ShowWaiting({});
  if (blnExitPending) {
    Unload();
    return;
  }
  lblCount.Visible(false);
  EnableRunSettings(true);
  cmdStart.Caption(kIdleCaption);
  mnuConnect.Caption(kIdleCaption);
  cmdStart.Enabled(true);
  mnuConnect.Enabled(true);
  // A stop that waited disabled 中断 and so handed the focus, and with it the default look, to ｷｬﾝｾﾙ: the next
  // Enter, meant to connect again, would close the program.
  cmdStart.SetFocus();
}

// The stop is asked already; until the client has answered, neither a second stop nor a new run has a meaning.
void frmMain::LoginWaiting() {
  ShowWaiting(kWaitingForClient);
  cmdStart.Enabled(false);
  mnuConnect.Enabled(false);
}

void frmMain::LoginWaitsFor(LoginWait wait) { ShowWaiting(WaitingFor(wait)); }

// The status line and the icon's tip say what the run waits for; an empty text hides the line and leaves the
// program's name alone in the tip.
void frmMain::ShowWaiting(const StatusText& waiting) {
  // A hidden line keeps its text: the control draws itself at each new one.
  if (!waiting.status.empty()) lblStatus.Caption(waiting.status);
  lblStatus.Visible(!waiting.status.empty());
  // The shell takes some milliseconds over a tip (Wine 4 ms), which inside a pass would hold up the engine.
  const bool posted = !trayTip_.empty();
  trayTip_ = TrayTip(kApplicationTitle, waiting);
  if (!posted) PostMessageW(Handle(), kTrayTipMessage, 0, 0);
}

// The controls that choose what a run uses (server, account, the user dialog) are off while it goes on.
void frmMain::EnableRunSettings(bool enabled) {
  for (platform::Control* control : std::initializer_list<platform::Control*>{&cboHost, &cboUser, &cmdOption}) {
    control->Enabled(enabled);
  }
}

// ---- exit ----

void frmMain::Form_QueryUnload(bool& cancel) {
  // Before the engine exists the start-up is still running (the older-settings notice is open): nothing is
  // loaded yet that could be saved.
  if (!mLogin) {
    blnCloseAfterStartUp = true;
    cancel = true;
    return;
  }
  // Told at start already, the user hears it again when this run has changed what the close cannot keep.
  const bool changedSinceTold = toldSettings_ && !SameSavedValues(*toldSettings_, AppSettings);
  if (!blnSessionEnded && !SaveSettings()) {
    if (changedSinceTold) {
      Tell(toldMessage_);
    } else {
      TellSettingsNotSaved();
    }
  }
  TrayIconData->Remove();
}

bool frmMain::SaveSettings() {
  AppSettings.LastHost = cboHost.ListIndex();
  AppSettings.LastUser = cboUser.ListIndex();
  AppSettings.WindowX = Left();
  AppSettings.WindowY = Top();
  return SaveConfig();
}

void frmMain::TellSettingsNotSaved() { TellOnce(SettingsNotSavedMessage(SettingsFolder())); }

void frmMain::TellSettingsNotRead(std::wstring_view file) {
  TellOnce(SettingsNotReadMessage(SettingsFolder(), file, UnreadSettingsFileLimitMegabytes()));
}

void frmMain::TellOnce(const std::wstring& message) {
  if (!toldSettings_) Tell(message);
}

void frmMain::Tell(const std::wstring& message) {
  toldMessage_ = message;
  toldSettings_ = AppSettings;
  platform::ShowMessage(message, kApplicationTitle, platform::MessageIcon::Warning, platform::MessageScope::Program,
                        kUnsavedNoticeMs);
}

// A close during a run waits for the engine: it is asked to stop, and its LoginAbort closes the window again.
void frmMain::Form_Unload(bool& cancel) {
  if (!mLogin->InProcess()) {
    mLogin->SetOwner(nullptr);
    mLogin.reset();
    return;
  }
  mLogin->StopForClose();
  blnExitPending = true;
  cancel = true;
  ShowWaiting(kWaitingForRunEnd);
  EnableRunSettings(false);
  cmdStart.Enabled(false);
  cmdExit.Enabled(false);
  for (platform::MenuItem* item : {&mnuAbout, &mnuConfig, &mnuConnect, &mnuQuit, &mnuVersion, &mnuStartup}) {
    item->Enabled(false);
  }
}

// Sign-out or shutdown: Windows may end the process as soon as this returns, so the settings are saved now; the
// close request (icon removal, a run asked to stop) follows at once, after the answer, which nothing holds up
// (removing the icon inside it took Wine 2 s). An open modal window goes as by its close box, whose edits are
// not kept, and the settings are not saved a second time while Windows may end the process mid-way. A save that
// fails now is told to nobody: no box may hold up the end of the session.
void frmMain::Form_EndSession() {
  if (!mLogin) return;
  SaveSettings();
  blnSessionEnded = true;
  if (const HWND modal = ModalWindow(); modal && modal != Handle()) PostMessageW(modal, WM_CLOSE, 0, 0);
  PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

platform::NativeWindow frmMain::ModalWindow() const {
  if (!Handle() || IsWindowEnabled(Handle())) return nullptr;
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    if (window != Handle() && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
        IsWindowVisible(window) && IsWindowEnabled(window)) {
      return window;
    }
  }
  return Handle();
}

// ---- the notification-area icon ----

// An add the shell refuses (at Windows sign-in the notification area may come up after the program) is made
// again when the shell announces itself; the start-up and a /connect run do not wait for it.
void frmMain::AddTrayIcon() {
  TrayIconData.emplace(Handle(), kTrayIconId, kTrayIconMessage, kApplicationTitle);
  TrayIconData->Add(FormIcon(Handle()));
}

std::optional<std::intptr_t> frmMain::Form_Message(unsigned message, std::uintptr_t, std::intptr_t lParam) {
  if (message == kConnectAtStartMessage) {
    // Painted first: starting the client can keep the engine from the window's events for seconds.
    UpdateWindow(Handle());
    mnuConnect_Click();
    return 0;
  }
  if (message == kTrayTipMessage) {
    if (TrayIconData) TrayIconData->Tip(trayTip_);
    trayTip_.clear();
    return 0;
  }
  if (message == kTrayIconMessage) {
    TrayIcon_Callback(LOWORD(lParam));
    return 0;
  }
  // A registration that failed gives 0, which is WM_NULL, not the shell's announcement.
  if (const unsigned taskbarCreated = platform::TrayIcon::TaskbarCreatedMessage();
      taskbarCreated != 0 && message == taskbarCreated) {
    // A restarted shell has lost the icon; without it a minimized window with no taskbar button is out of reach.
    if (TrayIconData) TrayIconData->TaskbarCreated(FormIcon(Handle()));
    return 0;
  }
  return std::nullopt;
}

// The form makes its icons afresh when the DPI changes, and repaints: the notification area then shows the new one.
void frmMain::RefreshTrayIcon() {
  if (TrayIconData) TrayIconData->Modify(FormIcon(Handle()));
}

void frmMain::TrayIcon_Callback(unsigned mouseMessage) {
  const TrayAction action = TrayIconAction(mouseMessage);
  // While a modal window is open, either click brings it to the front, over the main window, and nothing else.
  if (const HWND modal = ModalWindow(); modal && action != TrayAction::None) {
    Restore();
    BringToFront(Handle());
    if (modal != Handle()) {
      BringToFront(modal);
      SetForegroundWindow(modal);
    }
    return;
  }
  switch (action) {
    case TrayAction::BringToFront:
      Restore();
      BringToFront(Handle());
      break;
    case TrayAction::ShowMenu:
      RefreshStartupEntry();
      ShowPopup(mnuTray);
      break;
    case TrayAction::None:
      break;
  }
}
