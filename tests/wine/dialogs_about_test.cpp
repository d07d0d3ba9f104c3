// The About box of this process over a test owner, with the product's rows and with a full set of sample rows,
// and the system-information viewer's registry look-up with real registry values. (This test program carries no
// resources: the version is checked in the real program.)
#include <atomic>
#include <filesystem>
#include <fstream>

#include "dialogs/Dialogs.h"
#include "dialogs/SysInfo.h"
#include "platform/text/Text.h"
#include "tests/wine/dialogs_rig.h"

namespace {

using namespace dialogs_test;

// Rows a product with every one of them would have; the shipped product has none yet.
constexpr AboutRows kSampleRows{L"アイコンの作者に感謝します", L"作者", L"mirunoa@mail.test", L"https://mirunoa.test/"};

// The texts of the About box's visible labels, in their tab order (the picture and the separator left out).
std::vector<std::wstring> VisibleLabels(HWND about) {
  std::vector<std::wstring> shown;
  for (const HWND label : Children(about, L"Static")) {
    const LONG type = GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK;
    if (IsWindowVisible(label) && type != SS_ICON && type != SS_ETCHEDHORZ) shown.push_back(Text(label));
  }
  return shown;
}

class AboutDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.Show());
    owner_.Move(1500, 3000);
  }
  void Run(const std::function<void(HWND)>& drive, const AboutRows& rows = kSampleRows) {
    ASSERT_TRUE(DriveModal(
        kAboutTitle, [&] { ShowAboutDialog(owner_, rows); }, drive));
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

// A row with no text is not there for the user: no empty label, no link that opens nothing.
TEST_F(AboutDialogTest, ShowsOnlyTheRowsThatHaveAText) {
  const std::wstring title(kProductTitle), version = L"ﾊﾞｰｼﾞｮﾝ";
  struct Case {
    const char* what;
    AboutRows rows;
    std::vector<std::wstring> shown;
  };
  const Case cases[] = {
      {"every row",
       kSampleRows,
       {L"アイコンの作者に感謝します", L"作者", title, version, L"mirunoa@mail.test", L"https://mirunoa.test/"}},
      {"no row", {}, {title, version}},
      {"a home page alone", {L"", L"", L"", L"https://mirunoa.test/"}, {title, version, L"https://mirunoa.test/"}},
      {"an author without links", {L"", L"作者", L"", L""}, {L"作者", title, version}},
  };
  for (const Case& c : cases) {
    Run([&](HWND about) { EXPECT_EQ(VisibleLabels(about), c.shown) << c.what; }, c.rows);
  }
  // The product as it ships: each of its rows shown exactly when it has a text.
  std::vector<std::wstring> shipped;
  const auto add = [&](std::wstring_view row) {
    if (!row.empty()) shipped.emplace_back(row);
  };
  add(kAboutRows.thanks);
  add(kAboutRows.author);
  shipped.insert(shipped.end(), {title, version});
  add(kAboutRows.mail);
  add(kAboutRows.homepage);
  Run([&](HWND about) { EXPECT_EQ(VisibleLabels(about), shipped); }, kAboutRows);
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

// The links go to the programs registered for "mailto:" and "https:"; here a command that notes what it was given.
TEST_F(AboutDialogTest, TheLinksOpenTheMailProgramAndTheBrowser) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"mirunoa-about-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const auto note = [&](const wchar_t* file) { return folder + L"\\" + file; };
  const auto handler = [&](const wchar_t* scheme, const wchar_t* file) {
    auto value = std::make_unique<RegistryValue>(
        L"SOFTWARE\\Classes\\" + std::wstring(scheme) + L"\\shell\\open\\command", L"");
    value->SetText(L"C:\\windows\\system32\\cmd.exe /c echo %1>\"" + note(file) + L"\"");
    return value;
  };
  const auto mail = handler(L"mailto", L"mail.txt");
  const auto web = handler(L"https", L"web.txt");
  const auto given = [&](const wchar_t* file) {
    std::string text;
    WaitUntil(
        [&] {
          std::ifstream in(std::filesystem::path(note(file)), std::ios::binary);
          text.assign(std::istreambuf_iterator<char>(in), {});
          return text.ends_with("\n");
        },
        kWaitMs);
    return text.substr(0, text.find_last_not_of(" \r\n") + 1);
  };
  Run([](HWND about) {
    const std::vector<HWND> labels = Children(about, L"Static");
    ASSERT_GE(labels.size(), 6u);
    for (const HWND link : {labels[4], labels[5]}) {
      PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
  });
  EXPECT_EQ(given(L"mail.txt"), "mailto:mirunoa@mail.test");
  EXPECT_EQ(given(L"web.txt"), "https://mirunoa.test/");
  for (const wchar_t* file : {L"mail.txt", L"web.txt"}) DeleteFileW(note(file).c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
