#pragma once
// The program's command-line switches, so that a shortcut (the Startup folder's, for one) can choose the server
// and the account and sign in without a click. Started without switches the program behaves as ever.
#include <optional>
#include <string>
#include <string_view>

// The switch that presses 接続 once the window is up, as the Startup folder's shortcut gives it.
inline constexpr std::wstring_view kConnectSwitch = L"/connect";

struct StartSwitches {
  bool connect = false;        // press 接続 once the window is up
  std::optional<int> server;   // 1 to 4, in the order of the server list
  std::optional<int> account;  // 1 to 5, the account's number
};

struct CommandLine {
  enum class Outcome { Start, Help, Rejected };
  Outcome outcome = Outcome::Start;
  StartSwitches switches;
  std::wstring rejected;  // the first argument not understood, as typed
};

// `arguments` is the command line after the program's name (what wWinMain receives). Arguments are split at
// blanks and tabs, double quotes group and are dropped; "/connect", "/server:N", "/account:N" and "/?", in any
// case, with "-" in place of "/". A switch given twice counts with its last value.
CommandLine ParseCommandLine(std::wstring_view arguments);

// The text of the program's message for a rejected argument, or for "/?" when `rejected` is empty: what is
// wrong, then the usage.
std::wstring CommandLineMessage(std::wstring_view rejected);
