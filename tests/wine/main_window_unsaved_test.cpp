// The real program in a folder that takes no writes: the user hears once that the settings of this run cannot be
// kept there, and the program works and ends as usual.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "app/MainWindowRules.h"
#include "platform/Handle_win32.h"
#include "tests/wine/program_process.h"
#include "tests/wine/read_only_folder.h"

namespace {

using namespace program_test;

constexpr int kMessageIconId = 1088;
const std::wstring kNotice = L"旧バージョンの設定ファイルが見つかりました\"config.ini\"へ設定を移行します...";

class UnsavedSettings : public ProgramTest {
 protected:
  // The text of the program's next box titled "ミルノア", which must show an icon; the box is closed by its OK.
  std::wstring TakeMessage(bool icon) {
    const HWND box = program_->MessageBox(L"ミルノア");
    if (!box) return L"<no message>";
    const std::wstring text = ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId));
    LRESULT image = 0;
    standin_test::Send(GetDlgItem(box, kMessageIconId), STM_GETICON, 0, 0, &image);
    EXPECT_EQ(image != 0, icon) << testing::PrintToString(text);
    standin_test::Send(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    standin_test::WaitUntilGone(box);
    return text;
  }
  std::wstring NotSaved() const { return SettingsNotSavedMessage(folder_.Path()); }
  std::wstring NotRead(std::wstring_view file) const { return SettingsNotReadMessage(folder_.Path(), file); }
  // Names the first account in the user dialog, as the user would, and presses its OK.
  void NameTheFirstAccount(std::wstring_view name) {
    Click(Button(L"ﾕｰｻﾞｰ情報管理"));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
          dialog = standin_test::FindTopLevel(program_->Pid(), nullptr, L"ﾕｰｻﾞｰ情報");
          return dialog && IsWindowVisible(dialog);
        },
        kWaitMs));
    const HWND box = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    standin_test::Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Ansi(name).c_str()));
    standin_test::Send(Control(dialog, L"Button", L"OK"), BM_CLICK, 0, 0);
    ASSERT_TRUE(standin_test::WaitUntilGone(dialog));
  }
};

// The converted account stays for the run instead of the defaults of a missing "config.ini"; the close, whose save
// fails as well, says nothing more.
TEST_F(UnsavedSettings, AConversionThatCannotBeSavedKeepsTheConvertedSettingsAndIsToldOnce) {
  ASSERT_TRUE(folder_.Ok());
  folder_.Write(L"kavren.ini", L"Host=2\nﾕｰｻﾞｰ1UserName  一番\nﾕｰｻﾞｰ1UserID    demo01\n");
  const ReadOnlyFolder readOnly(folder_.Path());
  if (!readOnly.Ok()) GTEST_SKIP() << readOnly.Reason();
  program_ = ProgramProcess::Start(folder_);
  ASSERT_TRUE(program_);
  EXPECT_EQ(TakeMessage(false), kNotice);
  EXPECT_EQ(TakeMessage(true), NotSaved());
  main_ = program_->MainWindow();
  ASSERT_TRUE(main_);
  EXPECT_EQ(ListText(UserList(main_), 0), L"1: 一番");
  EXPECT_EQ(ListIndex(HostList(main_)), 2);
  CloseByCancel();
  EXPECT_FALSE(folder_.Exists(L"config.ini"));
}

// A close tells it; the end of the session, which no box may hold up, does not.
TEST_F(UnsavedSettings, ASaveThatFailsAtTheCloseIsToldAndTheProgramEnds) {
  for (const bool sessionEnds : {false, true}) {
    SCOPED_TRACE(sessionEnds ? "session end" : "close");
    ASSERT_NO_FATAL_FAILURE(Start(L"[Users]\nName1=一番\n"));
    const std::string before = folder_.Bytes(L"config.ini");
    const ReadOnlyFolder readOnly(folder_.Path());
    if (!readOnly.Ok()) GTEST_SKIP() << readOnly.Reason();
    if (sessionEnds) {
      ASSERT_TRUE(standin_test::Send(main_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, nullptr, 2000));
      ASSERT_TRUE(standin_test::Send(main_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, nullptr, 2000));
    } else {
      Click(Button(L"ｷｬﾝｾﾙ"));
      EXPECT_EQ(TakeMessage(true), NotSaved());
    }
    EXPECT_EQ(program_->WaitForExit(), 0u);
    EXPECT_EQ(folder_.Bytes(L"config.ini"), before);
  }
}

// A backup or sync program, a cloud file still downloading or a virus scan holds "config.ini" while the Startup
// shortcut starts the program: the run shows the defaults and says so once, and neither the close nor the end of
// the session writes them over the file once it is free again.
TEST_F(UnsavedSettings, AConfigIniHeldWhileTheProgramStartsIsToldOnceAndNeverWrittenOver) {
  for (const bool sessionEnds : {false, true}) {
    SCOPED_TRACE(sessionEnds ? "session end" : "close");
    ASSERT_TRUE(folder_.Ok());
    folder_.Write(L"config.ini",
                  L"[TimeOut]\nTimeOutSec=45\n[LastConnect]\nHost=2\nUser=1\n[Users]\nName1=一番\n"
                  L"ID1=demo01\nPassWord1=&H1CE\nName2=二番\nID2=demo02\n");
    const std::string before = folder_.Bytes(L"config.ini");
    {
      const platform::UniqueFile holder(
          CreateFileW((folder_.Path() + L"\\config.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(holder);
      program_ = ProgramProcess::Start(folder_);
      ASSERT_TRUE(program_);
      EXPECT_EQ(TakeMessage(true), NotRead(L"config.ini"));
    }
    main_ = program_->MainWindow();
    ASSERT_TRUE(main_);
    EXPECT_EQ(ListText(UserList(main_), 0), L"1: ＊未登録");
    EXPECT_EQ(ListIndex(HostList(main_)), 0);
    if (sessionEnds) {
      ASSERT_TRUE(standin_test::Send(main_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, nullptr, 2000));
      ASSERT_TRUE(standin_test::Send(main_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, nullptr, 2000));
    } else {
      Click(Button(L"ｷｬﾝｾﾙ"));
    }
    // Told once: the close's save, which does not happen, says nothing more.
    EXPECT_EQ(program_->WaitForExit(), 0u);
    EXPECT_EQ(folder_.Bytes(L"config.ini"), before);
    program_.reset();
  }
}

// An older file held at the first start (a backup or a virus scan) is not "no older file": the run says so and
// writes no "config.ini", so that the next start converts it.
TEST_F(UnsavedSettings, AnOlderFileHeldAtTheFirstStartIsConvertedAtTheNext) {
  ASSERT_TRUE(folder_.Ok());
  folder_.Write(L"kavren.ini", L"Host=2\nﾕｰｻﾞｰ1UserName  一番\nﾕｰｻﾞｰ1UserID    demo01\n");
  {
    const platform::UniqueFile holder(
        CreateFileW((folder_.Path() + L"\\kavren.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    program_ = ProgramProcess::Start(folder_);
    ASSERT_TRUE(program_);
    EXPECT_EQ(TakeMessage(true), NotRead(L"kavren.ini"));
  }
  main_ = program_->MainWindow();
  ASSERT_TRUE(main_);
  EXPECT_EQ(ListText(UserList(main_), 0), L"1: ＊未登録");
  CloseByCancel();
  EXPECT_FALSE(folder_.Exists(L"config.ini"));

  program_ = ProgramProcess::Start(folder_);
  ASSERT_TRUE(program_);
  EXPECT_EQ(TakeMessage(false), kNotice);
  main_ = program_->MainWindow();
  ASSERT_TRUE(main_);
  EXPECT_EQ(ListText(UserList(main_), 0), L"1: 一番");
  EXPECT_EQ(ListIndex(HostList(main_)), 2);
  CloseByCancel();
  EXPECT_TRUE(folder_.Exists(L"config.ini"));
}

// What keeps the run's settings out of the file is told at the start, before the user types an account: a folder
// that takes no writes (found by a working copy made and removed at once), a config.ini held by another program,
// one too long to be read. Nothing changed, the close says nothing more; an account typed since, and the close
// tells it again, for what the user typed is what goes.
TEST_F(UnsavedSettings, WhatKeepsTheSettingsOutIsToldAtTheStartAndAgainAtACloseThatLosesChanges) {
  enum class Cause { ReadOnlyFolder, HeldFile, TooLong };
  // A settings file is read up to 16 MB.
  constexpr size_t kOver16Megabytes = (size_t{16} << 20) + 1;
  for (const Cause cause : {Cause::ReadOnlyFolder, Cause::HeldFile, Cause::TooLong}) {
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(cause)) + (changed ? " changed" : " unchanged"));
      const ProgramFolder folder;
      ASSERT_TRUE(folder.Ok());
      if (cause == Cause::TooLong) {
        std::ofstream(std::filesystem::path(folder.FilePath(L"config.ini")), std::ios::binary)
            << "[Users]\r\nName1=" << std::string(kOver16Megabytes, 'x') << "\r\n";
      } else {
        folder.Write(L"config.ini", L"[Users]\nName1=一番\n");
      }
      const std::string before = folder.Bytes(L"config.ini");
      std::optional<ReadOnlyFolder> readOnly;
      if (cause == Cause::ReadOnlyFolder) {
        readOnly.emplace(folder.Path());
        if (!readOnly->Ok()) GTEST_SKIP() << readOnly->Reason();
      }
      std::wstring told;
      {
        const platform::UniqueFile holder(cause == Cause::HeldFile
                                              ? CreateFileW(folder.FilePath(L"config.ini").c_str(), GENERIC_READ, 0,
                                                            nullptr, OPEN_EXISTING, 0, nullptr)
                                              : INVALID_HANDLE_VALUE);
        program_ = ProgramProcess::Start(folder);
        ASSERT_TRUE(program_);
        told = TakeMessage(true);
      }
      switch (cause) {
        case Cause::ReadOnlyFolder:
          EXPECT_EQ(told, SettingsNotSavedMessage(folder.Path()));
          break;
        case Cause::HeldFile:
          EXPECT_EQ(told, SettingsNotReadMessage(folder.Path(), L"config.ini"));
          break;
        case Cause::TooLong:
          EXPECT_EQ(told, SettingsNotReadMessage(folder.Path(), L"config.ini", 16));
          break;
      }
      main_ = program_->MainWindow();
      ASSERT_TRUE(main_);
      if (changed) {
        ASSERT_NO_FATAL_FAILURE(NameTheFirstAccount(L"今回"));
      }
      Click(Button(L"ｷｬﾝｾﾙ"));
      if (changed) {
        EXPECT_EQ(TakeMessage(true), told);
      }
      EXPECT_EQ(program_->WaitForExit(), 0u) << "and no further message";
      program_.reset();
      EXPECT_EQ(folder.Bytes(L"config.ini"), before);
      EXPECT_FALSE(folder.HasWorkingCopy());
    }
  }
}

}  // namespace
