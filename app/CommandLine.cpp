#include "app/CommandLine.h"

#include <vector>

#include "app/MainWindowRules.h"
#include "platform/AsciiCase.h"
#include "settings/AppSettings.h"

namespace {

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
    last = static_cast<int>(kServers.size());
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

CommandLine ParseCommandLine(std::wstring_view arguments) {
  CommandLine parsed;
  for (const std::wstring& argument : SplitArguments(arguments)) {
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
  for (size_t i = 0; i < kServers.size(); ++i) {
    text += (i % 2 == 0 ? L"\r\n　" : L"、") + std::to_wstring(i + 1) + L" " + std::wstring(kServers[i]);
  }
  text += L"\r\n/account:番号　アカウントを選びます。\r\n　1～" + std::to_wstring(kAccountCount) +
          L"（アカウント一覧の番号）\r\n/connect　起動したらすぐに接続します。\r\n\r\n"
          L"英字の大文字・小文字は区別しません。\r\n「/」の代わりに「-」も使えます。\r\n"
          L"例: mirunoa.exe /account:2 /connect";
  return text;
}
