#pragma once
// The main window's decisions that need no window: its lists, its key commands and its icon callback.
#include <cstdint>
#include <string>
#include <string_view>

// Row `number` (1 to 5) of the account list: "3: name", or "3: ＊未登録" for an empty name.
std::wstring AccountRowText(int number, std::wstring_view name);

// A list index restored from the settings: kept when it names an entry of a list of `count`, otherwise 1.
std::int32_t RestoredListIndex(std::int32_t index, int count);

enum class KeyCommand { None, Connect, UserDialog };
// A released key with exactly Ctrl held: C connects or aborts, O opens the user dialog.
KeyCommand KeyUpCommand(int keyCode, bool shift, bool ctrl, bool alt);

// The notification-area icon: its id and the private message its mouse events arrive with (the mouse
// message in the low word of lParam). A private message, not WM_MOUSEMOVE, so that real mouse movement
// over a wide window is never taken for a click on the icon.
inline constexpr unsigned kTrayIconId = 1;
inline constexpr unsigned kTrayIconMessage = 0x8000 + 1;  // WM_APP + 1
// Posted by the start-up for /connect: it arrives once the window is shown and the icon added.
inline constexpr unsigned kConnectAtStartMessage = 0x8000 + 2;  // WM_APP + 2

enum class TrayAction { None, BringToFront, ShowMenu };
// Left button pressed on the icon: the window comes to the front; right button released: the pop-up menu.
TrayAction TrayIconAction(unsigned mouseMessage);
