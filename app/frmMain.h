#pragma once
// The main window: server and account choice, connect/abort, the attempt count, the start-up and the exit
// that waits for a running sign-in, the notification-area icon.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/MainWindowRules.h"
#include "login/clsLogin.h"
#include "platform/forms/Forms.h"
#include "platform/shell/TrayIcon_win32.h"
#include "settings/AppSettings.h"

class frmMain final : public platform::Form, private LoginEvents {
 public:
  explicit frmMain(CommandLine commandLine);
  ~frmMain() override;
  // Places the window at its saved position, or centred when none is saved (start-up, before the first paint).
  void CenterForm();

 private:
  platform::FormLayout Layout() override;
  void Form_Load() override;
  void Form_Paint() override;
  void Form_QueryUnload(bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void Form_KeyUp(int keyCode, int shift) override;
  void Form_MouseUp(int button, int shift, int x, int y) override;
  std::optional<std::intptr_t> Form_Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void Form_EndSession() override;

  void cmdStart_Click();
  void cmdOption_Click();
  void cmdExit_Click();
  void mnuAbout_Click();
  void mnuVersion_Click();
  void mnuQuit_Click();
  void mnuConnect_Click();
  void mnuConfig_Click();
  void mnuStartup_Click();

  void LoginComplete() override;
  void LoginTimeout() override;
  void LoginAgain() override;
  void LoginAbort() override;
  void LoginWaiting() override;
  void LoginWaitsFor(LoginWait wait) override;

  void ShowWaiting(const StatusText& waiting);
  void AddTrayIcon();
  void RefreshTrayIcon();
  void TrayIcon_Callback(unsigned mouseMessage);
  // The Startup-folder entry's check mark from what the folder holds now (looked at as the pop-up menu opens).
  void RefreshStartupEntry();
  void FillAccountRows();
  void EnableRunSettings(bool enabled);
  // The close's saving: the chosen server and account and the window's place into AppSettings, then the file.
  // False when the file does not hold them.
  bool SaveSettings();
  // Tells the user that the settings of this run cannot be kept in the program's folder, or that the settings file
  // `file` could not be read and so this run keeps out of it: once (the first that comes), and again at the close
  // when the run has changed the settings since (Tell).
  void TellSettingsNotSaved();
  void TellSettingsNotRead(std::wstring_view file);
  void TellOnce(const std::wstring& message);
  void Tell(const std::wstring& message);
  // The program's modal window in front of the main window (a dialog or a message box, which disable the main
  // window), the main window itself when none of them can be found; null when no modal window is open.
  platform::NativeWindow ModalWindow() const;

  platform::Frame Frame1;
  platform::ComboBox cboHost;
  platform::ComboBox cboUser;
  platform::Button cmdOption;
  platform::Label lblCount;
  platform::Label lblStatus;
  platform::Button cmdStart;
  platform::Button cmdExit;
  platform::MenuItem mnuAbout;
  platform::PopupMenu mnuTray;
  platform::MenuItem mnuVersion;
  platform::MenuItem mnuQuit;
  platform::MenuItem mnuConnect;
  platform::MenuItem mnuConfig;
  platform::MenuItem mnuStartup;

  const CommandLine commandLine_;
  std::shared_ptr<clsLogin> mLogin;
  std::int32_t AttemptCount = 0;
  bool blnExitPending = false;
  std::optional<platform::TrayIcon> TrayIconData;  // from AddTrayIcon on
  bool blnCloseAfterStartUp = false;               // a close request came while the start-up was still running
  bool blnSessionEnded = false;  // saved for the end of the session: no second save while Windows ends us
  std::wstring trayTip_;         // the icon's next tip, while its message is on its way
  // The user knows that this run's settings cannot be saved: what was said, and the settings at that moment.
  std::wstring toldMessage_;
  std::optional<AppSettingsRecord> toldSettings_;
};
