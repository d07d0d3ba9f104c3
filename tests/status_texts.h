#pragma once
// Every text of the main window's status line, with its tip: what a run waits for, the stop's wait and the
// close's (host and Windows tests).
#include <vector>

#include "app/MainWindowRules.h"

inline std::vector<StatusText> StatusTexts() {
  return {WaitingFor(LoginWait::ClientStart), WaitingFor(LoginWait::ConnectDialog), WaitingFor(LoginWait::Answer),
          kWaitingForClient, kWaitingForRunEnd};
}
