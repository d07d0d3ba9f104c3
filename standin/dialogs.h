#pragma once
// The client's connect dialog and its error box, both real dialogs (#32770) made from in-memory templates.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin/log.h"
#include "standin/scenario.h"
#include "standin/window.h"

namespace standin {

constexpr int kServerList = 1026;
constexpr int kUserId = 100;
constexpr int kPassword = 101;
constexpr int kConnect = 1;
constexpr int kGiveUp = 2;
constexpr int kErrorText = 0xFFFF;
constexpr int kErrorClose = 2;

class ConnectDialog {
 public:
  // `onPress` gets kConnect or kGiveUp for each click of those buttons, inside the click's own handling.
  ConnectDialog(HWND owner, unsigned server, std::vector<Stall> stalls, const Log& log,
                std::function<void(int)> onPress);
  HWND Handle() const { return window_.Get(); }

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hwnd);
  void OnCommand(int id, int code);
  void StallAt(int id, UINT message);

  unsigned server_;
  std::vector<Stall> stalls_;
  std::vector<unsigned> seen_;  // messages of each stall's kind that its control has had
  const Log& log_;
  std::function<void(int)> onPress_;
  std::vector<std::unique_ptr<ControlTap>> taps_;
  UniqueWindow window_;  // last, so that the window goes before the taps
};

// A box titled "エラー" whose message is static 0xFFFF and whose button 2 closes it. The text may come later.
class ErrorBox {
 public:
  // `onClosed` runs once the box has been closed; it must not destroy the ErrorBox from inside that call.
  ErrorBox(HWND owner, const std::string& ansiText, const Log& log, std::function<void()> onClosed);
  HWND Handle() const { return window_.Get(); }
  // Sets the message text after `ms`, as a client that fills its box in late.
  void SetTextLater(unsigned ms, std::string ansiText);

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Close(const char* how);

  const Log& log_;
  std::string text_;
  std::function<void()> onClosed_;
  std::vector<std::unique_ptr<ControlTap>> taps_;
  UniqueWindow window_;
};

}  // namespace standin
