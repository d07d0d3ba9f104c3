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
  std::optional<int> server;   // from 1, in the order of the server list
  std::optional<int> account;  // 1 to 5, the account's number
};

struct CommandLine {
  enum class Outcome { Start, Help, Rejected };
  Outcome outcome = Outcome::Start;
  StartSwitches switches;
  std::wstring rejected;  // the first argument not understood, as typed
};

// The part of the process's whole command line `line` that follows the program's own path. A quoted path runs to
// its closing quote. An unquoted one may hold blanks (CreateProcess starts "C:\My Tools\mirunoa.exe /connect"),
// so it runs to the blank after the shortest run of words that names `programPath`, the executable's full path:
// that path itself, else a path with its file name; those compare ignoring ASCII case and the kind of slash, with
// ".exe" understood when it is left out. When no run of words names it, the path ends at the first blank.
std::wstring_view ArgumentsAfterProgram(std::wstring_view line, std::wstring_view programPath);

// `arguments` is the command line after the program's path. Arguments are split at blanks and tabs, double
// quotes group and are dropped; "/connect", "/server:N", "/account:N" and "/?", in any case, with "-" in place of
// "/". A switch given twice counts with its last value. An empty argument ("", as a launcher passes an unset
// variable) asks for nothing and is passed over.
CommandLine ParseCommandLine(std::wstring_view arguments);

// The text of the program's message for a rejected argument, or for "/?" when `rejected` is empty: what is
// wrong, then the usage.
std::wstring CommandLineMessage(std::wstring_view rejected);
