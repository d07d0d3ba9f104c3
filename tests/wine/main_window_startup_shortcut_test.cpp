// The pop-up menu's 「Windows 起動時に接続(&W)」 on the real program, with the user's Startup folder moved to a
// folder of the test: its check mark from what the folder holds when the menu opens, the shortcut it makes and
// removes (read back as Windows reads it), an older shortcut of the same name, a folder that takes no shortcut,
// and the shortcut started as Windows starts it at sign-in.
#include <gtest/gtest.h>

#include <optional>

#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"
#include "tests/wine/startup_folder.h"

#include <tlhelp32.h>

namespace {

using namespace program_test;
using startup_test::ReadShortcut;
using startup_test::SamePath;
using startup_test::StartupFolder;

constexpr wchar_t kEntry[] = L"Windows 起動時に接続(&W)";
constexpr int kMessageIconId = 1088;

std::wstring Config() {
  return L"[LastConnect]\nHost=2\nUser=1\n[Users]\nName2=二番\nID2=demo02\nPassWord2=" +
         EncodePassword(L"pass02").value() + L"\n[WindowPosition]\nX=1500\nY=3000\n";
}

// The running process of `exe`, taken into the test's job; null when none runs. A shortcut started through the
// shell hands no process back.
platform::UniqueKernelHandle RunningProcessOf(const std::wstring& exe) {
  const platform::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    platform::UniqueKernelHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_SET_QUOTA, FALSE,
                    entry.th32ProcessID));
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (process && QueryFullProcessImageNameW(process.get(), 0, image, &size) && SamePath(image, exe)) {
      AssignProcessToJobObject(standin_test::TestJob(), process.get());
      return process;
    }
  }
  return {};
}

// How many pixels of `icon`, drawn on the colour of the shown picture's corner, differ from the picture of the
// icon control `shown` as the screen shows it.
int PixelsApart(HWND shown, HICON icon) {
  RECT place;
  GetWindowRect(shown, &place);
  const int width = place.right - place.left, height = place.bottom - place.top;
  const HDC screen = GetDC(nullptr);
  const HDC seen = CreateCompatibleDC(screen), drawn = CreateCompatibleDC(screen);
  const HBITMAP seenBits = CreateCompatibleBitmap(screen, width, height);
  const HBITMAP drawnBits = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ oldSeen = SelectObject(seen, seenBits), oldDrawn = SelectObject(drawn, drawnBits);
  BitBlt(seen, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  const HBRUSH background = CreateSolidBrush(GetPixel(seen, 0, 0));
  const RECT all{0, 0, width, height};
  FillRect(drawn, &all, background);
  DrawIconEx(drawn, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  int apart = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) apart += GetPixel(seen, x, y) != GetPixel(drawn, x, y);
  }
  DeleteObject(background);
  SelectObject(seen, oldSeen);
  SelectObject(drawn, oldDrawn);
  DeleteObject(seenBits);
  DeleteObject(drawnBits);
  DeleteDC(seen);
  DeleteDC(drawn);
  ReleaseDC(nullptr, screen);
  return apart;
}

class StartupShortcutTest : public ProgramTest {
 protected:
  // Moves the Startup folder and starts the program.
  void StartWith(StartupFolder::Kind kind = StartupFolder::Kind::Folder) {
    startup_.emplace(kind);
    ASSERT_TRUE(startup_->Ok());
    Start(Config());
  }
  // Whether the entry shows its check mark in the menu as it opens now; the menu is closed again.
  bool EntryChecked() {
    const HWND menu = OpenTrayMenu();
    EXPECT_TRUE(menu);
    std::optional<bool> checked;
    for (const std::wstring& line : trace_.LastMenu()) {
      if (line.starts_with(kEntry)) checked = line.ends_with(L" [checked]");
    }
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    WaitUntil([this] { return program_->OpenMenu() == nullptr; }, kWaitMs);
    EXPECT_TRUE(checked) << "the entry is in the menu";
    return checked.value_or(false);
  }
  // Chooses the entry by its access key in the opened menu.
  void ChooseEntry() {
    const HWND menu = OpenTrayMenu();
    ASSERT_TRUE(menu);
    PostMessageW(menu, WM_KEYDOWN, 'W', 0);
    Settle(main_);
  }
  std::optional<startup_test::Shortcut> Shortcut() const { return ReadShortcut(startup_->ShortcutPath()); }

  MenuTrace trace_{folder_};
  std::optional<StartupFolder> startup_;
};

TEST_F(StartupShortcutTest, TheEntryMakesTheShortcutToThisExeAndRemovesIt) {
  ASSERT_NO_FATAL_FAILURE(StartWith());
  EXPECT_FALSE(EntryChecked());
  ChooseEntry();
  ASSERT_TRUE(WaitUntil([this] { return startup_->HasShortcut(); }, kWaitMs));
  const auto shortcut = Shortcut();
  ASSERT_TRUE(shortcut);
  EXPECT_TRUE(SamePath(shortcut->target, folder_.ExePath())) << platform::ToAnsi(shortcut->target);
  EXPECT_EQ(shortcut->arguments, L"/connect");
  EXPECT_TRUE(SamePath(shortcut->workingFolder, folder_.Path())) << platform::ToAnsi(shortcut->workingFolder);
  EXPECT_TRUE(SamePath(shortcut->iconFile, folder_.ExePath())) << platform::ToAnsi(shortcut->iconFile);
  EXPECT_EQ(shortcut->iconIndex, 0);
  EXPECT_EQ(startup_->Entries(), 1u) << "nothing else is left in the folder";
  EXPECT_TRUE(EntryChecked());

  ChooseEntry();
  EXPECT_TRUE(WaitUntil([this] { return !startup_->HasShortcut(); }, kWaitMs));
  EXPECT_FALSE(EntryChecked());
  EXPECT_EQ(startup_->Entries(), 0u);
  EXPECT_FALSE(program_->ShownMessageBox());
  // The entry's command number, which other tests post to show that it does nothing, acts; the check mark follows
  // each choice, so a second command without the menu opening in between removes what the first made.
  MenuCommand(main_, MenuEntry::Startup);
  EXPECT_TRUE(WaitUntil([this] { return startup_->HasShortcut(); }, kWaitMs));
  MenuCommand(main_, MenuEntry::Startup);
  EXPECT_TRUE(WaitUntil([this] { return !startup_->HasShortcut(); }, kWaitMs));
  CloseByCancel();
}

// An older copy's shortcut of the same name: unchecked, untouched while the entry is not chosen, and replaced by
// one to this exe when it is; the close leaves it.
TEST_F(StartupShortcutTest, AShortcutToAnotherProgramShowsUncheckedAndIsReplacedWhenChosen) {
  startup_.emplace();
  ASSERT_TRUE(startup_->Ok());
  const std::wstring other = L"C:\\windows\\notepad.exe";
  ASSERT_TRUE(startup_test::WriteShortcut(startup_->ShortcutPath(), other));
  ASSERT_NO_FATAL_FAILURE(Start(Config()));
  EXPECT_FALSE(EntryChecked());
  ASSERT_TRUE(Shortcut());
  EXPECT_TRUE(SamePath(Shortcut()->target, other)) << "left alone";
  ChooseEntry();
  ASSERT_TRUE(WaitUntil([&] { return Shortcut() && SamePath(Shortcut()->target, folder_.ExePath()); }, kWaitMs));
  EXPECT_EQ(Shortcut()->arguments, L"/connect");
  EXPECT_TRUE(EntryChecked());
  CloseByCancel();
  EXPECT_TRUE(startup_->HasShortcut());
}

#ifdef MIRUNOA_PROGRAM_X86_EXE
// The two builds side by side, as the archive ships them: the entry made by one exe names that exe, so the other
// shows it unchecked, leaves it, and replaces it with one to itself when it is chosen.
TEST_F(StartupShortcutTest, TheOtherBuildsShortcutShowsUncheckedAndIsReplacedWhenChosen) {
  ASSERT_NO_FATAL_FAILURE(StartWith());
  ChooseEntry();
  ASSERT_TRUE(WaitUntil([&] { return Shortcut() && SamePath(Shortcut()->target, folder_.ExePath()); }, kWaitMs));
  CloseByCancel();

  const ProgramFolder x86(L"program-x86", MIRUNOA_PROGRAM_X86_EXE);
  ASSERT_TRUE(x86.Ok());
  x86.Write(L"config.ini", Config());
  program_ = ProgramProcess::Start(x86);
  ASSERT_TRUE(program_);
  main_ = program_->MainWindow();
  ASSERT_TRUE(main_);
  EXPECT_FALSE(EntryChecked());
  EXPECT_TRUE(SamePath(Shortcut()->target, folder_.ExePath())) << "left alone";
  ChooseEntry();
  ASSERT_TRUE(WaitUntil([&] { return Shortcut() && SamePath(Shortcut()->target, x86.ExePath()); }, kWaitMs));
  EXPECT_TRUE(EntryChecked());
  CloseByCancel();
}
#endif

// What cannot be done gives one message, titled with the product's name and with the warning icon, and
// nothing else changes: a file where the folder should be, an older shortcut that another program holds open
// (it cannot be replaced), and the program's own shortcut held open (it cannot be removed).
TEST_F(StartupShortcutTest, WhatCannotBeDoneGivesOneMessageAndChangesNothing) {
  enum class Before { Nothing, OlderShortcut, OwnShortcut };
  struct {
    const char* name;
    StartupFolder::Kind kind;
    Before before;
    const wchar_t* message;
    bool checkedAfter;
  } const cases[] = {
      {"folder is a file", StartupFolder::Kind::FileInItsPlace, Before::Nothing,
       L"スタートアップにショートカットを作成できませんでした。\r\nスタートアップフォルダ（shell:"
       L"startup）に書き込めるか確かめてください。",
       false},
      {"older shortcut held", StartupFolder::Kind::Folder, Before::OlderShortcut,
       L"スタートアップにショートカットを作成できませんでした。\r\nスタートアップフォルダ（shell:"
       L"startup）に書き込めるか確かめてください。",
       false},
      {"own shortcut held", StartupFolder::Kind::Folder, Before::OwnShortcut,
       L"スタートアップのショートカットを削除できませんでした。\r\nスタートアップフォルダ（shell:startup）の「ミルノア."
       L"lnk」を削除してください。",
       true},
  };
  const std::wstring older = L"C:\\windows\\notepad.exe";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startup_.emplace(c.kind);
    ASSERT_TRUE(startup_->Ok());
    if (c.before == Before::OlderShortcut) {
      ASSERT_TRUE(startup_test::WriteShortcut(startup_->ShortcutPath(), older));
    }
    ASSERT_NO_FATAL_FAILURE(Start(Config()));
    if (c.before == Before::OwnShortcut) {
      ChooseEntry();
      ASSERT_TRUE(WaitUntil([this] { return startup_->HasShortcut(); }, kWaitMs));
    }
    {
      // Another program has the shortcut open without leave to delete or replace it.
      const platform::UniqueFile held(CreateFileW(startup_->ShortcutPath().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                  nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_EQ(static_cast<bool>(held), c.before != Before::Nothing);
      ChooseEntry();
      const HWND box = program_->MessageBox(kProductTitle);
      ASSERT_TRUE(box);
      EXPECT_EQ(ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId)), c.message);
      const HWND icon = GetDlgItem(box, kMessageIconId);
      ASSERT_TRUE(icon && IsWindowVisible(icon));
      Settle(box);
      const int warning = PixelsApart(icon, LoadIconW(nullptr, IDI_WARNING));
      EXPECT_LT(warning, PixelsApart(icon, LoadIconW(nullptr, IDI_ERROR)));
      EXPECT_LT(warning, PixelsApart(icon, LoadIconW(nullptr, IDI_INFORMATION)));
      standin_test::Send(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      ASSERT_TRUE(standin_test::WaitUntilGone(box));
    }
    Settle(main_);
    EXPECT_FALSE(program_->ShownMessageBox()) << "one message";
    EXPECT_EQ(EntryChecked(), c.checkedAfter);
    switch (c.before) {
      case Before::Nothing:
        EXPECT_TRUE(std::filesystem::is_regular_file(startup_->Path())) << "the file is left as it was";
        break;
      case Before::OlderShortcut:
        EXPECT_TRUE(Shortcut() && SamePath(Shortcut()->target, older)) << "the older shortcut is kept";
        EXPECT_EQ(startup_->Entries(), 1u) << "nothing is left beside it";
        break;
      case Before::OwnShortcut:
        EXPECT_TRUE(Shortcut() && SamePath(Shortcut()->target, folder_.ExePath()));
        break;
    }
    CloseByCancel();
  }
}

// Made by the entry, then started as Windows starts what the Startup folder holds: it signs in with the saved
// server and account and ends.
TEST_F(StartupShortcutTest, TheShortcutStartedAsWindowsStartsItSignsIn) {
  standin_test::StandinFolder client("start dialog\npress success\n");
  ASSERT_TRUE(client.Ok());
  const UninstallEntry entry(client.Path());
  ASSERT_NO_FATAL_FAILURE(StartWith());
  ChooseEntry();
  ASSERT_TRUE(WaitUntil([this] { return startup_->HasShortcut(); }, kWaitMs));
  CloseByCancel();

  const std::wstring shortcut = startup_->ShortcutPath();
  ASSERT_GT(
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", shortcut.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
      32);
  platform::UniqueKernelHandle process;
  ASSERT_TRUE(WaitUntil([&] { return static_cast<bool>(process = RunningProcessOf(folder_.ExePath())); }, kWaitMs));
  EXPECT_TRUE(client.WaitForLog("signed-in"));
  const bool ended = WaitForSingleObject(process.get(), kWaitMs) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.get(), 1);
  ASSERT_TRUE(ended);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.get(), &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(client.CountInLog("demo02"), 1u);
  EXPECT_EQ(client.CountInLog("pass02"), 1u);
  EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"2");
}

}  // namespace
