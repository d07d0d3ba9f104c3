#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "login/ClientInterface.h"
#include "settings/AppSettings.h"

namespace {

using Outcome = CommandLine::Outcome;

TEST(CommandLine, ArgumentsFollowTheProgramsOwnPathQuotedOrNot) {
  struct {
    const wchar_t* line;
    const wchar_t* arguments;
    std::wstring program = L"C:\\My Tools\\mirunoa.exe";
  } const cases[] = {
      {L"\"C:\\My Tools\\mirunoa.exe\" /connect", L" /connect"},
      {L"\"C:\\My Tools\\mirunoa.exe\"/connect", L"/connect"},
      {L"\"\" /connect", L" /connect"},  // an empty program name in quotes
      {L"\"C:\\My Tools\\mirunoa.exe", L""},
      {L"  \"C:\\My Tools\\mirunoa.exe\" /connect", L" /connect"},
      {L" \"C:\\My Tools\\mirunoa.exe\" /connect", L" /connect"},
      // Unquoted, as a hand-made Run entry, a launcher or a script may start it.
      {L"C:\\My Tools\\mirunoa.exe /connect /server:2", L" /connect /server:2"},
      {L"C:\\My Tools\\mirunoa.exe\t/connect", L"\t/connect"},
      {L" C:\\My Tools\\mirunoa.exe /connect", L" /connect"},
      {L"C:\\My Tools\\mirunoa.exe", L""},
      {L"c:/my tools/MIRUNOA.EXE /connect", L" /connect"},
      {L"C:\\My Tools\\mirunoa /connect", L" /connect"},
      {L"C:\\My  Tools\\mirunoa.exe /connect", L" /connect", L"C:\\My  Tools\\mirunoa.exe"},
      // Another spelling of the folder (relative, short): the words up to the program's file name.
      {L"My Tools\\mirunoa.exe /connect", L" /connect"},
      {L"..\\My Tools\\Mirunoa /connect", L" /connect"},
      {L"mirunoa /connect", L" /connect"},
      // The whole path first: a folder whose name holds the program's file name is no end.
      {L"C:\\x\\mirunoa.exe y\\mirunoa.exe /connect", L" /connect", L"C:\\x\\mirunoa.exe y\\mirunoa.exe"},
      {L"C:\\x\\mirunoa.exe y\\mirunoa.exe /connect", L" y\\mirunoa.exe /connect", L"C:\\x\\mirunoa.exe"},
      // Nothing names the program: the first blank ends it, as the runtime would have it.
      {L"C:\\PROGRA~1\\MIRUNO~1.EXE /connect", L" /connect"},
      {L"C:\\My Tools\\renamed.exe /connect", L" Tools\\renamed.exe /connect"},
      {L"m /connect", L" /connect"},
      {L"C:\\My Tools\\mirunoa.ex /connect", L" Tools\\mirunoa.ex /connect"},
      {L"C:\\My Tools\\mirunoa.exe /connect", L" Tools\\mirunoa.exe /connect", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArgumentsAfterProgram(c.line, c.program), c.arguments) << testing::PrintToString(std::wstring(c.line));
  }
}

TEST(CommandLine, SwitchesInAnyCaseWithSlashOrDash) {
  struct {
    const wchar_t* line;
    bool connect;
    int server, account;  // 0: not given
  } const cases[] = {
      {L"", false, 0, 0},
      {L"   \t ", false, 0, 0},
      {L"/connect", true, 0, 0},
      {L"-CONNECT", true, 0, 0},
      {L"/Connect", true, 0, 0},
      {L"/server:1", false, 1, 0},
      {L"-SERVER:2", false, 2, 0},
      {L"/account:4", false, 0, 4},
      {L"/Account:1", false, 0, 1},
      {L"/account:2 /server:3 /connect", true, 3, 2},
      {L"  /connect\t-server:2  ", true, 2, 0},
      {L"/server:02", false, 2, 0},
      {L"\"/connect\" \"/account:3\"", true, 0, 3},
      {L"/ser\"ver:3\"", false, 3, 0},
      // An empty argument asks for nothing.
      {L"\"\"", false, 0, 0},
      {L"\"\" /connect \"\" \"\"", true, 0, 0},
      {L"\"\"/server:2", false, 2, 0},
      // A switch given twice counts with its last value.
      {L"/server:1 /server:3 /connect /connect", true, 3, 0},
  };
  for (const auto& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.line);
    ASSERT_EQ(parsed.outcome, Outcome::Start) << testing::PrintToString(std::wstring(c.line));
    EXPECT_EQ(parsed.switches.connect, c.connect) << testing::PrintToString(std::wstring(c.line));
    EXPECT_EQ(parsed.switches.server.value_or(0), c.server) << testing::PrintToString(std::wstring(c.line));
    EXPECT_EQ(parsed.switches.account.value_or(0), c.account) << testing::PrintToString(std::wstring(c.line));
  }
}

TEST(CommandLine, AnythingElseIsRejectedAndNamedAsTyped) {
  struct {
    const wchar_t* line;
    const wchar_t* rejected;
  } const cases[] = {
      {L"/bogus", L"/bogus"},
      {L"connect", L"connect"},
      {L"/", L"/"},
      {L"-", L"-"},
      {L"\\connect", L"\\connect"},
      {L"／connect", L"／connect"},              // a full-width slash
      {L"/ｃｏｎｎｅｃｔ", L"/ｃｏｎｎｅｃｔ"},  // full-width letters
      {L"/connect:1", L"/connect:1"},
      {L"/connectnow", L"/connectnow"},
      {L"/server", L"/server"},
      {L"/server:", L"/server:"},
      {L"/server:0", L"/server:0"},
      {L"/server=2", L"/server=2"},
      {L"/server:-1", L"/server:-1"},
      {L"/server:+2", L"/server:+2"},
      {L"/server:2x", L"/server:2x"},
      {L"/account:1+", L"/account:1+"},  // '+' - '0' is -5: taken as a digit it would make 1 into 5
      {L"/server:２", L"/server:２"},    // a full-width digit
      {L"/server:4294967297", L"/server:4294967297"},
      {L"/account:0", L"/account:0"},
      {L"/account:9", L"/account:9"},
      {L"/account:99999999999999999999", L"/account:99999999999999999999"},
      {L"/server: 2", L"/server:"},
      // The first argument not understood is the one named, whatever follows.
      {L"/connect /account:9 /bogus", L"/account:9"},
      {L"/bogus /?", L"/bogus"},
      {L"\"/server:3 /connect\"", L"/server:3 /connect"},
  };
  for (const auto& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(parsed.outcome, Outcome::Rejected) << testing::PrintToString(std::wstring(c.line));
    EXPECT_EQ(parsed.rejected, c.rejected) << testing::PrintToString(std::wstring(c.line));
  }
}

// A number names an entry of its list: the last one is taken, the one after it is not.
TEST(CommandLine, NumbersRunFromOneToTheEndOfTheirList) {
  for (const auto& [name, count] : {std::pair{std::wstring(L"/server:"), client::kServers.size()},
                                    std::pair{std::wstring(L"/account:"), size_t{kAccountCount}}}) {
    const CommandLine last = ParseCommandLine(name + std::to_wstring(count));
    ASSERT_EQ(last.outcome, Outcome::Start) << testing::PrintToString(name);
    EXPECT_EQ(last.switches.server.value_or(0) + last.switches.account.value_or(0), static_cast<int>(count));
    const std::wstring beyond = name + std::to_wstring(count + 1);
    EXPECT_EQ(ParseCommandLine(beyond).outcome, Outcome::Rejected) << testing::PrintToString(beyond);
  }
}

TEST(CommandLine, QuestionMarkAsksForTheUsage) {
  for (const wchar_t* line : {L"/?", L"-?", L"/connect /?", L"/? /bogus"}) {
    const CommandLine parsed = ParseCommandLine(line);
    EXPECT_EQ(parsed.outcome, Outcome::Help) << testing::PrintToString(std::wstring(line));
    EXPECT_TRUE(parsed.rejected.empty());
  }
}

TEST(CommandLine, MessageNamesTheRejectedArgumentShortenedThenTheUsage) {
  const std::wstring help = CommandLineMessage(L"");
  EXPECT_TRUE(help.starts_with(L"使い方: mirunoa.exe [スイッチ]\r\n")) << help.size();
  // Every server by its number, two to a line, the last one just before the accounts.
  const auto server = [](size_t i) { return std::to_wstring(i + 1) + L" " + std::wstring(client::kServers[i]); };
  EXPECT_NE(help.find(L"サーバを選びます。\r\n　" + server(0) + L"、" + server(1) + L"\r\n　" + server(2)),
            std::wstring::npos);
  for (size_t i = 0; i < client::kServers.size(); ++i) EXPECT_NE(help.find(server(i)), std::wstring::npos) << i;
  EXPECT_NE(help.find(server(client::kServers.size() - 1) + L"\r\n/account:"), std::wstring::npos);

  EXPECT_EQ(CommandLineMessage(L"/account:9"), L"「/account:9」は指定できません。\r\n\r\n" + help);
  const std::wstring longArgument = L"/" + std::wstring(60, L'x');
  EXPECT_TRUE(CommandLineMessage(longArgument).starts_with(L"「/" + std::wstring(39, L'x') + L"…」は指定できません。"));
  const std::wstring shownWhole = L"/" + std::wstring(39, L'x');  // as long as is shown: no "…"
  EXPECT_TRUE(CommandLineMessage(shownWhole).starts_with(L"「" + shownWhole + L"」は指定できません。"));
}

}  // namespace
