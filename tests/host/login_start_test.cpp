// Finding the client from its uninstall entry and starting it when no connect dialog is on screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login/LoginPace.h"
#include "tests/host/login_rig.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The string's length decides how many bytes are stored. A literal with a NUL inside has to come
// with its length, as in std::string("ab\0cd", 5), or it ends at that NUL.
platform::RegistryData Bytes(std::uint32_t type, const std::string& bytes) {
  return platform::RegistryData{type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// Stores each character as two bytes, low byte first, under type 3, binary data: U+6771 becomes 71
// 67. This holds for characters up to U+FFFF, and no closing NUL is added.
platform::RegistryData Utf16(const std::wstring& text) {
  std::string bytes;
  for (const wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return Bytes(3, bytes);
}

// What the uninstall entry holds, and the path the engine derives from it (empty: none, the run is refused).
TEST(LoginClientPath, IsDerivedFromTheUninstallEntry) {
  struct Case {
    std::optional<platform::RegistryData> value;
    std::wstring clientPath;
  };
  const std::string sz = "C:\\Games\\MJ\\Setup.exe";
  const std::vector<Case> cases = {
      {Bytes(1, sz + " /uninstall" + std::string(1, '\0')), L"C:\\Games\\MJ\\mj.exe"},
      {Bytes(1, "C:\\Games\\MJ\\SETUP.EXE"), L"C:\\Games\\MJ\\mj.exe"},
      {Bytes(1, "C:\\A\\setup.exe\\B\\Setup.exe"), L"C:\\A\\mj.exe"},
      {Bytes(1, "c:/MJ/Setup.exe"), L"c:/MJ/mj.exe"},
      {Bytes(1, "Z:\\Setup.exe"), L"Z:\\mj.exe"},
      {Bytes(1, "a:\\Setup.exe"), L"a:\\mj.exe"},
      {Bytes(1, "\\\\server\\games\\MJ\\Setup.exe"), L"\\\\server\\games\\MJ\\mj.exe"},
      {Bytes(1, "//server/games/Setup.exe"), L"//server/games/mj.exe"},
      // Only an absolute path: any other would start whatever "mj.exe" the current folder holds.
      {Bytes(1, "Setup.exe -u"), L""},
      {Bytes(1, "\"Setup.exe\" -u"), L""},
      {Bytes(1, "MJ\\Setup.exe"), L""},
      {Bytes(1, ".\\MJ\\Setup.exe"), L""},
      {Bytes(1, "\\MJ\\Setup.exe"), L""},
      {Bytes(1, "C:MJ\\Setup.exe"), L""},
      {Bytes(1, " C:\\MJ\\Setup.exe"), L""},
      {Bytes(1, "1:\\MJ\\Setup.exe"), L""},
      {Bytes(1, "@:\\MJ\\Setup.exe"), L""},
      {Bytes(1, "[:\\MJ\\Setup.exe"), L""},
      {Bytes(1, "`:\\MJ\\Setup.exe"), L""},
      {Bytes(1, "{:\\MJ\\Setup.exe"), L""},
      {Bytes(1, "\"C:\\Program Files\\MJ\\Setup.exe\" -u"), L"\"C:\\Program Files\\MJ\\mj.exe"},
      {Bytes(1, platform::ToAnsi(L"D:\\東風荘\\Setup.exe")), L"D:\\東風荘\\mj.exe"},
      {Bytes(1, sz + std::string(1, '\0') + "junk"), L"C:\\Games\\MJ\\mj.exe"},
      {Utf16(L"C:\\Bin\\Setup.exe"), L"C:\\Bin\\mj.exe"},
      {Bytes(1, std::string(1, '\0') + sz), L""},
      {Bytes(1, "C:\\Games\\MJ\\uninstall.exe"), L""},
      {Bytes(1, ""), L""},
      {Bytes(1, "Fault"), L""},
      {Bytes(2, sz), L""},              // expandable text is not read
      {Bytes(4, "\x10\x27\0\0"), L""},  // 10000, no set-up program in it
      {std::nullopt, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.clientPath));
    LoginRig rig;
    AppSettings.ClientPath = L"before";
    if (c.value) rig.fake.registry[L"UninstallString"] = *c.value;
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    if (c.clientPath.empty()) {
      EXPECT_EQ(AppSettings.ClientPath, L"before");
      EXPECT_THAT(rig.fake.started, IsEmpty());
      EXPECT_THAT(rig.Tail(2), ElementsAre("message "
                                           "ミルノア|"
                                           "東風荘のパスの取得に失敗しました\r\n東風荘を起動してから「接続」を押すか、"
                                           "東風荘をインストールし直してください。",
                                           "LoginAbort idle"));
    } else {
      EXPECT_EQ(AppSettings.ClientPath, c.clientPath);
      std::wstring file = c.clientPath;
      std::erase(file, L'"');
      EXPECT_THAT(rig.fake.started, ElementsAre(file));
      EXPECT_THAT(rig.owner.events, ElementsAre("LoginComplete"));
    }
  }
}

// The registry value by its type, taken as text as the path is looked for in it.
TEST(LoginClientPath, RegistryValueIsDecodedByItsType) {
  struct Case {
    const char* name;
    platform::RegistryData data;
    std::wstring text;
  };
  // Numbers are put together from the low byte up: 04 03 02 01 is 0x01020304, or 16909060. Missing
  // bytes count as zero, so 10 27 alone is 0x2710, or 10000, and bytes after the fourth are
  // ignored.
  const std::vector<Case> cases = {
      {"number of four bytes, low byte first", Bytes(4, "\x04\x03\x02\x01"), L"16909060"},
      {"number with the high bit: unsigned", Bytes(4, "\xFF\xFF\xFF\xFF"), L"4294967295"},
      {"number of eight bytes: the first four", Bytes(4, std::string("\x10\x27\0\0\x01\x02\x03\x04", 8)), L"10000"},
      {"number of two bytes", Bytes(4, "\x10\x27"), L"10000"},
      {"number without bytes", Bytes(4, ""), L"0"},
      {"bytes in pairs, low byte first", Bytes(3, std::string("A\0\x71\x67", 4)), L"A\u6771"},
      {"odd byte count: the last byte alone", Bytes(3, std::string("A\0B", 3)), L"AB"},
      {"one byte", Bytes(3, "\xE9"), L"\u00E9"},
      {"text up to its first NUL", Bytes(1, std::string("ab\0cd", 5)), L"ab"},
      {"other type: the default", Bytes(7, "ab"), L"Fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RegistryValueText(RegistryValueOf(c.data, std::wstring(L"Fault"))), c.text);
  }
  // A missing value gives the caller's default, just as a type that is not read does.
  EXPECT_EQ(RegistryValueText(RegistryValueOf(std::nullopt, std::wstring(L"Fault"))), L"Fault");
}

// Both runs use one engine, so a path remembered from the first would show up as a second start of
// the old client.
TEST(LoginClientPath, IsReadAgainForEachStart) {
  LoginRig rig;
  rig.fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  rig.fake.SetUninstallString(L"C:\\MJ2\\Setup.exe");
  // The first client has to go before the second run. Its main window without a connect dialog
  // would count as signed in already, and nothing would be started.
  rig.fake.EndProcess(1000);
  rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
  rig.Run();
  EXPECT_EQ(rig.fake.registryReads, 2);
  EXPECT_THAT(rig.fake.started, ElementsAre(L"C:\\MJ\\mj.exe", L"C:\\MJ2\\mj.exe"));
}

// The action list is complete: after the failed start there is one message and no attempt to find
// or fill in a dialog.
TEST(LoginStart, ClientThatCannotBeStartedIsReported) {
  LoginRig rig;
  rig.fake.SetUninstallString(L"C:\\Gone\\Setup.exe");
  rig.fake.startable = false;
  rig.Run();
  EXPECT_THAT(rig.fake.Actions(),
              ElementsAre("start C:\\Gone\\mj.exe", "message ミルノア|東風荘の起動に失敗しました", "LoginAbort idle"));
}

// The started client's connect dialog counts only once it is shown with its controls; the wait is bounded and
// a stop ends it.
TEST(LoginStart, WaitsForTheStartedClientsConnectDialog) {
  struct Case {
    const char* name;
    double dialogAfter;  // < 0: never
    // Seconds from the hidden, empty dialog to the shown one with controls; 0 creates it complete.
    // With 1.0 before the dialog and 2.0 here, the fill is due at 3.0.
    double controlsLater;
    double stopAt;  // 0: no stop
    // Seconds until the started client is ready for input. 1000 lies beyond the engine's patience:
    // it goes on after 20 s and fills in the dialog all the same.
    double readyAfter;
    std::vector<std::string> events;
    double filledAfter;  // the fill starts no earlier than this
  };
  const std::vector<Case> cases = {
      {"dialog at once", 0.0, 0.0, 0.0, 0.0, {"LoginComplete"}, 0.0},
      {"dialog after five seconds", 5.0, 0.0, 0.0, 0.0, {"LoginComplete"}, 5.0},
      {"dialog first hidden and empty", 1.0, 2.0, 0.0, 0.0, {"LoginComplete"}, 3.0},
      {"never ready for input", 0.0, 0.0, 0.0, 1000.0, {"LoginComplete"}, 20.0},
      {"dialog never", -1.0, 0.0, 0.0, 0.0, {"LoginAbort"}, 0.0},
      {"stop while waiting for the dialog", -1.0, 0.0, 4.0, 0.0, {"LoginAbort"}, 0.0},
      {"stop while waiting for the start-up", 0.0, 0.0, 4.0, 1000.0, {"LoginAbort"}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    rig.fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
    rig.fake.readyAfter = c.readyAfter;
    // The main window is there from the start while the dialog may come later. During this wait a
    // main window alone must not be taken for a finished sign-in, or the row with five seconds
    // would end early.
    rig.fake.onStart = [&](platform::ProcessId process) {
      rig.fake.AddMainWindow(process);
      if (c.dialogAfter < 0) return;
      // The process is copied because this function runs after onStart has returned. The rig and
      // the case outlive the run, so references to them will do; the dialog handle below is copied
      // for the same reason as the process.
      rig.fake.After(c.dialogAfter, [&, process] {
        const auto dialog = rig.fake.AddConnectDialog(process, "dlg", c.controlsLater == 0.0);
        if (c.controlsLater == 0.0) return;
        rig.fake.SetVisible(dialog, false);
        rig.fake.After(c.controlsLater, [&, dialog] {
          rig.fake.AddControls(dialog);
          rig.fake.SetVisible(dialog, true);
        });
      });
    };
    if (c.stopAt > 0) rig.fake.At(c.stopAt, [&] { rig.engine->Interruption(); });
    double filled = -1.0;
    // Runs when connect is pressed, so it notes the time of the press; -1 left in place means that
    // the run never got that far. Removing the dialog 0.1 s later counts as the sign-in.
    rig.fake.answers.push_back([&] {
      filled = rig.fake.Now();
      rig.fake.After(0.1, [&] { rig.fake.Destroy(rig.fake.Find("dlg")); });
    });
    rig.Run();
    EXPECT_EQ(rig.owner.events, c.events);
    if (c.events.front() == "LoginComplete") {
      EXPECT_GE(filled, c.filledAfter);
      // The half second leaves room for the engine's waits between two looks at the dialog.
      EXPECT_LE(filled, c.filledAfter + 0.5);
    } else {
      EXPECT_EQ(filled, -1.0) << "nothing was typed";
      const bool told = !rig.fake.messages.empty();
      // A stop ends the wait silently, while a dialog that never comes is reported.
      EXPECT_EQ(told, c.stopAt == 0.0);
      if (told) EXPECT_EQ(rig.fake.messages[0].text, L"東風荘の接続画面が見つかりませんでした");
      // The wait for the dialog ends at 30 s, give or take one pause of 200 ms.
      if (told) EXPECT_NEAR(rig.fake.Now(), 30.0, 0.2);
    }
  }
}

// A client whose main window is up without its connect dialog is signed in once it has run for a start-up's
// time; before, it is on its way to the dialog (the client in the Startup folder beside this program), which is
// waited for until then.
TEST(LoginStart, ClientThatHasJustStartedIsWaitedForUntilItHasRunItsStartUpTime) {
  struct Case {
    const char* name;
    double age;          // how long the client's process has run when the run begins
    double dialogAfter;  // from the run's start; < 0: never
    std::vector<std::string> tail;
    double endsAt;  // from the run's start
  };
  const double limit = pace::kClientReadySeconds;
  const std::vector<Case> cases = {
      {"started a moment ago, its dialog 2 s later", 1.0, 2.0, {"dlg.1 up", "LoginComplete idle"}, 2.5},
      {"its dialog just before the bound", limit - 1.0, 0.95, {"dlg.1 up", "LoginComplete idle"}, 1.5},
      {"its dialog just after the bound", limit - 1.0, 1.05, {kAlreadyConnected, "LoginAbort idle"}, 1.0},
      {"started a moment ago, no dialog comes", 1.0, -1.0, {kAlreadyConnected, "LoginAbort idle"}, limit - 1.0},
      {"run for the bound", limit, 0.0, {kAlreadyConnected, "LoginAbort idle"}, 0.0},
      {"started long ago", 3600.0, 0.0, {kAlreadyConnected, "LoginAbort idle"}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    const double run = 100.0;
    rig.fake.SetNow(run);
    const auto client = rig.fake.AddProcess(L"C:\\Games\\MJ\\mj.exe");
    rig.fake.StartedAt(client, run - c.age);
    rig.fake.AddMainWindow(client);
    if (c.dialogAfter > 0) rig.fake.At(run + c.dialogAfter, [&rig, client] { rig.fake.AddConnectDialog(client); });
    double ended = -1.0;
    rig.owner.onAbort = rig.owner.onComplete = [&] { ended = rig.fake.Now() - run; };
    rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
    rig.Run();
    EXPECT_THAT(rig.Tail(2), ElementsAreArray(c.tail));
    EXPECT_NEAR(ended, c.endsAt, 0.3);
    EXPECT_THAT(rig.fake.started, IsEmpty()) << "no second client";
  }
}

// A stop while a client that has just started is waited for ends the run without a message.
TEST(LoginStart, StopWhileAClientThatHasJustStartedIsWaitedFor) {
  LoginRig rig;
  const auto client = rig.fake.AddProcess(L"C:\\Games\\MJ\\mj.exe");
  rig.fake.StartedAt(client, 0.0);
  rig.fake.AddMainWindow(client);
  rig.fake.At(3.0, [&rig] { rig.engine->Interruption(); });
  rig.Run();
  EXPECT_THAT(rig.fake.Actions(), ElementsAre("LoginAbort idle"));
}

}  // namespace
