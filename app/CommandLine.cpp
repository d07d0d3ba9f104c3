#include "app/CommandLine.h"

#include <vector>

#include "login/ClientInterface.h"
#include "platform/text/AsciiCase.h"
#include "platform/files/Path.h"
#include "settings/AppSettings.h"

namespace {

constexpr bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// One spelling of a path for comparing: ASCII letters in lower case, "\\" for "/".
std::wstring Folded(std::wstring_view path) {
  std::wstring folded;
  for (const wchar_t c : path) folded += platform::IsPathSeparator(c) ? L'\\' : ascii_case::Fold(c);
  return folded;
}

std::wstring_view FileName(std::wstring_view path) { return path.substr(path.find_last_of(L"\\/") + 1); }

// Whether the typed `name` and the executable's `program` are the same, with ".exe" understood after `name`.
// The lengths first: a long command line has many places where the path may end.
bool SameProgram(std::wstring_view name, std::wstring_view program) {
  constexpr std::wstring_view kExe = L".exe";
  if (name.size() != program.size() && name.size() + kExe.size() != program.size()) return false;
  const std::wstring folded = Folded(name), wanted = Folded(program);
  return folded == wanted || folded + std::wstring(kExe) == wanted;
}

// Backslashes are kept as they are: unlike a path, no switch holds one, so Windows' rules for them change nothing.
std::vector<std::wstring> SplitArguments(std::wstring_view line) {
  std::vector<std::wstring> arguments;
  std::wstring current;
  bool inArgument = false, quoted = false;
  for (const wchar_t c : line) {
    if (!quoted && (c == L' ' || c == L'\t')) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
      continue;
    }
    inArgument = true;
    if (c == L'"') {
      quoted = !quoted;
    } else {
      current += c;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

// A number of 1 to `last` in plain decimal digits; nothing otherwise.
std::optional<int> NumberUpTo(std::wstring_view text, int last) {
  if (text.empty()) return std::nullopt;
  int number = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    number = number * 10 + (c - L'0');
    if (number > last) return std::nullopt;
  }
  if (number < 1) return std::nullopt;
  return number;
}

// Applies one argument to `parsed`; false when it is not one of the switches.
bool TakeSwitch(std::wstring_view argument, CommandLine& parsed) {
  if (argument.size() < 2 || (argument[0] != L'/' && argument[0] != L'-')) return false;
  const std::wstring_view body = argument.substr(1);
  const size_t colon = body.find(L':');
  const std::wstring_view name = body.substr(0, colon);
  if (colon == std::wstring_view::npos) {
    if (name == L"?") {
      parsed.outcome = CommandLine::Outcome::Help;
      return true;
    }
    if (!ascii_case::Equal(name, kConnectSwitch.substr(1))) return false;
    parsed.switches.connect = true;
    return true;
  }
  const std::wstring_view value = body.substr(colon + 1);
  std::optional<int>* target = nullptr;
  int last = 0;
  if (ascii_case::Equal(name, L"server")) {
    target = &parsed.switches.server;
    last = static_cast<int>(client::kServers.size());
  } else if (ascii_case::Equal(name, L"account")) {
    target = &parsed.switches.account;
    last = kAccountCount;
  } else {
    return false;
  }
  const std::optional<int> number = NumberUpTo(value, last);
  if (!number) return false;
  *target = number;
  return true;
}

}  // namespace

std::wstring_view ArgumentsAfterProgram(std::wstring_view line, std::wstring_view programPath) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.starts_with(L'"')) {
    const size_t closing = line.find(L'"', 1);
    return closing == std::wstring_view::npos ? std::wstring_view{} : line.substr(closing + 1);
  }
  // The places where the unquoted path may end: before each run of blanks (the line starts with none), and at
  // the end of the line.
  std::vector<size_t> ends;
  for (size_t at = 0; at < line.size(); ++at) {
    if (IsBlank(line[at]) && !IsBlank(line[at - 1])) ends.push_back(at);
  }
  ends.push_back(line.size());
  for (const bool wholePath : {true, false}) {
    for (const size_t end : ends) {
      const std::wstring_view typed = line.substr(0, end);
      if (wholePath ? SameProgram(typed, programPath) : SameProgram(FileName(typed), FileName(programPath))) {
        return line.substr(end);
      }
    }
  }
  return line.substr(ends.front());
}

CommandLine ParseCommandLine(std::wstring_view arguments) {
  CommandLine parsed;
  for (const std::wstring& argument : SplitArguments(arguments)) {
    if (argument.empty()) continue;
    if (!TakeSwitch(argument, parsed)) {
      parsed.outcome = CommandLine::Outcome::Rejected;
      parsed.rejected = argument;
      return parsed;
    }
    if (parsed.outcome == CommandLine::Outcome::Help) return parsed;
  }
  return parsed;
}

std::wstring CommandLineMessage(std::wstring_view rejected) {
  // A pasted paragraph would push the usage off the screen.
  constexpr size_t kShownLength = 40;
  std::wstring text;
  if (!rejected.empty()) {
    text = L"「" + std::wstring(rejected.substr(0, kShownLength)) + (rejected.size() > kShownLength ? L"…" : L"") +
           L"」は指定できません。\r\n\r\n";
  }
  // Short lines: a message box is narrow and breaks long ones anywhere.
  text += L"使い方: mirunoa.exe [スイッチ]\r\n\r\n/server:番号　サーバを選びます。";
  for (size_t i = 0; i < client::kServers.size(); ++i) {
    text += (i % 2 == 0 ? L"\r\n　" : L"、") + std::to_wstring(i + 1) + L" " + std::wstring(client::kServers[i]);
  }
  text += L"\r\n/account:番号　アカウントを選びます。\r\n　1～" + std::to_wstring(kAccountCount) +
          L"（アカウント一覧の番号）\r\n/connect　起動したらすぐに接続します。\r\n\r\n"
          L"英字の大文字・小文字は区別しません。\r\n「/」の代わりに「-」も使えます。\r\n"
          L"例: mirunoa.exe /account:2 /connect";
  return text;
}
