#pragma once
// The sign-in engine: one call of Login is one run that finds or starts the client, fills in its connect
// dialog, presses connect, reads and closes its error boxes, retries or gives up, and ends with one event.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "login/ClientErrorKind.h"
#include "login/ClientPath.h"
#include "login/LoginWait.h"
#include "platform/client/LoginPlatform.h"
#include "platform/Secret.h"

class LoginEvents {  // the owner (frmMain) implements this
 public:
  virtual void LoginComplete() = 0;
  virtual void LoginTimeout() = 0;
  virtual void LoginAgain() = 0;
  virtual void LoginAbort() = 0;
  // A stop gave up a message that the client had taken: the run ends once the client has answered it (within
  // the send bound), and nothing new may start before.
  virtual void LoginWaiting() = 0;
  // The run begins to wait for `wait`; it waits for that until it tells the next or ends.
  virtual void LoginWaitsFor(LoginWait wait) = 0;

 protected:
  ~LoginEvents() = default;
};

class clsLogin : public std::enable_shared_from_this<clsLogin> {
 public:
  explicit clsLogin(platform::LoginPlatform& platform);

  bool blnStop = false;
  bool InProcess() const;
  void InProcess(bool vData);
  void Interruption();
  // A stop for the program's close: the run ends without waiting for the client's answer to a message given up.
  void StopForClose();
  // Keeps the engine alive (when it is shared-owned) until it returns, so an owner may let go inside an event.
  void Login();
  bool Timeout() const;
  void Timeout(bool vData);
  // The engine's copy of the password is wiped when a run ends.
  const std::wstring& Password() const;
  void Password(const std::wstring& vData);
  const std::wstring& UserID() const;
  void UserID(const std::wstring& vData);
  std::int32_t TimeoutSecond() const;
  void TimeoutSecond(std::int32_t vData);
  // nullptr detaches: from then on no event reaches the old owner.
  void SetOwner(LoginEvents* owner);

 private:
  // NewDialog: the client made its connect dialog anew; a new attempt fills it.
  enum class Step { NextPass, Retry, TimeLimitRetry, NewDialog, End };

  // The attempt in the dialog this run filled, as far as what went out to the client tells. Only Move changes it.
  //   state       meaning                                              moved by (Move's event)
  //   None        nothing of this run in a dialog yet                  -
  //   Filled      the dialog holds this run's server, ID and password  Filled: the fill begins
  //   ButtonDown  connect's button-down went out                       ConnectDown
  //   Pending     connect's button-up went out: the client may be      ConnectUp
  //               signing in, and has not answered
  //   Answered    the client showed an error box                       ErrorBox
  //   GivingUp    the give-up's button-down went out on a pending one  GiveUpDown
  //   GivenUp     the give-up's button-up went out: it is over         GiveUpUp
  //   SignedIn    a pending attempt's dialog went, the main window     DialogGone
  //               there
  // ButtonDown, Pending and GivingUp are pending: connect is not pressed into it, a stop gives it up or tells its
  // sign-in, and a gone dialog is a sign-in only then.
  enum class Attempt { None, Filled, ButtonDown, Pending, Answered, GivingUp, GivenUp, SignedIn };
  enum class AttemptEvent { Filled, ConnectDown, ConnectUp, ErrorBox, GiveUpDown, GiveUpUp, DialogGone };
  // How the run ends, in the order that decides when more than one is known (a fatal text first). End shows:
  //   Fatal              the client's fatal text under the kind's message ("「ミルノア」" title)
  //   Denied             東風荘が管理者として実行されているため操作できません
  //   NoAnswer           東風荘が応答しません, with "may have reached" once connect's button-down went out
  //   NoDialog           東風荘の接続画面が見つかりませんでした
  //   SignedInAfterStop  中断の前に東風荘が接続を始めていたため、接続されました。 (then LoginComplete)
  //   Stopped            nothing
  //   ClientEnded        東風荘が終了しました
  //   Complete           nothing (LoginComplete)
  // Every other end is LoginAbort.
  enum class Outcome { Fatal, Denied, NoAnswer, NoDialog, SignedInAfterStop, Stopped, ClientEnded, Complete };
  // Whether messages still go to the client. CutOff: a stop was seen, or gave up a send before it went out;
  // TakenOnStop: a stop gave up a send the client had taken (the run waits for it, then looks once more); LastLook:
  // only that look's give-up press goes; Refused: the client runs with higher rights.
  enum class Link { Open, CutOff, TakenOnStop, LastLook, Refused };

  // State of one run; starts afresh with each Login.
  struct Run {
    platform::WindowHandle hConnectDlg = platform::WindowHandle::None;
    platform::WindowHandle hErrorBox = platform::WindowHandle::None;
    platform::ProcessId client = 0;  // the client of this run: the process of the dialog found at its start
    std::unique_ptr<platform::HeldProcess> held;  // keeps `client` naming that process until the run ends
    // The dialog filled in this run: connect is pressed only on it, and a dialog the client makes anew is
    // filled first.
    platform::WindowHandle hFilledDlg = platform::WindowHandle::None;
    Attempt attempt = Attempt::None;
    bool connectPressed = false;  // a button-down of connect went out in this run: a lost send may have reached it
    // What the run learned that decides its end (Fatal to NoDialog); nothing: the attempt and the stop decide.
    std::optional<Outcome> ending;
    Link link = Link::Open;
    platform::SendResult lastSend;  // the last send's end; Lost also for a refusal without higher rights
    bool blnPressAgain = false;
    std::int64_t lngStartTime = 0;
    platform::WindowHandle hHiddenDlg = platform::WindowHandle::None;  // a dialog seen hidden while its owners show
    double hiddenSince = 0.0;                                          // when it was first seen so
    ClientErrorKind lngErrorKind = kindOther;
    std::wstring strErrorText;
  };

  void Move(AttemptEvent event);
  bool AttemptPending() const;
  void Ends(Outcome outcome);
  bool LastSendUnanswered() const;

  // Run (clsLogin.cpp)
  std::optional<std::wstring_view> StartChecks();
  Step Pass();
  Step DialogGone();
  bool FillRunDialog();
  bool CheckErrorBox();
  bool Retry(bool timeLimit);
  bool EndsOnLostSend(bool arrived);
  void SettleAfterStop();
  bool TimeLimitPassed();
  Outcome Decide();
  void End();
  void Refuse(std::wstring_view message);
  void Raise(void (LoginEvents::*event)());
  void RaiseWait(LoginWait wait);
  void ShowError(std::wstring_view message);
  void Pause(double seconds);
  bool WaitFor(double seconds, const std::function<bool()>& done);

  // The client's windows (ClientWindows.cpp)
  struct ClientSearch {
    std::optional<platform::TopWindow> window;  // the user's client's
    // Sandboxed or Unknown: a window under the client's name that is not used; User when there is none.
    platform::ProcessStanding unusable = platform::ProcessStanding::User;
  };
  ClientSearch SearchClientWindows(std::wstring_view className, std::wstring_view title);
  std::optional<platform::TopWindow> FindClientWindow(std::wstring_view className, std::wstring_view title);
  platform::WindowHandle FindRunWindow(std::wstring_view className, std::wstring_view title);
  platform::WindowHandle FindConnectDialog();
  platform::WindowHandle FindErrorBox();
  bool RunClientHasMainWindow();
  bool DialogPresent(platform::WindowHandle dialog);
  bool ConnectDialogReady(platform::WindowHandle dialog);
  std::optional<platform::TopWindow> WaitForConnectDialog();
  platform::WindowHandle WaitForRunDialog();
  bool FillConnectDialog(platform::WindowHandle hConnectDlg);
  bool PressConnect(platform::WindowHandle dialog);
  bool TypeInto(platform::WindowHandle dialog, int id, const std::wstring& text);
  platform::WindowHandle ClientsOwn(platform::WindowHandle window);
  // `wentOut` hears of each half of the press (button-down, button-up) that went out to the client.
  bool Press(platform::WindowHandle dialog, int id, double pauseAfterFocus = 0.0,
             const std::function<void(std::uint32_t message)>& wentOut = {});
  bool GiveUpAttempt();
  void CloseErrorBox(platform::WindowHandle box);
  void ReadErrorBox();
  std::wstring ReadErrorText(platform::WindowHandle box);
  std::optional<std::intptr_t> SendToClient(platform::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam);

  // Locating and starting the client (ClientLocation.cpp)
  bool FindClientPath();
  RegistryValue ReadRegistryValue(platform::RegistryRoot RootKey, std::wstring_view SubKey, std::wstring_view ValueName,
                                  const RegistryValue& DefaultValue);
  bool StartClient();

  platform::LoginPlatform& platform_;
  LoginEvents* owner_ = nullptr;
  bool inProcess_ = false;
  bool timeout_ = false;
  bool closing_ = false;  // the program closes: nothing waits for the client beyond a send's grace
  platform::SecretText password_;
  std::wstring userID_;
  std::int32_t timeoutSecond_ = 0;
  Run run_;
};

// The engine wired to the real Windows platform.
std::shared_ptr<clsLogin> NewLoginEngine();
