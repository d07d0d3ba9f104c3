// The two dialogs opened from the real program's main window and worked from outside as a user would; what they
// change reaches "config.ini" when the main window closes, and the next start shows it again.
#include <fstream>

#include "app/MainWindowRules.h"
#include "settings/PasswordScrambler.h"
#include "tests/wine/dialogs_rig.h"
#include "tests/wine/program_process.h"

namespace {

using namespace dialogs_test;
using program_test::Click;
using program_test::Control;
using program_test::ListText;
using program_test::ProgramFolder;
using program_test::ProgramProcess;
using program_test::UserList;

// Each test gets its own folder and a program started on it. Settings are compared only after
// CloseMain has seen the process end, while what the windows show is read from the running
// program.
class DialogsInTheProgram : public testing::Test {
 protected:
  void SetUp() override {
    // Account 1 is complete, account 2 is absent and account 3 has no password, so a test can
    // remove, add and leave alone an account in one run. The time limit starts switched off at 45
    // seconds.
    folder_.Write(L"config.ini",
                  L"[TimeOut]\nTimeOutSec=45\nTimeOutFlag=False\n"
                  L"[Users]\nName1=東風 太郎\nID1=taro01\nPassWord1=pass1\nName3=ｻﾝﾊﾞﾝ\nID3=third3\n"
                  L"[WindowPosition]\nX=1500\nY=3000\n");
    Start();
  }
  // Also serves for a restart: program_ and main_ are both replaced, so window handles taken
  // before the call belong to the old process. An ASSERT that fails here ends only this function,
  // so a test calling it must check for the failure itself.
  void Start() {
    program_ = ProgramProcess::Start(folder_);
    ASSERT_TRUE(program_);
    main_ = program_->MainWindow();
    ASSERT_TRUE(main_);
  }
  // The user information dialog, opened by the main window's button.
  std::optional<UserDialog> OpenUserDialog() {
    Click(Control(main_, L"Button", L"ﾕｰｻﾞｰ情報管理"));
    return UserDialog::Wait(program_->Pid());
  }
  // The About box, opened from the notification-area icon's menu.
  HWND OpenAbout() {
    program_test::TrayMouse(main_, WM_RBUTTONUP);
    HWND menu = nullptr;
    // The menu appears some time after the click, so it is polled; the assignment inside the
    // condition keeps the handle for the next step. A menu that never opens gives nullptr, just as
    // a missing dialog does, so callers need one check.
    if (!WaitUntil([&] { return (menu = program_->OpenMenu()) != nullptr; }, kWaitMs)) return nullptr;
    PostMessageW(menu, WM_KEYDOWN, 'V', 0);  // ﾊﾞｰｼﾞｮﾝ情報(&V)
    return WaitForDialog(program_->Pid(), kAboutTitle);
  }
  // Waits for the process to end with exit code 0, so that the settings read afterwards are final.
  void CloseMain() {
    Click(Control(main_, L"Button", L"ｷｬﾝｾﾙ"));
    ASSERT_EQ(program_->WaitForExit(), 0u);
  }
  // Call it while the dialog is open, since the main window is disabled only then. The dialog sits
  // one caption height right of and below its owner: with a caption of 19 pixels, 285 twips, an
  // owner at 1500 puts it at 1785.
  void ExpectOpensBesideTheMainWindow(HWND dialog) {
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), main_);
    EXPECT_FALSE(IsWindowEnabled(main_)) << "modal";
    const RECT frame = FrameTwips(dialog), owner = FrameTwips(main_);
    EXPECT_EQ(frame.left, owner.left + CaptionTwips());
    EXPECT_EQ(frame.top, owner.top + CaptionTwips());
  }
  std::wstring Users(const char* key) const { return folder_.Setting("Users", key); }

  // Declared before program_ and so destroyed after it: the folder object outlives the process
  // object that was started on it.
  ProgramFolder folder_;
  std::unique_ptr<ProgramProcess> program_;
  HWND main_ = nullptr;
};

TEST_F(DialogsInTheProgram, AccountsAndTheTimeLimitEditedThereSurviveARestart) {
  std::optional<UserDialog> d = OpenUserDialog();
  ASSERT_TRUE(d);
  ExpectOpensBesideTheMainWindow(d->window);
  ASSERT_TRUE(WaitForFocus(d->name[0]));
  for (const HWND box : {d->name[0], d->id[0], d->password[0]}) d->Clear(box);  // account 1 removed
  Type(d->name[1], L"南 次郎");
  // The hyphen is typed to be refused: the ID is expected as "jiro02" in the file and after the
  // restart.
  Type(d->id[1], L"jiro-02");
  Type(d->password[1], L"Se_cret9");
  // A character from the input method is refused in the password as the underscore is, which
  // leaves "Secret9".
  Type(d->password[1], L"東", WM_IME_CHAR);
  SendMessageW(d->check, BM_CLICK, 0, 0);
  ASSERT_TRUE(Focus(d->seconds));
  d->Clear(d->seconds);
  // Leaving the emptied box fills in 30. The focus arriving on OK shows that the box has been
  // left, so its text is read only after that.
  PostKey(d->seconds, VK_TAB);
  ASSERT_TRUE(WaitForFocus(d->ok));
  EXPECT_EQ(Text(d->seconds), L"30");
  ASSERT_TRUE(Focus(d->seconds));
  Type(d->seconds, L"5a67");  // replaces the selected "30"; the letter and a third digit are refused
  EXPECT_EQ(Text(d->seconds), L"56");
  Click(d->ok);
  ASSERT_TRUE(d->WaitUntilClosed());
  EXPECT_TRUE(WaitUntil([this] { return IsWindowEnabled(main_) != FALSE; }, kWaitMs));
  // The account list is built again from the new names.
  EXPECT_TRUE(WaitUntil([this] { return ListText(UserList(main_), 1) == AccountRowText(2, L"南 次郎"); }, kWaitMs));
  // A removed account keeps its row and number with an empty name. Rows count from 0 and accounts
  // from 1.
  EXPECT_EQ(ListText(UserList(main_), 0), AccountRowText(1, L""));
  CloseMain();

  EXPECT_EQ(Users("Name1"), L"");
  EXPECT_EQ(Users("ID1"), L"");
  // The emptied name and ID read back as empty texts, but the password reads as "<missing>".
  EXPECT_EQ(Users("PassWord1"), L"<missing>");
  EXPECT_EQ(Users("Name2"), L"南 次郎");
  EXPECT_EQ(Users("ID2"), L"jiro02");
  // Two checks belong together: the stored text differs from the password, and decoding it gives
  // the password back.
  EXPECT_NE(Users("PassWord2"), L"Secret9") << "scrambled";
  EXPECT_EQ(DecodePassword(Users("PassWord2")), L"Secret9");
  EXPECT_EQ(Users("Name3"), L"ｻﾝﾊﾞﾝ");
  EXPECT_EQ(folder_.Setting("TimeOut", "TimeOutFlag"), L"True");
  EXPECT_EQ(folder_.Setting("TimeOut", "TimeOutSec"), L"56");

  // The second process starts on the same folder, so it shows what the first one saved.
  ASSERT_NO_FATAL_FAILURE(Start());
  d = OpenUserDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(Text(d->name[1]), L"南 次郎");
  EXPECT_EQ(Text(d->id[1]), L"jiro02");
  EXPECT_EQ(Text(d->password[1]), L"Secret9");  // Wine hands a password box's text to WM_GETTEXT
  EXPECT_TRUE(d->Checked());
  EXPECT_EQ(Text(d->seconds), L"56");
  Click(d->cancel);
  ASSERT_TRUE(d->WaitUntilClosed());
  CloseMain();
}

TEST_F(DialogsInTheProgram, CancelLeavesTheAccountsAndTheTimeLimitAsTheyWere) {
  std::optional<UserDialog> d = OpenUserDialog();
  ASSERT_TRUE(d);
  d->Clear(d->name[0]);
  Type(d->name[0], L"別人");
  // Index 2 is account 3, whose ID must still be "third3" at the end.
  Type(d->id[2], L"x");
  SendMessageW(d->check, BM_CLICK, 0, 0);
  ASSERT_TRUE(Focus(d->seconds));
  Type(d->seconds, L"9");
  Click(d->cancel);
  ASSERT_TRUE(d->WaitUntilClosed());
  // The dialog is closed but the program still runs: the list must show the old name before the
  // file is looked at.
  EXPECT_EQ(ListText(UserList(main_), 0), AccountRowText(1, L"東風 太郎"));
  CloseMain();

  EXPECT_EQ(Users("Name1"), L"東風 太郎");
  EXPECT_EQ(Users("ID1"), L"taro01");
  EXPECT_EQ(DecodePassword(Users("PassWord1")), L"pass1");
  EXPECT_EQ(Users("ID3"), L"third3");
  EXPECT_EQ(folder_.Setting("TimeOut", "TimeOutFlag"), L"False");
  EXPECT_EQ(folder_.Setting("TimeOut", "TimeOutSec"), L"45");
}

TEST_F(DialogsInTheProgram, TheAboutBoxShowsTheProgramsVersionAndTexts) {
  const HWND about = OpenAbout();
  ASSERT_TRUE(about);
  ExpectOpensBesideTheMainWindow(about);
  EXPECT_TRUE(Child(about, L"Static", L"ミルノア"));
  EXPECT_TRUE(Child(about, L"Static", L"ﾊﾞｰｼﾞｮﾝ 2.1.7"));
  // What the user sees: the icon, the title and the version; the rows that name people and places show only
  // when the product has them (none yet), and no label is empty.
  const std::vector<HWND> labels = Children(about, L"Static");
  ASSERT_EQ(labels.size(), 8u);
  EXPECT_TRUE(SendMessageW(labels[6], STM_GETICON, 0, 0)) << "the program's icon";
  EXPECT_TRUE(IsWindowVisible(labels[6]));
  std::vector<std::wstring> shown;
  for (const HWND label : labels) {
    const LONG type = GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK;
    if (IsWindowVisible(label) && type != SS_ICON && type != SS_ETCHEDHORZ) shown.push_back(Text(label));
  }
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"ミルノア", L"ﾊﾞｰｼﾞｮﾝ 2.1.7"}));

  // Wine registers no system-information viewer.
  Click(Child(about, L"Button", L"ｼｽﾃﾑ情報(&S)..."));
  const HWND box = program_->MessageBox(kProductTitle);
  ASSERT_TRUE(box);
  EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)), kNoSysInfo);
  Click(GetDlgItem(box, IDOK));
  ASSERT_TRUE(standin_test::WaitUntilGone(box));
  EXPECT_TRUE(IsWindow(about));

  const HWND ok = Child(about, L"Button", L"OK");
  ASSERT_TRUE(Focus(ok));
  PostKey(ok, VK_ESCAPE);
  EXPECT_TRUE(standin_test::WaitUntilGone(about));
  EXPECT_TRUE(WaitUntil([this] { return IsWindowEnabled(main_) != FALSE; }, kWaitMs));
  CloseMain();
}

}  // namespace
