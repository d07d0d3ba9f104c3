#pragma once
// The stand-in client itself: its main window, the connect dialog and error boxes it opens, and the answers
// to presses of connect as the scenario gives them.
#include <windows.h>

#include <list>
#include <map>
#include <memory>

#include "standin/dialogs.h"
#include "standin/log.h"
#include "standin/scenario.h"
#include "standin/window.h"

namespace standin {

class Client {
 public:
  Client(const Log& log, Scenario scenario);
  // Makes the windows the scenario starts with; false when the main window cannot be made.
  bool Start(int show);
  // The keyboard handling of the client's dialogs; true when it has taken the message.
  bool HandleDialogMessage(MSG& msg);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OpenConnectDialog();
  void RebuildConnectDialog();
  void OnSize(WPARAM kind);
  void HideToTray();
  void ShowOwnedWindows(int show);
  // Shows a window the client owns, hidden while the client is minimized or in the notification area.
  void ShowOwned(HWND window);
  void OnPress(int id);
  void Perform(const Answer& answer);
  void SignIn();
  ErrorBox& ShowErrorBox(const std::wstring& text);

  const Log& log_;
  Scenario scenario_;
  bool attemptPending_ = false;
  bool minimized_ = false;
  bool inTray_ = false;
  UINT_PTR nextTimer_;
  std::map<UINT_PTR, Answer> due_;  // answers waiting for their timer
  std::unique_ptr<ConnectDialog> connect_;
  std::list<std::unique_ptr<ErrorBox>> boxes_;
  UniqueWindow main_;  // last: destroying it takes the owned dialogs with it, before their objects go
};

}  // namespace standin
