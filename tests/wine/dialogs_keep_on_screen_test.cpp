// Both dialogs of this process pulled back onto the screen at their paint, the same rule as the main window's: a
// dialog dragged past the right or bottom edge comes back at its next paint, one dragged past the left edge stays.
#include "dialogs/Dialogs.h"
#include "platform/text/Text.h"
#include "tests/wine/dialogs_rig.h"

namespace {

using namespace dialogs_test;

RECT Frame(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return frame;
}

// Moves `dialog` to `x`, `y` without a paint, then paints it and lets its thread handle the paint.
void MoveAndPaint(HWND dialog, int x, int y) {
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  standin_test::Send(dialog, WM_NULL, 0, 0);
}

TEST(DialogsKeepOnScreen, EachDialogComesBackAtItsPaintFromPastTheRightAndBottomEdges) {
  struct Case {
    const wchar_t* title;
    void (*show)(platform::Form& owner);
  };
  for (const Case& c : {Case{kAboutTitle, ShowAboutDialog}, Case{kUserTitle, ShowUserDialog}}) {
    SCOPED_TRACE(platform::ToAnsi(c.title));
    OwnerForm owner;
    ASSERT_TRUE(owner.Show());
    owner.Move(1500, 3000);
    ASSERT_TRUE(DriveModal(
        c.title, [&] { c.show(owner); },
        [](HWND dialog) {
          const RECT frame = Frame(dialog);
          const int width = frame.right - frame.left, height = frame.bottom - frame.top;
          const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN), screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
          MoveAndPaint(dialog, -40, 100);
          EXPECT_EQ(Frame(dialog).left, -40) << "past the left edge it stays";
          MoveAndPaint(dialog, screenWidth - width + 30, screenHeight - height + 50);
          EXPECT_TRUE(WaitUntil([&] { return Frame(dialog).left == screenWidth - width; }, kWaitMs));
          EXPECT_EQ(Frame(dialog).top, screenHeight - height + GetSystemMetrics(SM_CYCAPTION));
        }));
    owner.Unload();
  }
}

}  // namespace
