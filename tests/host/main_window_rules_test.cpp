#include <gtest/gtest.h>

#include <climits>

#include "app/MainWindowMessages.h"
#include "app/MainWindowRules.h"
#include "platform/shell/TrayIcon_win32.h"
#include "platform/text/Text.h"
#include "res/product.h"
#include "tests/status_texts.h"

namespace {

TEST(MainWindowLists, AccountRowReadsNumberColonAndNameOrUnregistered) {
  EXPECT_EQ(AccountRowText(3, L""), L"3: ＊未登録");
  EXPECT_EQ(AccountRowText(1, L"デモ"), L"1: デモ");
  // A name of blanks is a name: only an empty one reads as unregistered.
  EXPECT_EQ(AccountRowText(5, L" "), L"5:  ");
}

TEST(MainWindowLists, RestoredIndexOutsideTheListBecomesTheSecondEntry) {
  struct {
    std::int32_t index;
    int count;
    std::int32_t expected;
  } const cases[] = {
      {3, 4, 3}, {0, 4, 0}, {4, 4, 1}, {-1, 4, 1}, {4, 5, 4}, {5, 5, 1}, {INT_MIN, 5, 1}, {INT_MAX, 5, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RestoredListIndex(c.index, c.count), c.expected) << c.index << " of " << c.count;
  }
}

TEST(MainWindowKeys, OnlyExactlyCtrlWithCOrOActs) {
  struct {
    const char* what;
    int key;
    bool shift, ctrl, alt;
    KeyCommand expected;
  } const cases[] = {
      {"Ctrl+C", 'C', false, true, false, KeyCommand::Connect},
      {"Ctrl+O", 'O', false, true, false, KeyCommand::UserDialog},
      {"Ctrl+Shift+C", 'C', true, true, false, KeyCommand::None},
      {"Ctrl+Alt+O", 'O', false, true, true, KeyCommand::None},
      {"Ctrl+Alt+C", 'C', false, true, true, KeyCommand::None},
      {"C alone", 'C', false, false, false, KeyCommand::None},
      {"Alt+C", 'C', false, false, true, KeyCommand::None},
      {"Shift+O", 'O', true, false, false, KeyCommand::None},
      {"Ctrl+X", 'X', false, true, false, KeyCommand::None},
      {"Ctrl released last", 0x11, false, true, false, KeyCommand::None},
      {"Ctrl+numpad 3 (the code of a lower-case c)", 'c', false, true, false, KeyCommand::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyUpCommand(c.key, c.shift, c.ctrl, c.alt), c.expected) << c.what;
}

TEST(MainWindowTrayIcon, LeftPressBringsToFrontRightReleaseOpensTheMenu) {
  struct {
    unsigned message;
    TrayAction expected;
  } const cases[] = {
      {0x0201, TrayAction::BringToFront},  // WM_LBUTTONDOWN
      {0x0205, TrayAction::ShowMenu},      // WM_RBUTTONUP
      {0x0200, TrayAction::None},          // WM_MOUSEMOVE
      {0x0202, TrayAction::None},          // WM_LBUTTONUP
      {0x0203, TrayAction::None},          // WM_LBUTTONDBLCLK
      {0x0204, TrayAction::None},          // WM_RBUTTONDOWN
      {0x0206, TrayAction::None},          // WM_RBUTTONDBLCLK
      {0x0207, TrayAction::None},          // WM_MBUTTONDOWN
  };
  for (const auto& c : cases) EXPECT_EQ(TrayIconAction(c.message), c.expected) << c.message;
}

// The icon's message and the start-up's connect are the window's own: in the private range (WM_APP to 0xBFFF),
// clear of every mouse message a window's client area receives, and apart from each other.
TEST(MainWindowMessages, ArePrivateAndDistinct) {
  for (const unsigned message : {kTrayIconMessage, kConnectAtStartMessage}) {
    EXPECT_GE(message, 0x8000u);
    EXPECT_LT(message, 0xC000u);
  }
  EXPECT_NE(kTrayIconMessage, kConnectAtStartMessage);
}

}  // namespace

namespace {

TEST(MainWindowStatus, EachWaitHasItsOwnTextAndATipTheShellShowsWhole) {
  const std::vector<StatusText> texts = StatusTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::wstring tip = TrayTip(kApplicationTitle, texts[i]);
    SCOPED_TRACE(platform::ToAnsi(tip));
    EXPECT_FALSE(texts[i].status.empty());
    // The shell cuts the tip at a byte count, which could split a double-byte character.
    EXPECT_LE(platform::ToAnsi(tip).size(), platform::TrayIcon::kTipBytes);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(texts[i].status, texts[j].status);
  }
  // Idle, and while the close waits with the icon already gone: the program's name alone.
  EXPECT_EQ(TrayTip(kApplicationTitle, {}), L"ミルノア");
  EXPECT_EQ(TrayTip(kApplicationTitle, kWaitingForRunEnd), L"ミルノア");
  EXPECT_EQ(TrayTip(kApplicationTitle, WaitingFor(LoginWait::ClientStart)), L"ミルノア - 東風荘の起動を待っています");
}

// Each settings notice says what happened, to which folder and file, and what the user can do about it.
TEST(MainWindowSettingsNotices, SayWhatHappenedAndWhatToDo) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {SettingsNotSavedMessage(L"C:\\ミルノア"),
       L"「C:\\ミルノア」に設定を保存できません。\n今回の設定は、終了すると失われます。\n"
       L"設定を残すには、ミルノアをフォルダごと、書き込めるフォルダへ移してください。"},
      {SettingsNotReadMessage(L"C:\\ミルノア", L"config.ini"),
       L"「C:\\ミルノア」の config.ini を読み込めません。\n今回は既定の設定で動き、終了しても設定を保存しません。\n"
       L"config.ini を開いているプログラムを閉じてから、起動し直してください。\n"
       L"直らないときは、config.ini を直すか削除してください。"},
      {SettingsNotReadMessage(L"D:\\tools", L"kavren.ini"),
       L"「D:\\tools」の kavren.ini を読み込めません。\n今回は既定の設定で動き、終了しても設定を保存しません。\n"
       L"kavren.ini を開いているプログラムを閉じてから、起動し直してください。\n"
       L"直らないときは、kavren.ini を直すか削除してください。"},
      {SettingsNotReadMessage(L"C:\\ミルノア", L"config.ini", 16),
       L"「C:\\ミルノア」の config.ini を読み込めません。\n今回は既定の設定で動き、終了しても設定を保存しません。\n"
       L"config.ini が大きすぎます（16 MB まで）。\nconfig.ini を直すか削除してから、起動し直してください。"},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(message, expected);
}

}  // namespace
