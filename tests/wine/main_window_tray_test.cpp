// The real program's notification-area icon, with its mouse events sent to the window as the shell sends them,
// a shell restart, and a shell that is not ready when the program starts.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/forms/Forms.h"
#include "settings/PasswordScrambler.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;

// A notification area that is not ready yet: a window of the shell's tray class in front of the real one, which
// the shell call finds first, refusing every icon. It answers on a thread of its own while it lives.
class RefusingShell {
 public:
  RefusingShell() : thread_([this] { Run(); }) {
    WaitUntil([this] { return window_.load() != nullptr; }, kWaitMs);
  }
  ~RefusingShell() {
    PostMessageW(window_.load(), WM_CLOSE, 0, 0);
    thread_.join();
  }
  RefusingShell(const RefusingShell&) = delete;
  RefusingShell& operator=(const RefusingShell&) = delete;

  bool Ready() const { return window_.load() != nullptr; }
  int Refused() const { return refused_.load(); }

 private:
  static constexpr wchar_t kTrayClass[] = L"Shell_TrayWnd";
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RefusingShell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
      ++self->refused_;
      return FALSE;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  void Run() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kTrayClass;
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kTrayClass, L"", WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    UnregisterClassW(kTrayClass, GetModuleHandleW(nullptr));
  }

  std::atomic<HWND> window_ = nullptr;
  std::atomic<int> refused_ = 0;
  std::thread thread_;
};

class TrayTest : public ProgramTest {
 protected:
  void SetUp() override { Start(L"[LastConnect]\nHost=1\nUser=0\n[WindowPosition]\nX=1500\nY=3000\n"); }
  void TearDown() override {
    if (const HWND menu = program_->OpenMenu()) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  void Minimize() {
    ShowWindow(main_, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([this] { return IsIconic(main_) != FALSE; }, kWaitMs));
  }
  void Settle() { program_test::Settle(main_); }
};

TEST_F(TrayTest, TheIconIsThereFromStartUpAndGoneAfterTheClose) {
  EXPECT_TRUE(HasTrayIcon(main_));
  CloseByCancel();
  EXPECT_FALSE(HasTrayIcon(main_));
}

TEST_F(TrayTest, LeftButtonPressedRestoresAndBringsToTheFrontWithoutStayingOnTop) {
  // A window of another program covers the main window, which is then minimized.
  const platform::UniqueWindow cover(CreateWindowExW(0, L"STATIC", L"cover", WS_POPUP | WS_VISIBLE, 0, 0, 800, 800,
                                                     nullptr, nullptr, nullptr, nullptr));
  SetWindowPos(cover.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Minimize();
  TrayMouse(main_, WM_LBUTTONDOWN);
  ASSERT_TRUE(WaitUntil([this] { return !IsIconic(main_) && IsWindowVisible(main_); }, kWaitMs));
  Settle();
  EXPECT_TRUE(Above(main_, cover.get()));
  EXPECT_FALSE(GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(TrayTest, OtherMouseEventsOnTheIconDoNothing) {
  Minimize();
  for (const UINT message :
       {WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP}) {
    TrayMouse(main_, message);
  }
  Settle();
  EXPECT_TRUE(IsIconic(main_));
  EXPECT_FALSE(program_->OpenMenu());
  // Real mouse movement over the window is no icon event, however far right it is.
  PostMessageW(main_, WM_MOUSEMOVE, 0, MAKELPARAM(WM_LBUTTONDOWN, 5));
  Settle();
  EXPECT_TRUE(IsIconic(main_));
}

TEST_F(TrayTest, RightButtonReleasedOpensTheMenuWhoseQuitCloses) {
  TrayMouse(main_, WM_RBUTTONUP);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = program_->OpenMenu()) != nullptr; }, kWaitMs));
  // 終了(&X)
  PostMessageW(menu, WM_KEYDOWN, 'X', 0);
  EXPECT_EQ(program_->WaitForExit(), 0u);
  EXPECT_EQ(folder_.Setting("LastConnect", "Host"), L"1");
}

// At Windows sign-in the notification area may come up after the program: the add it refused is made when the
// shell announces itself, and a /connect run has gone on without the icon meanwhile.
TEST(TrayStartUp, AnIconTheShellRefusedAtTheStartIsAddedWhenTheShellComesUp) {
  const auto standin = standin_test::StandinProcess::Start("start dialog\npress pending\n");
  ASSERT_TRUE(standin && standin->ConnectDialog());
  ProgramFolder folder;
  ASSERT_TRUE(folder.Ok());
  folder.Write(L"config.ini", L"[LastConnect]\nUser=0\n[Users]\nID1=demo01\nPassWord1=" +
                                  EncodePassword(L"pass01").value() + L"\n[WindowPosition]\nX=1500\nY=3000\n");
  std::optional<RefusingShell> shell(std::in_place);
  ASSERT_TRUE(shell->Ready());
  const auto program = ProgramProcess::Start(folder, L"/connect");
  ASSERT_TRUE(program);
  ASSERT_TRUE(standin->WaitForLog("answer pending"));
  const HWND main = program->MainWindow();
  ASSERT_TRUE(main);
  EXPECT_GE(shell->Refused(), 1);
  shell.reset();
  EXPECT_FALSE(HasTrayIcon(main));
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
  EXPECT_TRUE(HasTrayIcon(main));
  Click(Control(main, L"Button", L"中断"));
  ASSERT_TRUE(WaitUntil([main] { return Control(main, L"Button", L"接続") != nullptr; }, kWaitMs));
  Click(Control(main, L"Button", L"ｷｬﾝｾﾙ"));
  EXPECT_EQ(program->WaitForExit(), 0u);
  EXPECT_FALSE(HasTrayIcon(main));
}

TEST_F(TrayTest, ARestartedShellGetsTheIconAgain) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = main_;
  icon.uID = kTrayIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon));  // the shell has lost it
  ASSERT_FALSE(HasTrayIcon(main_));
  standin_test::Send(main_, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(HasTrayIcon(main_));
}

}  // namespace
