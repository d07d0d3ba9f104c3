// What the client "mj.exe" fixes, written here in its own words: its servers and their order, its window class
// and titles, the numbers of its controls and the Windows messages it understands. The product keeps each of these
// once; an edit of that one place that no longer matches the client fails here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "tests/host/login_rig.h"

using ::testing::ElementsAre;

namespace {

TEST(ClientFacts, TheServersAreTheClientsFourInItsOrder) {
  EXPECT_THAT(client::kServers, ElementsAre(L"第一東風荘", L"第二東風荘", L"第三東風荘", L"VIP会員専用"));
}

TEST(ClientFacts, WindowsAndControlsCarryTheClientsNamesAndNumbers) {
  EXPECT_EQ(client::kImageName, L"mj.exe");
  EXPECT_EQ(client::kMainClass, L"MjTonpusoDefEx");
  EXPECT_EQ(client::kConnectTitle, L"東風荘－接続");
  EXPECT_EQ(client::kErrorTitle, L"エラー");
  const std::pair<int, int> numbers[] = {
      {client::kServerList, 1026}, {client::kIdBox, 100},
      {client::kPasswordBox, 101}, {client::kConnect, 1},
      {client::kGiveUp, 2},        {client::kErrorText, 65535},
      {client::kCloseError, 2},    {static_cast<int>(client::kErrorTextBytes), 250},
  };
  for (const auto& [product, client] : numbers) EXPECT_EQ(product, client);
  EXPECT_THAT(client::kConnectControls, ElementsAre(1026, 100, 101, 1, 2));
}

// The window messages and keys the client is sent are Windows' own numbers.
TEST(ClientFacts, MessagesAndKeysAreWindowsOwnNumbers) {
  const std::pair<std::uintptr_t, std::uintptr_t> numbers[] = {
      {client::kKeyDown, 0x0100},  {client::kKeyUp, 0x0101},  {client::kButtonDown, 0x0201},
      {client::kButtonUp, 0x0202}, {client::kSetSel, 0x00B1}, {client::kReplaceSel, 0x00C2},
      {client::kGetText, 0x000D},  {client::kClose, 0x0010},  {client::kVkUp, 0x26},
      {client::kVkDown, 0x28},
  };
  for (const auto& [product, windows] : numbers) EXPECT_EQ(product, windows);
}

// The client's list opens on any entry: three steps up always reach the first, then the chosen one is that many
// steps down.
TEST(ClientFacts, TheFillStepsUpThreeTimesThenDownToTheChosenServer) {
  for (int server = 0; server < 4; ++server) {
    SCOPED_TRACE(server);
    LoginRig rig;
    AppSettings.LastHost = server;
    rig.fake.AddClient();
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    std::vector<std::string> steps;
    for (const std::string& action : rig.fake.Actions()) {
      if (action.starts_with("dlg.1026 keydown ")) steps.push_back(action.substr(17));
    }
    std::vector<std::string> expected(3, "VK_UP");
    expected.insert(expected.end(), static_cast<size_t>(server), "VK_DOWN");
    EXPECT_EQ(steps, expected);
  }
}

// The usage text names each server by its number, two to a line, and /server: takes 1 to 4.
TEST(ClientFacts, TheSwitchesNumberTheFourServers) {
  EXPECT_NE(
      CommandLineMessage(L"").find(L"\r\n　1 第一東風荘、2 第二東風荘\r\n　3 第三東風荘、4 VIP会員専用\r\n/account:"),
      std::wstring::npos);
  EXPECT_EQ(ParseCommandLine(L"/server:4").switches.server, 4);
  EXPECT_EQ(ParseCommandLine(L"/server:5").outcome, CommandLine::Outcome::Rejected);
}

}  // namespace
