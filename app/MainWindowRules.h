#pragma once
// The main window's decisions that need no window: its lists, its key commands and its icon callback.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The servers in the order of the client's own server list: the chosen index moves that list.
inline constexpr std::array<std::wstring_view, 4> kServers = {L"第一東風荘", L"第二東風荘", L"第三東風荘",
                                                               L"VIP会員専用"};

// Row `number` (1 to 5) of the account list: "3: name", or "3: ＊未登録" for an empty name.
std::wstring AccountRowText(int number, std::wstring_view name);

// A list index restored from the settings: kept when it names an entry of a list of `count`, otherwise 1.
std::int32_t RestoredListIndex(std::int32_t index, int count);

// Told once a run when the settings cannot be saved in `folder`; the box closes by itself after
// kUnsavedNoticeMs, so that an exit nobody watches (after a sign-in) still ends.
std::wstring SettingsNotSavedMessage(std::wstring_view folder);
inline constexpr unsigned kUnsavedNoticeMs = 30000;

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
