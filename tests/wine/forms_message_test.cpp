// The forms layer hands a form every window message its events do not name: a timer or a setting change reaches
// the form without a change to the layer, and a message the form declines gets the system's own handling.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Events.h"

namespace {

using namespace platform;

constexpr unsigned kAnswered = WM_APP + 7;
constexpr std::intptr_t kAnswer = 42;
constexpr UINT_PTR kTimerId = 5;

class MessageForm : public Form {
 public:
  std::vector<unsigned> seen;

 private:
  FormLayout Layout() override {
    return {
        .caption = L"ﾃｽﾄ", .width = 3000, .height = 1500, .options = 0, .controls = {}, .menuBar = {}, .popups = {}};
  }
  std::optional<std::intptr_t> Form_Message(unsigned message, std::uintptr_t wParam, std::intptr_t) override {
    if (message == WM_TIMER && wParam == kTimerId) {
      KillTimer(Handle(), kTimerId);
      seen.push_back(message);
      return 0;
    }
    if (message == WM_SETTINGCHANGE || message == WM_SETTEXT) {
      seen.push_back(message);
      return message == WM_SETTEXT ? std::nullopt : std::optional<std::intptr_t>(0);
    }
    if (message == kAnswered) return kAnswer;
    return std::nullopt;
  }
};

class FormsMessageTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(form.Show()); }
  void TearDown() override { form.Unload(); }
  bool Saw(unsigned message) const {
    for (unsigned each : form.seen) {
      if (each == message) return true;
    }
    return false;
  }
  MessageForm form;
};

TEST_F(FormsMessageTest, ATimerReachesTheForm) {
  ASSERT_NE(SetTimer(form.Handle(), kTimerId, 10, nullptr), 0u);
  const DWORD deadline = GetTickCount() + 5000;
  while (!Saw(WM_TIMER) && GetTickCount() < deadline) {
    ProcessPendingEvents();
    Sleep(5);
  }
  EXPECT_TRUE(Saw(WM_TIMER));
}

TEST_F(FormsMessageTest, ASettingChangeReachesTheForm) {
  SendMessageW(form.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_TRUE(Saw(WM_SETTINGCHANGE));
}

TEST_F(FormsMessageTest, TheFormsResultReachesTheSender) {
  EXPECT_EQ(SendMessageW(form.Handle(), kAnswered, 0, 0), kAnswer);
}

TEST_F(FormsMessageTest, AMessageTheFormDeclinesGetsTheSystemsHandling) {
  form.Caption(L"新しい題");
  EXPECT_TRUE(Saw(WM_SETTEXT));
  wchar_t caption[32]{};
  GetWindowTextW(form.Handle(), caption, 32);
  EXPECT_STREQ(caption, L"新しい題");
}

}  // namespace
