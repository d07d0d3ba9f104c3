// The forms layer against the real window manager: placement in twips, the order and cancelling of the close
// events, key handling through the dialog keys and key preview, typed-character filtering, modal show.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Events.h"
#include "tests/wine/balloon_tips.h"
#include "tests/wine/dialogs_rig.h"

namespace {

using namespace platform;

// Runs `act` while the thread's keyboard state holds `key` down, and puts the state back.
void WithKeyHeld(BYTE key, const std::function<void()>& act) {
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE held[256];
  std::copy(std::begin(keys), std::end(keys), held);
  held[key] = 0x80;
  SetKeyboardState(held);
  act();
  SetKeyboardState(keys);
}

// A form with the kinds of controls the program's dialogs use; it records the events it sees.
class TestForm : public Form {
 public:
  // The handlers are assigned before any window exists, and each appends one fixed string, so a
  // test can compare the whole sequence of events as a list.
  TestForm() {
    cmdOK.Click = [this] { events.push_back(L"cmdOK_Click"); };
    cmdCancel.Click = [this] { events.push_back(L"cmdCancel_Click"); };
    chkRetry.Click = [this] { events.push_back(L"chkRetry_Click " + std::to_wstring(chkRetry.Value())); };
    // The character is recorded before it is filtered, so a refused one leaves an entry too;
    // setting the reference to 0 drops it.
    txtSeconds.KeyPress = [this](wchar_t& key) {
      events.push_back(std::wstring(L"txtSeconds_KeyPress ") + key);
      if (key < L'0' || key > L'9') key = 0;
    };
    txtSeconds.GotFocus = [this] { events.push_back(L"txtSeconds_GotFocus"); };
    txtSeconds.LostFocus = [this] { events.push_back(L"txtSeconds_LostFocus"); };
    mnuHelp.Click = [this] { events.push_back(L"mnuHelp_Click"); };
  }

  // Grows until a test clears it. Most tests clear it after Show, which has already recorded
  // Form_Load.
  std::vector<std::wstring> events;
  // The two cancel flags are read anew at each attempt to close. visibleAtLoad starts as true, so
  // a check for false passes only if Form_Load really ran while the window was hidden.
  bool cancelQuery = false, cancelUnload = false, abandon = false, visibleAtLoad = true;
  // Optional hooks, run inside the event after it has been recorded. onQueryUnload runs before
  // cancelQuery is read.
  std::function<void()> onLoad, onQueryUnload;

  Frame fraBox;
  Label lblCount;
  TextBox txtName, txtSeconds, txtPassword;
  CheckBox chkRetry;
  ComboBox cboList;
  Line linSeparator;
  Picture imgIcon;
  Button cmdOK, cmdCancel;
  MenuItem mnuHelp;

 private:
  // Rectangles are left, top, width, height in twips; a control naming fraBox as its container
  // counts from the frame's corner. The order of the rows matters: it is the tab order, and
  // txtName gets the first focus because nothing above it takes one. The 2 that ends the
  // txtSeconds row is its typing limit.
  FormLayout Layout() override {
    return {
        .caption = L"ﾃｽﾄ",
        .width = 4365,
        .height = 3915,
        .options = kKeyPreview | kProgramIcon,
        .controls =
            {
                {fraBox, L"ﾀｲﾑｱｳﾄ", {120, 2280, 4095, 855}},
                {lblCount, L"", {120, 120, 120, 240}, kBorder | kAutoSize},
                {txtName, L"名前", {480, 600, 1215, 270}},
                {txtSeconds, L"30", {2475, 360, 375, 270}, 0, &fraBox, 2},
                {txtPassword, L"", {2400, 600, 1455, 270}, kPassword},
                {chkRetry, L"指定時間でﾘﾄﾗｲする   ", {240, 360, 2115, 255}, 0, &fraBox},
                {cboList, L"", {240, 1200, 2055, 300}},
                {linSeparator, L"", {0, 1500, 4365, 0}},
                {imgIcon, L"", {3600, 120, 720, 720}},
                {cmdOK, L"OK", {1800, 3360, 1095, 375}, kDefault},
                {cmdCancel, L"ｷｬﾝｾﾙ", {3120, 3360, 1095, 375}, kCancel},
            },
        .menuBar = {{&mnuHelp, L"ﾍﾙﾌﾟ", L"F1"}},
        .popups = {},
    };
  }
  void Form_Load() override {
    visibleAtLoad = IsWindowVisible(Handle());
    events.push_back(L"Form_Load");
    if (onLoad) onLoad();
    // Last, so that the event and the hook have run before the form is given up.
    if (abandon) Abandon();
  }
  void Form_QueryUnload(bool& cancel) override {
    events.push_back(L"Form_QueryUnload");
    if (onQueryUnload) onQueryUnload();
    cancel = cancelQuery;
  }
  // Reached only when Form_QueryUnload has not cancelled.
  void Form_Unload(bool& cancel) override {
    events.push_back(L"Form_Unload");
    cancel = cancelUnload;
  }
  // Records key code and shift state as numbers: Ctrl+C gives "Form_KeyUp 67 2".
  void Form_KeyUp(int keyCode, int shift) override {
    events.push_back(L"Form_KeyUp " + std::to_wstring(keyCode) + L" " + std::to_wstring(shift));
  }
};

// The control's rectangle in pixels, relative to its parent window. MapWindowPoints takes the RECT
// as two points, hence the count of 2.
RECT ClientRectOf(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Several passes, so that messages posted while others are being handled get their turn as well.
void Pump() {
  for (int i = 0; i < 5; ++i) ProcessPendingEvents();
}

// Posts a key press and release to `control` as the keyboard would, and lets the form handle it.
void Key(HWND control, WPARAM key) {
  // Posted, not sent: Tab, Enter and Esc are handled on the way out of the message queue, which a
  // sent message never enters. The 1 is the repeat count.
  PostMessageW(control, WM_KEYDOWN, key, 1);
  // The two top bits mark a key that was down and is now being released.
  PostMessageW(control, WM_KEYUP, key, 0xC0000001);
  Pump();
}

// Each test gets a form of its own, not yet shown; the test decides when to open it.
class FormsTest : public testing::Test {
 protected:
  void TearDown() override {
    if (form.Loaded()) {
      // A cancel flag left set by the test would make Unload refuse, and the window would outlive
      // the test.
      form.cancelQuery = form.cancelUnload = false;
      form.Unload();
    }
  }
  TestForm form;
};

TEST_F(FormsTest, PlacesControlsInTwipsAtFifteenPerPixel) {
  ASSERT_TRUE(form.Show());
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 4365 / 15);
  EXPECT_EQ(client.bottom, 3915 / 15);
  // In pixels the button's table row is 1800/15 = 120, 3360/15 = 224, 1095/15 = 73 wide and 375/15
  // = 25 high.
  EXPECT_EQ(ClientRectOf(form.cmdOK.Handle()).left, 120);
  EXPECT_EQ(ClientRectOf(form.cmdOK.Handle()).top, 224);
  EXPECT_EQ(ClientRectOf(form.cmdOK.Handle()).right, 120 + 73);
  EXPECT_EQ(ClientRectOf(form.cmdOK.Handle()).bottom, 224 + 25);
  // Inside the frame: relative to the frame's corner.
  EXPECT_EQ(ClientRectOf(form.chkRetry.Handle()).left, (120 + 240) / 15);
  // 2640/15 = 176. The frame's offset is part of the result, so the check box is measured from the
  // form's client area.
  EXPECT_EQ(ClientRectOf(form.chkRetry.Handle()).top, (2280 + 360) / 15);
  const RECT line = ClientRectOf(form.linSeparator.Handle());
  EXPECT_EQ(line.top, 100);
  EXPECT_EQ(line.right - line.left, 4365 / 15);
  // The outer frame in twips is the client area plus caption, menu bar and border.
  EXPECT_GT(form.Width(), 4365);
  EXPECT_GT(form.Height(), 3915 + 2 * form.Screen().caption);
  // The window font is the system's message font, Japanese on this system.
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form.cmdOK.Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
  NONCLIENTMETRICSW metrics{};
  // The system tells the structure's version by this size, so it must be set before the call.
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName);
}

TEST_F(FormsTest, MoveAndPositionAreInTwips) {
  ASSERT_TRUE(form.Show());
  form.Move(1500, 3000);
  RECT frame;
  GetWindowRect(form.Handle(), &frame);
  EXPECT_EQ(frame.left, 100);
  EXPECT_EQ(frame.top, 200);
  EXPECT_EQ(form.Left(), 1500);
  EXPECT_EQ(form.Top(), 3000);
  // A minimized form reports the place it is restored to.
  ShowWindow(form.Handle(), SW_MINIMIZE);
  // While minimized, the window's own rectangle is not this place, so the position cannot simply
  // be read from GetWindowRect.
  EXPECT_EQ(form.Left(), 1500);
  EXPECT_EQ(form.Top(), 3000);
  form.Restore();
  EXPECT_FALSE(IsIconic(form.Handle()));
}

TEST_F(FormsTest, LoadRunsBeforeTheFormIsShown) {
  ASSERT_TRUE(form.Show());
  EXPECT_FALSE(form.visibleAtLoad);
  EXPECT_TRUE(IsWindowVisible(form.Handle()));
  EXPECT_EQ(form.events.front(), L"Form_Load");
}

TEST_F(FormsTest, AbandonedInLoadGoesWithoutCloseEvents) {
  form.abandon = true;
  EXPECT_FALSE(form.Show());
  EXPECT_FALSE(form.Loaded());
  // Form_Load alone: neither Form_QueryUnload nor Form_Unload follows an Abandon.
  EXPECT_EQ(form.events, std::vector<std::wstring>{L"Form_Load"});
}

// Refuses the creation of every window of one class on this thread while it lives, as the system does when
// no window handles are left.
class RefusedWindowClass {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the object. The name is set before the
  // hook is installed, because the hook reads it.
  explicit RefusedWindowClass(const wchar_t* name) {
    refused_ = name;
    hook_ = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
  }
  ~RefusedWindowClass() { UnhookWindowsHookEx(hook_); }
  // False when the hook could not be installed; the test asserts this first, since creation would
  // then not be refused at all.
  explicit operator bool() const { return hook_ != nullptr; }

 private:
  // For HCBT_CREATEWND, wParam is the handle of the window being created, and a nonzero result
  // makes its creation fail. The code is tested first because wParam means something else for
  // other codes. Window class names ignore case, hence lstrcmpiW.
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    wchar_t name[64] = {};
    if (code == HCBT_CREATEWND && GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64) &&
        lstrcmpiW(name, refused_) == 0) {
      return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // Static because the system calls Hook without an object. Two instances alive at once would
  // therefore share the name set last.
  static inline const wchar_t* refused_ = nullptr;
  HHOOK hook_ = nullptr;
};

BOOL CALLBACK CountTestForm(HWND window, LPARAM data) {
  wchar_t title[16] = {};
  GetWindowTextW(window, title, 16);
  if (std::wstring(title) == L"ﾃｽﾄ") ++*reinterpret_cast<int*>(data);
  return TRUE;
}

// A form one of whose controls cannot be made does not open: no Load (which would read the missing list's -1 as
// a choice), no close events, nothing of it left on screen, and a modal form leaves its owner enabled.
TEST_F(FormsTest, AFormWhoseControlCannotBeMadeDoesNotOpen) {
  const auto openForms = [] {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountTestForm, reinterpret_cast<LPARAM>(&count));
    return count;
  };
  {
    const RefusedWindowClass noLists(L"ComboBox");
    ASSERT_TRUE(noLists);
    EXPECT_FALSE(form.Show());
    EXPECT_FALSE(form.Loaded());
    EXPECT_TRUE(form.events.empty());
    EXPECT_EQ(openForms(), 0);
    EXPECT_FALSE(form.txtName.Handle());  // made before the list, gone with the form
  }
  ASSERT_TRUE(form.Show());
  TestForm dialog;
  {
    const RefusedWindowClass noLists(L"ComboBox");
    dialog.ShowModal(form);
  }
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_TRUE(dialog.events.empty());
  EXPECT_TRUE(IsWindowEnabled(form.Handle()));
  EXPECT_EQ(openForms(), 1);
}

TEST_F(FormsTest, CloseRaisesQueryUnloadThenUnloadEitherOfWhichCancels) {
  ASSERT_TRUE(form.Show());
  form.events.clear();
  // Three attempts follow: the first stops at Form_QueryUnload, the second gets as far as
  // Form_Unload, the third closes. That makes 1 + 2 + 2 = 5 events.
  form.cancelQuery = true;
  SendMessageW(form.Handle(), WM_CLOSE, 0, 0);  // the close box
  EXPECT_TRUE(form.Loaded());
  form.cancelQuery = false;
  form.cancelUnload = true;
  form.Unload();
  EXPECT_TRUE(form.Loaded());
  form.cancelUnload = false;
  form.Unload();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(form.events, (std::vector<std::wstring>{L"Form_QueryUnload", L"Form_QueryUnload", L"Form_Unload",
                                                    L"Form_QueryUnload", L"Form_Unload"}));
  // The controls are gone with the window; using them is harmless.
  form.cmdOK.Caption(L"x");
  // Without a window the caption just set is not kept, and reading gives an empty string.
  EXPECT_EQ(form.cmdOK.Caption(), L"");
}

TEST_F(FormsTest, ShowsAgainAfterUnloadWithAFreshWindow) {
  ASSERT_TRUE(form.Show());
  form.txtName.Text(L"changed");
  form.Caption(std::wstring(L"ﾃｽﾄ") + L"のﾊﾞｰｼﾞｮﾝ情報");  // made at run time, gone after the call
  EXPECT_EQ(form.Caption(), L"ﾃｽﾄのﾊﾞｰｼﾞｮﾝ情報");
  form.Unload();
  ASSERT_TRUE(form.Show());
  // Both texts come from the layout table again; changes made at run time went with the old
  // window.
  EXPECT_EQ(form.txtName.Text(), L"名前");
  EXPECT_EQ(form.Caption(), L"ﾃｽﾄ");
}

TEST_F(FormsTest, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  ASSERT_TRUE(form.Show());
  form.txtName.SetFocus();
  form.events.clear();
  // The button is pressed on key down, so its click is recorded before the Form_KeyUp of the same
  // key.
  Key(form.txtName.Handle(), VK_RETURN);
  Key(form.txtName.Handle(), VK_ESCAPE);
  EXPECT_EQ(form.events,
            (std::vector<std::wstring>{L"cmdOK_Click", L"Form_KeyUp 13 0", L"cmdCancel_Click", L"Form_KeyUp 27 0"}));
  // A disabled default button is not pressed.
  form.cmdOK.Enabled(false);
  form.events.clear();
  Key(form.txtName.Handle(), VK_RETURN);
  // The key still reaches the key preview although no button takes it.
  EXPECT_EQ(form.events, std::vector<std::wstring>{L"Form_KeyUp 13 0"});
}

TEST_F(FormsTest, TabMovesTheFocusInTableOrderWithFocusEvents) {
  ASSERT_TRUE(form.Show());
  EXPECT_EQ(GetFocus(), form.txtName.Handle());  // the first control that takes the focus
  form.events.clear();
  Key(form.txtName.Handle(), VK_TAB);
  EXPECT_EQ(GetFocus(), form.txtSeconds.Handle());
  Key(form.txtSeconds.Handle(), VK_TAB);
  EXPECT_EQ(GetFocus(), form.txtPassword.Handle());
  // The focus moves on key down, so txtSeconds_GotFocus precedes the first key up. The other two
  // boxes have no focus handlers and leave no entries.
  EXPECT_EQ(form.events, (std::vector<std::wstring>{L"txtSeconds_GotFocus", L"Form_KeyUp 9 0", L"txtSeconds_LostFocus",
                                                    L"Form_KeyUp 9 0"}));
}

TEST_F(FormsTest, KeyPreviewSeesTheShiftState) {
  ASSERT_TRUE(form.Show());
  form.events.clear();
  WithKeyHeld(VK_CONTROL, [this] {
    PostMessageW(form.cboList.Handle(), WM_KEYUP, 'C', 0xC0000001);
    Pump();
  });
  EXPECT_EQ(form.events, std::vector<std::wstring>{L"Form_KeyUp 67 2"});
}

TEST_F(FormsTest, KeyPressDropsWhatItSetsToZeroAndTheLengthLimitHolds) {
  ASSERT_TRUE(form.Show());
  // The table's "30" already fills the limit of 2, so the box must be emptied first.
  form.txtSeconds.Text(L"");
  form.events.clear();
  for (const wchar_t c : std::wstring(L"1x23")) SendMessageW(form.txtSeconds.Handle(), WM_CHAR, c, 1);
  EXPECT_EQ(form.txtSeconds.Text(), L"12");  // "x" dropped, "3" past the limit of 2
  // Four, not two: the handler also sees the "x" it drops and the "3" that the full box then
  // refuses.
  EXPECT_EQ(form.events.size(), 4u);
  // Characters from the input method pass the same handler.
  form.txtSeconds.Text(L"");
  // Refused by the digit check in KeyPress, like the "x" above.
  SendMessageW(form.txtSeconds.Handle(), WM_IME_CHAR, L'東', 1);
  SendMessageW(form.txtSeconds.Handle(), WM_IME_CHAR, L'5', 1);
  EXPECT_EQ(form.txtSeconds.Text(), L"5");
  // The limit is for typing only.
  form.txtSeconds.Text(L"12345");
  EXPECT_EQ(form.txtSeconds.Text(), L"12345");
  EXPECT_EQ(SendMessageW(form.txtPassword.Handle(), EM_GETPASSWORDCHAR, 0, 0), L'*');
}

// Every road of a paste (the context menu's WM_PASTE, Ctrl+V, Shift+Insert) goes through the handler, and its
// note is shown at the box once the text is in.
TEST_F(FormsTest, EachPasteGoesThroughThePasteHandlerAndItsNoteFollowsTheInsertion) {
  ASSERT_TRUE(form.Show());
  balloon_test::BalloonTips tips;
  ASSERT_TRUE(tips.Hooked());
  // A key filter that refuses every typed character does not stop Ctrl+V.
  form.txtName.KeyPress = [](wchar_t& key) { key = L'\0'; };
  form.txtName.Paste = [](std::wstring& text) {
    text = L"[" + text + L"]";
    return platform::BoxNote{L"題", text == L"[]" ? L"" : L"注 " + text};
  };
  const HWND box = form.txtName.Handle();
  const auto ctrlV = [box] { SendMessageW(box, WM_CHAR, 0x16, 1); };
  const auto shiftInsert = [box] {
    WithKeyHeld(VK_SHIFT, [box] { SendMessageW(box, WM_KEYDOWN, VK_INSERT, 0x01520001); });
  };
  const std::pair<const char*, std::function<void()>> roads[] = {
      {"WM_PASTE", [box] { SendMessageW(box, WM_PASTE, 0, 0); }}, {"Ctrl+V", ctrlV}, {"Shift+Insert", shiftInsert}};
  for (const auto& [what, paste] : roads) {
    dialogs_test::SetClipboardText(L"ab東");
    form.txtName.Text(L"");
    paste();
    EXPECT_EQ(form.txtName.Text(), L"[ab東]") << what;
    const std::vector<balloon_test::Tip> shown = balloon_test::BalloonTips::Taken();
    ASSERT_EQ(shown.size(), 1u) << what;
    EXPECT_EQ(shown[0].box, box);
    EXPECT_EQ(shown[0].title, L"題");
    EXPECT_EQ(shown[0].text, L"注 [ab東]");
    EXPECT_EQ(shown[0].boxText, L"[ab東]") << what << ": the note after the insertion";
  }
  // A note without text is not shown.
  dialogs_test::SetClipboardText(L"");
  ctrlV();
  EXPECT_TRUE(balloon_test::BalloonTips::Taken().empty());
  form.txtName.Paste = nullptr;
  form.txtName.KeyPress = nullptr;
}

TEST_F(FormsTest, CheckBoxValueRaisesClickWhenItChanges) {
  ASSERT_TRUE(form.Show());
  form.events.clear();
  form.chkRetry.Value(true);
  // No change, so no event: the two entries expected below come from the first call and from the
  // click.
  form.chkRetry.Value(true);
  SendMessageW(form.chkRetry.Handle(), BM_CLICK, 0, 0);  // the user's click
  EXPECT_FALSE(form.chkRetry.Value());
  EXPECT_EQ(form.events, (std::vector<std::wstring>{L"chkRetry_Click 1", L"chkRetry_Click 0"}));
}

TEST_F(FormsTest, AutoSizeLabelFollowsItsText) {
  ASSERT_TRUE(form.Show());
  form.lblCount.Caption(L"試行回数 1");
  const RECT one = ClientRectOf(form.lblCount.Handle());
  form.lblCount.Caption(L"試行回数 1000");
  const RECT four = ClientRectOf(form.lblCount.Handle());
  // The table's 120 twips are only 8 pixels, too narrow for the text, so the label must have
  // grown.
  EXPECT_GT(one.right - one.left, 120 / 15);
  EXPECT_GT(four.right - four.left, one.right - one.left);
  // It grows to the right; the left edge stays.
  EXPECT_EQ(four.left, one.left);
  EXPECT_NE(GetWindowLongW(form.lblCount.Handle(), GWL_EXSTYLE) & WS_EX_STATICEDGE, 0);
}

TEST_F(FormsTest, ComboBoxChoosesOnly) {
  ASSERT_TRUE(form.Show());
  for (const wchar_t* text : {L"第一東風荘", L"第二東風荘", L"VIP会員専用"}) form.cboList.AddItem(text);
  EXPECT_EQ(form.cboList.ListCount(), 3);
  // Adding rows chooses none of them; -1 means no choice.
  EXPECT_EQ(form.cboList.ListIndex(), -1);
  form.cboList.ListIndex(2);
  EXPECT_EQ(form.cboList.ListIndex(), 2);
  // The low two bits hold the kind of combo box as a number, not as separate flags, so the masked
  // value is compared whole.
  EXPECT_EQ(GetWindowLongW(form.cboList.Handle(), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  form.cboList.Clear();
  EXPECT_EQ(form.cboList.ListCount(), 0);
}

// What each kind of control decides for itself: a frame lies beneath the controls it surrounds, a combo box's
// window holds its opened list, the line is two pixels high, only a coloured label answers its colours.
TEST_F(FormsTest, EachControlKindPlacesAndColoursItself) {
  ASSERT_TRUE(form.Show());
  // The frame is first in the table and yet last in the stacking order.
  EXPECT_EQ(GetWindow(form.cmdOK.Handle(), GW_HWNDLAST), form.fraBox.Handle());
  RECT box{}, list{};
  GetWindowRect(form.cboList.Handle(), &box);
  SendMessageW(form.cboList.Handle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
  EXPECT_GE(list.bottom - box.bottom, 4 * (box.bottom - box.top));  // room for the rows below the closed box
  const RECT line = ClientRectOf(form.linSeparator.Handle());
  EXPECT_EQ(line.bottom - line.top, 2);
  const HDC dc = GetDC(form.lblCount.Handle());
  // Asks the form for the label's colours with the message a static control sends its parent
  // before painting.
  const auto colours = [&] {
    return SendMessageW(form.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(form.lblCount.Handle()));
  };
  // Red is a marker: it shows that the answer for an uncoloured label really sets the default text
  // colour.
  SetTextColor(dc, Rgb(255, 0, 0));
  colours();
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  form.lblCount.ForeColor(Rgb(0, 0, 255));
  EXPECT_EQ(colours(), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(GetTextColor(dc), Rgb(0, 0, 255));
  ReleaseDC(form.lblCount.Handle(), dc);
}

TEST_F(FormsTest, MenuItemsKeepTheirShortcutTextGreyOutAndShowTheirCheckMark) {
  ASSERT_TRUE(form.Show());
  const HMENU bar = GetMenu(form.Handle());
  ASSERT_NE(bar, nullptr);
  const UINT id = GetMenuItemID(bar, 0);
  wchar_t text[64] = {};
  GetMenuStringW(bar, id, text, 64, MF_BYCOMMAND);
  // Caption and shortcut are one menu string joined by a tab, so a new caption must have the
  // shortcut put back behind it.
  EXPECT_STREQ(text, L"ﾍﾙﾌﾟ\tF1");
  form.mnuHelp.Caption(L"ﾍﾙﾌﾟ(&H)");
  GetMenuStringW(bar, id, text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"ﾍﾙﾌﾟ(&H)\tF1");
  form.events.clear();
  // A zero high word and a zero lParam make this a menu choice, not a control's notification.
  SendMessageW(form.Handle(), WM_COMMAND, id, 0);
  EXPECT_EQ(form.events, std::vector<std::wstring>{L"mnuHelp_Click"});
  EXPECT_EQ(GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED, 0u);
  form.mnuHelp.Checked(true);
  EXPECT_NE(GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED, 0u);
  form.mnuHelp.Enabled(false);
  EXPECT_NE(GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED, 0u) << "the check mark stays on a greyed entry";
  GetMenuStringW(bar, id, text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"ﾍﾙﾌﾟ(&H)\tF1");
  form.mnuHelp.Checked(false);
  EXPECT_EQ(GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // A new window starts from the table: unchecked.
  form.mnuHelp.Checked(true);
  form.Unload();
  ASSERT_TRUE(form.Show());
  // The menu is fetched again because the old handle, bar, was destroyed with the first window.
  EXPECT_EQ(GetMenuState(GetMenu(form.Handle()), GetMenuItemID(GetMenu(form.Handle()), 0), MF_BYCOMMAND) & MF_CHECKED,
            0u);
}

TEST_F(FormsTest, DisablingTheFocusedControlPassesTheFocusOn) {
  ASSERT_TRUE(form.Show());
  form.txtName.SetFocus();
  form.txtName.Enabled(false);
  // The next control in table order that takes the focus, the same one Tab would reach.
  EXPECT_EQ(GetFocus(), form.txtSeconds.Handle());
}

TEST_F(FormsTest, ModalFormDisablesItsOwnerUntilUnloaded) {
  ASSERT_TRUE(form.Show());
  TestForm dialog;
  // Starts as true, so the check below passes only if the hook ran and found the owner disabled.
  bool ownerEnabledDuringModal = true;
  HWND owner = nullptr;
  // Posted, so the close waits in the queue until the modal loop fetches it; without it ShowModal
  // would keep waiting for a user.
  dialog.onLoad = [&] { PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0); };
  // Read at this point because the dialog's window still exists and the modal state still holds;
  // after ShowModal both are gone.
  dialog.onQueryUnload = [&] {
    ownerEnabledDuringModal = IsWindowEnabled(form.Handle());
    owner = GetWindow(dialog.Handle(), GW_OWNER);
  };
  dialog.ShowModal(form);
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_EQ(owner, form.Handle());
  EXPECT_FALSE(ownerEnabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(form.Handle()));
  EXPECT_EQ(dialog.events.back(), L"Form_Unload");
}

}  // namespace
