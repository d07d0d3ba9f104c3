// What the run tells its owner it waits for, so that the window can say it: the started client's start-up, the
// connect dialog, the client's answer to a press of connect; each told as the wait begins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/login_rig.h"

namespace {

constexpr LoginWait kStart = LoginWait::ClientStart, kDialog = LoginWait::ConnectDialog, kAnswer = LoginWait::Answer;

TEST(LoginWaits, EachWaitIsToldAsItBegins) {
  struct Case {
    const char* name;
    std::function<void(LoginRig&)> setUp;
    std::vector<RecordingOwner::Wait> waits;
  };
  const std::vector<Case> cases = {
      {"a client that is up: only its answer",
       [](LoginRig& rig) {
         rig.fake.AddClient();
         rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
       },
       {{kAnswer, "dlg.1 up", 0.2}}},
      {"each press of a retry",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddClient();
         rig.fake.answers.push_back(rig.fake.ErrorAfter(0.1, client, L"満員で接続できません"));
         rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
       },
       {{kAnswer, "dlg.1 up", 0.2}, {kAnswer, "dlg.1 up", 1.0}}},
      {"a client started: its start-up until it is ready, then its dialog",
       [](LoginRig& rig) {
         rig.fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
         rig.fake.readyAfter = 2.0;
         rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
       },
       {{kStart, "start C:\\MJ\\mj.exe", 0.0}, {kDialog, "start C:\\MJ\\mj.exe", 2.0}, {kAnswer, "dlg.1 up", 2.2}}},
      {"a dialog still being made",
       [](LoginRig& rig) {
         const auto client = rig.fake.AddProcess(L"C:\\Games\\MJ\\mj.exe");
         rig.fake.AddMainWindow(client);
         const auto dialog = rig.fake.AddConnectDialog(client, "dlg", false);
         rig.fake.At(1.0, [&rig, dialog] { rig.fake.AddControls(dialog); });
         rig.fake.answers.push_back(rig.fake.SignInAfter(0.1));
       },
       {{kDialog, "", 0.2}, {kAnswer, "dlg.1 up", 1.0}}},
      // The window says nothing more of the client once the user has asked to stop.
      {"a stop while connect is pressed",
       [](LoginRig& rig) {
         rig.fake.AddClient();
         rig.fake.beforeSend = [&rig](const std::string& what) {
           if (what == "dlg.1 down") rig.engine->Interruption();
         };
       },
       {}},
      {"a stop while the started client starts up",
       [](LoginRig& rig) {
         rig.fake.SetUninstallString(L"C:\\MJ\\Setup.exe");
         rig.fake.readyAfter = 5.0;
         rig.fake.At(1.0, [&rig] { rig.engine->Interruption(); });
       },
       {{kStart, "start C:\\MJ\\mj.exe", 0.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    c.setUp(rig);
    rig.Run();
    EXPECT_EQ(rig.owner.waits, c.waits);
  }
}

}  // namespace
