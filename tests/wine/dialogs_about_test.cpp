// The About box of this process over a test owner, and the system-information viewer's registry look-up with
// real registry values. (This test program carries no resources: the version and the credits are checked in the
// real program.)
#include <atomic>

#include "dialogs/Dialogs.h"
#include "dialogs/SysInfo.h"
#include "platform/text/Text.h"
#include "tests/wine/dialogs_rig.h"

namespace {

using namespace dialogs_test;

class AboutDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.Show());
    owner_.Move(1500, 3000);
  }
  void Run(const std::function<void(HWND)>& drive) {
    ASSERT_TRUE(DriveModal(
        kAboutTitle, [this] { ShowAboutDialog(owner_); }, drive));
    EXPECT_TRUE(IsWindowEnabled(owner_.Handle()));
  }
  OwnerForm owner_;
};

// The message box of this process titled "ミルノア" that shows the text `text`, once it is there.
HWND WaitForMessage(std::wstring_view text) {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        box = FindDialog(GetCurrentProcessId(), kProductTitle);
        return box && Text(GetDlgItem(box, 0xFFFF)) == text;
      },
      kWaitMs);
  return box;
}

TEST_F(AboutDialogTest, OpensBesideItsOwnerWithTitleAndLinksAndTheFocusOnOk) {
  Run([this](HWND about) {
    EXPECT_FALSE(IsWindowEnabled(owner_.Handle())) << "modal";
    EXPECT_EQ(GetWindow(about, GW_OWNER), owner_.Handle());
    const RECT frame = FrameTwips(about), owner = FrameTwips(owner_.Handle());
    EXPECT_EQ(frame.left, owner.left + CaptionTwips());
    EXPECT_EQ(frame.top, owner.top + CaptionTwips());
    RECT client{};
    GetClientRect(about, &client);
    EXPECT_EQ(client.right * 15, 5730);
    EXPECT_EQ(client.bottom * 15, 2550);
    EXPECT_FALSE(GetWindowLongW(about, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    const HWND ok = Child(about, L"Button", L"OK");
    EXPECT_TRUE(WaitForFocus(ok));
    EXPECT_TRUE(Child(about, L"Button", L"ｼｽﾃﾑ情報(&S)..."));
    EXPECT_TRUE(Child(about, L"Static", kProductTitle)) << "the title label";
    EXPECT_TRUE(Child(about, L"Static", L"ﾊﾞｰｼﾞｮﾝ")) << "no version resource here: the design text";

    // The two link labels: the last labels before the picture, blue, underlined, 9 points.
    std::vector<HWND> labels = Children(about, L"Static");
    ASSERT_GE(labels.size(), 8u);
    const HDC dc = CreateCompatibleDC(nullptr);
    for (const HWND link : {labels[4], labels[5]}) {
      LOGFONTW font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0)), sizeof font, &font);
      EXPECT_TRUE(font.lfUnderline);
      EXPECT_EQ(font.lfHeight, -12);
      EXPECT_EQ(font.lfWeight, FW_NORMAL);
      SetTextColor(dc, RGB(0, 0, 0));
      SendMessageW(about, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(link));
      EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
    }
    DeleteDC(dc);
  });
}

TEST_F(AboutDialogTest, EscEnterOnOkAndTheCloseBoxCloseIt) {
  for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) {
    Run([key](HWND about) {
      const HWND ok = Child(about, L"Button", L"OK");
      ASSERT_TRUE(WaitForFocus(ok));
      PostKey(ok, key);
      EXPECT_TRUE(standin_test::WaitUntilGone(about)) << key;
    });
  }
  Run([](HWND about) {
    PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(standin_test::WaitUntilGone(about));
  });
}

// Wine registers no system-information viewer: the button ends in the message, and the dialog stays.
TEST_F(AboutDialogTest, SystemInformationIsNotAvailableUnderWine) {
  Run([](HWND about) {
    const HWND sysInfo = Child(about, L"Button", L"ｼｽﾃﾑ情報(&S)...");
    ASSERT_TRUE(Focus(sysInfo));
    // Enter presses the button that has the focus.
    PostKey(sysInfo, VK_RETURN);
    const HWND box = WaitForMessage(kNoSysInfo);
    ASSERT_TRUE(box);
    EXPECT_FALSE(GetDlgItem(box, IDCANCEL)) << "OK only";
    EXPECT_EQ(GetWindow(box, GW_OWNER), about);
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(standin_test::WaitUntilGone(box));
    EXPECT_TRUE(IsWindowVisible(about));
  });
}

}  // namespace
