#pragma once
// What the stand-in client does, read from its scenario file (format: see main.cpp).
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class StartMode { Dialog, SignedIn, Delayed, Busy };
enum class AnswerKind { Error, MsgBox, LateText, Success, Pending, Hang, Exit, Close, Leave };

// The client's answer to one press of connect.
struct Answer {
  AnswerKind kind = AnswerKind::Pending;
  unsigned ms = 0;      // late-text: when the text appears; hang: how long the press handler blocks; leave: the
                        // time from hiding the dialog to destroying it
  std::wstring text;    // error, msgbox, late-text
  unsigned slowMs = 0;  // the press handler blocks this long before it answers (a network connect inside it)
};

// The client's handler of one message to a control of its connect dialog blocks for a while, once.
struct Stall {
  std::string message;  // keydown, setsel, replacesel or probe (WM_NULL, answered before the block)
  int id = 0;
  unsigned ms = 0;
  unsigned nth = 1;  // at the nth such message to that control
};

struct Scenario {
  StartMode start = StartMode::Dialog;
  unsigned startMs = 0;  // delayed, busy
  unsigned answerDelayMs = 100;
  unsigned server = 0;  // selection of the server list when the connect dialog opens
  std::vector<std::wstring> startErrors;
  std::optional<unsigned> minimizeMs, restoreMs;  // from the start
  std::optional<unsigned> trayMs;                 // from the start: the main window and its dialogs hidden
  std::optional<unsigned> rebuildMs;              // from the close of an error box to the new connect dialog
  unsigned lingerMs = 0;                          // the process stays this long after its windows have gone
  std::deque<Answer> presses;                     // consumed one per press of connect
  std::vector<Stall> stalls;
  std::vector<std::string> rejected;  // lines that were not understood, as written
};

Scenario ParseScenario(std::string_view utf8);
const char* AnswerName(AnswerKind kind);

}  // namespace standin
