// The user information dialog of this process, shown modally over a test owner while a driver thread types into
// its real edit controls; what it leaves in AppSettings is checked after it has closed.
#include "tests/wine/dialogs_rig.h"

#include "tests/wine/balloon_tips.h"

#include <imm.h>

#include "dialogs/AccountNames.h"
#include "dialogs/Dialogs.h"
#include "dialogs/KeyFilter.h"
#include "settings/AppSettings.h"
#include "tests/settings_records.h"

namespace {

using namespace dialogs_test;

class UserDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    AppSettings = {};
    AppSettings.AccountName[1] = L"東風 太郎";
    AppSettings.AccountID[1] = L"taro01";
    AppSettings.AccountPass[1] = L"pass1";
    AppSettings.AccountName[3] = L"ｻﾝﾊﾞﾝ";
    AppSettings.AccountID[3] = L"third3";
    AppSettings.AccountPass[5] = L"only5";
    AppSettings.TimeOutSec = 45;
    AppSettings.TimeOutFlag = true;
    before_ = AppSettings;
    // What every opening and every filtered key sets.
    before_.IDKeys = before_.PasswordKeys = before_.AllowedKeys = std::wstring(kAccountKeys);
    ASSERT_TRUE(owner_.Show());
    owner_.Move(1000, 2000);
  }
  void TearDown() override { AppSettings = {}; }

  // Opens the dialog over the owner and runs `drive` on it.
  void Run(const std::function<void(const UserDialog&)>& drive) {
    const bool shown = DriveModal(
        kUserTitle, [this] { ShowUserDialog(owner_); },
        [&](HWND) {
          const std::optional<UserDialog> dialog = UserDialog::Wait(GetCurrentProcessId());
          ASSERT_TRUE(dialog) << "the dialog's controls";
          drive(*dialog);
        });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(IsWindowEnabled(owner_.Handle())) << "the owner is enabled again";
  }

  OwnerForm owner_;
  AppSettingsRecord before_;
};

TEST_F(UserDialogTest, OpensBesideItsOwnerWithTheAccountsAndTheFocusInTheFirstName) {
  Run([this](const UserDialog& d) {
    EXPECT_FALSE(IsWindowEnabled(owner_.Handle())) << "modal";
    EXPECT_EQ(GetWindow(d.window, GW_OWNER), owner_.Handle());
    const RECT frame = FrameTwips(d.window), owner = FrameTwips(owner_.Handle());
    EXPECT_EQ(frame.left, owner.left + CaptionTwips());
    EXPECT_EQ(frame.top, owner.top + CaptionTwips());
    RECT client{};
    GetClientRect(d.window, &client);
    EXPECT_EQ(client.right * 15, 4365);
    EXPECT_EQ(client.bottom * 15, 3915);
    const LONG style = GetWindowLongW(d.window, GWL_STYLE);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(style & WS_SYSMENU) << "the close box";

    EXPECT_TRUE(WaitForFocus(d.name[0]));
    EXPECT_EQ(Selection(d.name[0]), std::make_pair(0, 5)) << "the whole name selected";
    const std::wstring names[] = {L"東風 太郎", L"", L"ｻﾝﾊﾞﾝ", L"", L""};
    const std::wstring ids[] = {L"taro01", L"", L"third3", L"", L""};
    const std::wstring passwords[] = {L"pass1", L"", L"", L"", L"only5"};
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(Text(d.name[r]), names[r]) << r;
      EXPECT_EQ(Text(d.id[r]), ids[r]) << r;
      EXPECT_EQ(Text(d.password[r]), passwords[r]) << r;
      EXPECT_EQ(SendMessageW(d.password[r], EM_GETPASSWORDCHAR, 0, 0), L'*') << r;
      EXPECT_EQ(SendMessageW(d.name[r], EM_GETPASSWORDCHAR, 0, 0), 0) << r;
      const wchar_t number[] = {L'0', static_cast<wchar_t>(L'1' + r), L'\0'};
      EXPECT_TRUE(Child(d.window, L"Static", number)) << number;
    }
    EXPECT_TRUE(Child(d.window, L"Static", L"   ﾕｰｻﾞｰ名    \u3000ﾕｰｻﾞｰID      ﾊﾟｽﾜｰﾄﾞ"));
    EXPECT_TRUE(Child(d.window, L"Static", L"秒"));
    EXPECT_TRUE(Child(d.window, L"Button", L"ﾀｲﾑｱｳﾄ"));
    EXPECT_TRUE(d.Checked());
    EXPECT_TRUE(IsWindowEnabled(d.seconds));
    EXPECT_EQ(Text(d.seconds), L"45");
    EXPECT_EQ(SendMessageW(d.seconds, EM_GETLIMITTEXT, 0, 0), 2);
  });
  EXPECT_EQ(AppSettings.IDKeys, L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(AppSettings.PasswordKeys, AppSettings.IDKeys);
}

TEST_F(UserDialogTest, TabRunsRowByRowThenCheckBoxSecondsOkAndCancel) {
  Run([](const UserDialog& d) {
    std::vector<HWND> order;
    for (int r = 0; r < 5; ++r) order.insert(order.end(), {d.name[r], d.id[r], d.password[r]});
    order.insert(order.end(), {d.check, d.seconds, d.ok, d.cancel, d.name[0]});
    for (size_t i = 1; i < order.size(); ++i) {
      PostKey(order[i - 1], VK_TAB);
      ASSERT_TRUE(WaitForFocus(order[i])) << "stop " << i;
      // Entering a box selects its whole text, so that typing replaces it (row "03": "third3").
      if (order[i] == d.id[2]) {
        EXPECT_EQ(Selection(d.id[2]), std::make_pair(0, 6));
      }
    }
    // Esc is no cancel button here: the dialog stays.
    PostKey(d.name[0], VK_ESCAPE);
    PostKey(d.name[0], VK_TAB);
    EXPECT_TRUE(WaitForFocus(d.id[0]));
    EXPECT_TRUE(IsWindow(d.window));
  });
}

// What each box keeps of what is typed, composed or pasted into it.
TEST_F(UserDialogTest, FilteredBoxesKeepOnlyLettersAndDigitsWhateverWayTheyCome) {
  Run([](const UserDialog& d) {
    const auto boxOf = [&d](int row, int kind) {
      return kind == 0 ? d.name[row] : kind == 1 ? d.id[row] : kind == 2 ? d.password[row] : d.seconds;
    };
    struct Case {
      const char* what;
      int kind;  // 0 name, 1 ID, 2 password, 3 seconds
      int row;
      std::wstring typed, composed, pasted, expected;
    };
    // Ctrl+C, Ctrl+X and Esc as typed characters (Ctrl+V pastes: below); "Ā" only approximated by the code page.
    const std::wstring controls = L"\x03\x18\x1b";
    const Case cases[] = {
        {"ID: letters and digits; signs, blanks, full-width, control codes refused", 1, 0,
         L"aZ7-_# Ａ\u0100" + controls + L"b\bc", L"東ｱa", L"", L"aZ7ca"},
        {"password: the same set", 2, 1, L"Pw9!?" + controls, L"", L"", L"Pw9"},
        {"paste into an ID keeps only what the filter accepts", 1, 2, L"", L"", L"ab-c 1_2\r\n東3", L"abc123"},
        {"name: anything, Japanese too", 0, 3, L"東風 -_#", L"荘", L"ﾃｽﾄ!", L"東風 -_#荘ﾃｽﾄ!"},
        {"seconds: digits, and two at most", 3, 0, L"a5x67", L"", L"", L"56"},
    };
    for (const Case& c : cases) {
      const HWND box = boxOf(c.row, c.kind);
      d.Clear(box);
      Type(box, c.typed);
      Type(box, c.composed, WM_IME_CHAR);
      if (!c.pasted.empty()) {
        SetClipboardText(c.pasted);
        SendMessageW(box, WM_PASTE, 0, 0);
      }
      EXPECT_EQ(Text(box), c.expected) << c.what;
    }
    // A paste is held to the seconds box's two characters as well.
    d.Clear(d.seconds);
    SetClipboardText(L"9x876");
    SendMessageW(d.seconds, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(d.seconds), L"98");
    PostKey(d.seconds, VK_RETURN);
    EXPECT_TRUE(d.WaitUntilClosed()) << "Enter presses OK";
  });
  EXPECT_EQ(AppSettings.AccountID[1], L"aZ7ca");
  EXPECT_EQ(AppSettings.AccountPass[2], L"Pw9");
  EXPECT_EQ(AppSettings.AccountID[3], L"abc123");
  EXPECT_EQ(AppSettings.AccountName[4], L"東風 -_#荘ﾃｽﾄ!");
  EXPECT_EQ(AppSettings.TimeOutSec, 98);
}

// A password box takes 50 characters, typed or pasted: the longest whose scrambled form the settings file holds
// whole. The ID boxes have no such bound.
TEST_F(UserDialogTest, APasswordBoxTakesFiftyCharactersTypedOrPasted) {
  const std::wstring fifty = std::wstring(25, L'a') + std::wstring(25, L'9');
  Run([&](const UserDialog& d) {
    EXPECT_EQ(SendMessageW(d.password[0], EM_GETLIMITTEXT, 0, 0), 50);
    d.Clear(d.password[0]);
    Type(d.password[0], fifty + L"b");
    EXPECT_EQ(Text(d.password[0]), fifty) << "the 51st character refused";
    // Typing over a selection replaces it, also in a full box.
    SendMessageW(d.password[0], EM_SETSEL, 49, 50);
    Type(d.password[0], L"Z");
    EXPECT_EQ(Text(d.password[0]), fifty.substr(0, 49) + L"Z");
    // A paste fills the room that is left, after the filter.
    d.Clear(d.password[1]);
    Type(d.password[1], std::wstring(48, L'x'));
    SetClipboardText(L"1-2345");
    SendMessageW(d.password[1], WM_PASTE, 0, 0);
    EXPECT_EQ(Text(d.password[1]), std::wstring(48, L'x') + L"12");
    d.Clear(d.id[0]);
    Type(d.id[0], std::wstring(60, L'i'));
    EXPECT_EQ(Text(d.id[0]), std::wstring(60, L'i'));
    SendMessageW(d.ok, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(AppSettings.AccountPass[1], fifty.substr(0, 49) + L"Z");
  EXPECT_EQ(AppSettings.AccountPass[2], std::wstring(48, L'x') + L"12");
}

// Ctrl+V, Shift+Insert and the context menu's 貼り付け (a WM_PASTE) paste alike, through the filter, and a paste
// that lost characters says so at the box: which ones in an ID, only what kind in a password.
TEST_F(UserDialogTest, EveryPasteKeepsWhatTheFilterAcceptsAndSaysWhatItLeftOut) {
  balloon_test::BalloonTips tips;
  ASSERT_TRUE(tips.Hooked());
  const auto keys = [](std::initializer_list<WORD> down) {
    std::vector<INPUT> input;
    for (const bool up : {false, true}) {
      for (size_t i = 0; i < down.size(); ++i) {
        const WORD code = up ? down.begin()[down.size() - 1 - i] : down.begin()[i];
        INPUT key{};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = code;
        key.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (code == VK_INSERT ? KEYEVENTF_EXTENDEDKEY : 0);
        input.push_back(key);
      }
    }
    return [input](HWND box) mutable {
      ASSERT_TRUE(Focus(box));
      ASSERT_EQ(SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)), input.size());
    };
  };
  const std::pair<const char*, std::function<void(HWND)>> roads[] = {
      {"Ctrl+V", keys({VK_CONTROL, 'V'})},
      {"Shift+Insert", keys({VK_SHIFT, VK_INSERT})},
      {"貼り付け", [](HWND box) { SendMessageW(box, WM_PASTE, 0, 0); }},
  };
  const std::wstring idNote = L"ここには半角英数字だけが入ります。入れなかった文字：「-」、「_」";
  Run([&](const UserDialog& d) {
    for (const auto& [what, paste] : roads) {
      for (const HWND box : {d.id[0], d.password[0]}) {
        d.Clear(box);
        SetClipboardText(L"ab-cd_ef");
        paste(box);
        EXPECT_TRUE(WaitUntil([&] { return !Text(box).empty(); }, 2000)) << what;
        EXPECT_EQ(Text(box), L"abcdef") << what;
        const std::vector<balloon_test::Tip> shown = balloon_test::BalloonTips::Taken();
        ASSERT_EQ(shown.size(), 1u) << what;
        EXPECT_EQ(shown[0].box, box);
        EXPECT_EQ(shown[0].title, kPasteNoteTitle) << what;
        EXPECT_EQ(shown[0].text,
                  box == d.id[0] ? idNote : L"ここには半角英数字だけが入ります。入れなかった文字：記号 2 文字")
            << what;
        EXPECT_EQ(shown[0].boxText, L"abcdef") << what;
      }
    }
    // What fits and passes the filter goes in without a word.
    d.Clear(d.id[1]);
    SetClipboardText(L"sanma03");
    SendMessageW(d.id[1], WM_PASTE, 0, 0);
    EXPECT_EQ(Text(d.id[1]), L"sanma03");
    // The seconds box takes two digits: what is cut is said as well.
    d.Clear(d.seconds);
    SetClipboardText(L"123");
    SendMessageW(d.seconds, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(d.seconds), L"12");
    const std::vector<balloon_test::Tip> shown = balloon_test::BalloonTips::Taken();
    ASSERT_EQ(shown.size(), 1u) << "only the cut seconds";
    EXPECT_EQ(shown[0].text, L"ここには 2 文字まで入ります。入りきらない 1 文字を入れませんでした。");
    SendMessageW(d.ok, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(AppSettings.AccountID[1], L"abcdef");
  EXPECT_EQ(AppSettings.AccountPass[1], L"abcdef");
}

// The ID box is narrower than many IDs: typing shows the caret's end, and leaving the box shows the beginning.
TEST_F(UserDialogTest, AnIdLongerThanItsBoxShowsItsBeginningOnceLeft) {
  Run([](const UserDialog& d) {
    ASSERT_TRUE(Focus(d.id[0]));
    d.Clear(d.id[0]);
    Type(d.id[0], L"sanma03sanma03");
    EXPECT_GT(SendMessageW(d.id[0], EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "scrolled to the caret while typing";
    PostKey(d.id[0], VK_TAB);
    ASSERT_TRUE(WaitForFocus(d.password[0]));
    EXPECT_EQ(SendMessageW(d.id[0], EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the beginning once left";
    EXPECT_EQ(Text(d.id[0]), L"sanma03sanma03");
    SendMessageW(d.cancel, BM_CLICK, 0, 0);
  });
}

TEST_F(UserDialogTest, AnEmptySecondsBoxBecomesThirtyWhenLeftAndAtOk) {
  Run([](const UserDialog& d) {
    ASSERT_TRUE(Focus(d.seconds));
    d.Clear(d.seconds);
    PostKey(d.seconds, VK_TAB);
    ASSERT_TRUE(WaitForFocus(d.ok));
    EXPECT_EQ(Text(d.seconds), L"30");
    EXPECT_EQ(AppSettings.TimeOutSec, 30) << "at once, before OK";
    SendMessageW(d.cancel, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(AppSettings.TimeOutSec, 30) << "the rule on leaving the box stands after a cancel";
  EXPECT_TRUE(AppSettings.TimeOutFlag);

  Run([](const UserDialog& d) {
    ASSERT_TRUE(Focus(d.seconds));
    d.Clear(d.seconds);
    PostKey(d.seconds, VK_RETURN);
    EXPECT_TRUE(d.WaitUntilClosed());
  });
  EXPECT_EQ(AppSettings.TimeOutSec, 30) << "OK with the box empty";
}

// Typed seconds take effect at OK only: a cancel or the close box keeps the seconds the dialog found.
TEST_F(UserDialogTest, TypedSecondsCountOnlyAtOk) {
  const auto typeSeconds = [](const UserDialog& d) {
    d.Clear(d.seconds);
    Type(d.seconds, L"07");
  };
  Run([&](const UserDialog& d) {
    typeSeconds(d);
    EXPECT_EQ(AppSettings.TimeOutSec, 45);
    SendMessageW(d.cancel, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(AppSettings.TimeOutSec, 45);
  Run([&](const UserDialog& d) {
    typeSeconds(d);
    PostMessageW(d.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(d.WaitUntilClosed());
  });
  EXPECT_EQ(AppSettings.TimeOutSec, 45);
  // Emptied and the window closed with the focus still in the box: the focus never left it for another control.
  Run([](const UserDialog& d) {
    ASSERT_TRUE(Focus(d.seconds));
    d.Clear(d.seconds);
    PostMessageW(d.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(d.WaitUntilClosed());
  });
  EXPECT_EQ(AppSettings.TimeOutSec, 45);
  Run([&](const UserDialog& d) {
    typeSeconds(d);
    SendMessageW(d.ok, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(AppSettings.TimeOutSec, 7);
}

TEST_F(UserDialogTest, TheCheckBoxSwitchesTheSecondsBoxWhichKeepsItsText) {
  AppSettings.TimeOutFlag = false;
  AppSettings.TimeOutSec = 12;
  Run([](const UserDialog& d) {
    EXPECT_FALSE(d.Checked());
    EXPECT_FALSE(IsWindowEnabled(d.seconds));
    EXPECT_EQ(Text(d.seconds), L"12");
    SendMessageW(d.check, BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(d.seconds));
    SendMessageW(d.check, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(d.seconds));
    EXPECT_EQ(Text(d.seconds), L"12");
    SendMessageW(d.ok, BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(AppSettings.TimeOutFlag);
  EXPECT_EQ(AppSettings.TimeOutSec, 12) << "taken from the disabled box too";

  Run([](const UserDialog& d) {
    SendMessageW(d.check, BM_CLICK, 0, 0);
    SendMessageW(d.ok, BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(AppSettings.TimeOutFlag);
}

TEST_F(UserDialogTest, OkStoresEveryBoxAsTypedAndCancelOrTheCloseBoxNothing) {
  const auto edit = [](const UserDialog& d) {
    for (int r = 0; r < 5; ++r) {
      for (const HWND box : {d.name[r], d.id[r], d.password[r]}) d.Clear(box);
    }
    Type(d.name[0], L" 東 ");
    Type(d.id[1], L"x");
    Type(d.password[4], L"Y2");
    SendMessageW(d.check, BM_CLICK, 0, 0);
  };
  Run([&](const UserDialog& d) {
    edit(d);
    SendMessageW(d.cancel, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(AppSettings, before_) << "ｷｬﾝｾﾙ";
  Run([&](const UserDialog& d) {
    edit(d);
    PostMessageW(d.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(d.WaitUntilClosed());
  });
  EXPECT_EQ(AppSettings, before_) << "the close box";
  Run([&](const UserDialog& d) {
    edit(d);
    SendMessageW(d.ok, BM_CLICK, 0, 0);
  });
  AppSettingsRecord expected = before_;
  for (int n = 1; n <= 5; ++n) expected.AccountName[n] = expected.AccountID[n] = expected.AccountPass[n] = L"";
  expected.AccountName[1] = L" 東 ";  // nothing trimmed
  expected.AccountID[2] = L"x";
  expected.AccountPass[5] = L"Y2";
  expected.TimeOutFlag = false;
  EXPECT_EQ(AppSettings, expected);
}

// A name that the settings file would turn into "?" (Hangul typed, an emoji pasted) is told at OK, naming the
// characters, and the dialog stays open with the focus in that name, taking nothing until the user has changed it.
TEST_F(UserDialogTest, OkNamesTheCharactersANameCannotKeepAndStaysOpen) {
  // The box's whole text; the message box's text when one is there.
  const auto pressOkAndTakeMessage = [](const UserDialog& d) -> std::wstring {
    PostMessageW(d.ok, BM_CLICK, 0, 0);
    const HWND box = WaitForDialog(GetCurrentProcessId(), kProductTitle);
    if (!box) return L"<no message>";
    const std::wstring text = Text(GetDlgItem(box, 0xFFFF));
    EXPECT_TRUE(SendMessageW(GetDlgItem(box, 1088), STM_GETICON, 0, 0)) << "an icon";
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(standin_test::WaitUntilGone(box));
    return text;
  };
  Run([&](const UserDialog& d) {
    d.Clear(d.name[1]);
    Type(d.name[1], L"麻雀한");
    SetClipboardText(L"🀄");
    SendMessageW(d.name[3], EM_SETSEL, 0, -1);
    SendMessageW(d.name[3], WM_PASTE, 0, 0);
    EXPECT_EQ(pressOkAndTakeMessage(d), UnstorableNameMessage(2, {L"한"}));
    EXPECT_TRUE(IsWindowVisible(d.window)) << "still open";
    EXPECT_TRUE(WaitForFocus(d.name[1]));
    EXPECT_EQ(AppSettings.AccountName, before_.AccountName) << "nothing taken yet";

    Type(d.name[1], L"麻雀");
    EXPECT_EQ(pressOkAndTakeMessage(d), UnstorableNameMessage(4, {L"🀄"}));
    EXPECT_TRUE(WaitForFocus(d.name[3]));
    Type(d.name[3], L"四番♪");
    SendMessageW(d.ok, BM_CLICK, 0, 0);
    EXPECT_TRUE(d.WaitUntilClosed());
  });
  EXPECT_EQ(AppSettings.AccountName[2], L"麻雀");
  EXPECT_EQ(AppSettings.AccountName[4], L"四番♪");
}

// What a thread timer runs, in the modal loop of a dialog of this thread.
std::function<void()> onTimer;
void CALLBACK RunOnTimer(HWND, UINT, UINT_PTR, DWORD) { onTimer(); }

// The ID, password and seconds boxes have no input method: it could only compose characters they refuse.
TEST_F(UserDialogTest, OnlyTheNameBoxesHaveAnInputMethod) {
  bool checked = false;
  // The input context of a window can be asked for only on its own thread: a timer runs there, in the modal loop.
  onTimer = [&] {
    const HWND window = FindDialog(GetCurrentProcessId(), kUserTitle);
    const std::optional<UserDialog> d = window ? UserDialog::Wait(GetCurrentProcessId()) : std::nullopt;
    if (!d || checked) return;
    checked = true;
    for (int r = 0; r < 5; ++r) {
      const HIMC name = ImmGetContext(d->name[r]);
      EXPECT_TRUE(name) << r;
      ImmReleaseContext(d->name[r], name);
      EXPECT_FALSE(ImmGetContext(d->id[r])) << r;
      EXPECT_FALSE(ImmGetContext(d->password[r])) << r;
    }
    EXPECT_FALSE(ImmGetContext(d->seconds));
    PostMessageW(d->window, WM_CLOSE, 0, 0);
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &RunOnTimer);
  ShowUserDialog(owner_);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(checked);
}

TEST_F(UserDialogTest, PaintPullsTheDialogBackOntoTheScreen) {
  const platform::ScreenTwips screen = owner_.Screen();
  owner_.Move(screen.width - 1500, screen.height - 1500);
  Run([&](const UserDialog& d) {
    // The first paint comes once the dialog's queue has nothing else to do.
    WaitUntil([&] { return FrameTwips(d.window).right <= screen.width; }, kWaitMs);
    const RECT frame = FrameTwips(d.window);
    EXPECT_EQ(frame.right, screen.width);
    EXPECT_EQ(frame.top, screen.height - (frame.bottom - frame.top) + screen.caption);
  });
}

}  // namespace
