// The real program's status line while a run waits, as the user sees it: what it waits for (the client's
// start-up, its connect dialog, its answer), each text within the line's room at every DPI.
#include <gtest/gtest.h>

#include "platform/dpi/Dpi_win32.h"
#include "platform/Handle_win32.h"
#include "settings/PasswordScrambler.h"
#include "tests/status_texts.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;
using standin_test::StandinProcess;

// In the forms layer's font at 100%, 150% and 200%, against the label's width in pixels there.
TEST(MainWindowStatusRoom, EachStatusTextFitsTheLineAtEveryDpi) {
  const platform::WindowDC dc(nullptr);
  for (const unsigned dpi : {96u, 144u, 192u}) {
    const LOGFONTW font = platform::MessageFontForDpi(dpi);
    const platform::UniqueFont handle(CreateFontIndirectW(&font));
    const platform::SelectedObject selected(dc.get(), handle.get());
    const int room = MulDiv(kStatusWidth, static_cast<int>(dpi), 1440);
    for (const StatusText& text : StatusTexts()) {
      RECT extent{};
      DrawTextW(dc.get(), text.status.data(), static_cast<int>(text.status.size()), &extent,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      EXPECT_LE(extent.right, room) << Ansi(text.status) << " at " << dpi << " DPI";
    }
  }
}

class StatusLineTest : public ProgramTest {
 protected:
  // True once the status line shows `text`.
  bool Shows(std::wstring_view text) const {
    return WaitUntil(
        [&] {
          const HWND status = Control(main_, L"Static", std::wstring(text).c_str());
          return status && IsWindowVisible(status);
        },
        kWaitMs);
  }
  void StartProgram() {
    ASSERT_NO_FATAL_FAILURE(Start(L"[LastConnect]\nHost=1\nUser=0\n[Users]\nID1=first01\nPassWord1=" +
                                  EncodePassword(L"pass01").value() + L"\n"));
  }
};

TEST_F(StatusLineTest, SaysWhatTheRunWaitsForAndGoesWhenItEnds) {
  struct {
    const char* scenario;  // of a client that the run starts
    std::vector<std::wstring_view> shown;
  } const cases[] = {
      // A client slow to start, then to make its dialog; its answer never comes.
      {"start busy 1500\npress pending\n", {L"起動待機中...", L"接続中..."}},
      {"start delayed 1500\npress pending\n", {L"画面待機中...", L"接続中..."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    standin_test::StandinFolder client(c.scenario);
    ASSERT_TRUE(client.Ok());
    const UninstallEntry entry(client.Path());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    Click(Button(L"接続"));
    for (const std::wstring_view text : c.shown) EXPECT_TRUE(Shows(text)) << Ansi(text);
    ASSERT_TRUE(client.WaitForLog("answer pending"));
    Click(Button(L"中断"));
    ASSERT_TRUE(WaitUntil([this] { return Button(L"接続") != nullptr; }, kWaitMs));
    const HWND status = Control(main_, L"Static", L"接続中...");
    EXPECT_TRUE(status == nullptr || !IsWindowVisible(status)) << "the line goes with the run";
    CloseByCancel();
    program_.reset();
  }
}

}  // namespace
