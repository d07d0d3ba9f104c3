#pragma once
// What the stand-in client does, read from its scenario file (format: see main.cpp).
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class StartMode { Dialog, SignedIn, Delayed, Busy };
enum class AnswerKind { Error, MsgBox, LateText, Success, Pending, Hang, Exit };

// The client's answer to one press of connect.
struct Answer {
  AnswerKind kind = AnswerKind::Pending;
  unsigned ms = 0;    // late-text: when the text appears; hang: how long the press handler blocks
  std::wstring text;  // error, msgbox, late-text
  unsigned slowMs = 0;  // the press handler blocks this long before it answers (a network connect inside it)
};

// The client's handler of one message to a control of its connect dialog blocks for a while, once.
struct Stall {
  std::string message;  // keydown, setsel or replacesel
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
  std::deque<Answer> presses;         // consumed one per press of connect
  std::vector<Stall> stalls;
  std::vector<std::string> rejected;  // lines that were not understood, as written
};

Scenario ParseScenario(std::string_view utf8);
const char* AnswerName(AnswerKind kind);

}  // namespace standin
