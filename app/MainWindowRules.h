#pragma once
// The main window's decisions that need no window: its list rows and restored choices, its key commands and what
// a click on its notification-area icon does.
#include <cstdint>
#include <string>
#include <string_view>

#include "login/LoginWait.h"

// Row `number` (1 to 5) of the account list: "3: name", or "3: ＊未登録" for an empty name.
std::wstring AccountRowText(int number, std::wstring_view name);

// A list index restored from the settings: kept when it names an entry of a list of `count`, otherwise 1.
std::int32_t RestoredListIndex(std::int32_t index, int count);

// Told when the settings cannot be saved in `folder` (found at start, or by the close's save); the box closes by
// itself after kUnsavedNoticeMs, so that an exit nobody watches (after a sign-in) still ends.
std::wstring SettingsNotSavedMessage(std::wstring_view folder);
// Told instead when the settings file `file` in `folder` exists but could not be read, or is longer than
// `limitMegabytes` (0 when that is not why): the run has the defaults and saves nothing over it.
std::wstring SettingsNotReadMessage(std::wstring_view folder, std::wstring_view file, unsigned limitMegabytes = 0);
inline constexpr unsigned kUnsavedNoticeMs = 30000;

// The status line (lblStatus, kStatusWidth twips wide, which each text fits at every DPI) and what the icon's tip
// adds after the program's name, while a run waits: for the client (LoginWait), for the client's answer to a
// message a stop gave up, or for the run to end before the program closes (the icon is gone by then).
inline constexpr int kStatusWidth = 1095;
struct StatusText {
  std::wstring_view status;
  std::wstring_view tip;
};
inline constexpr StatusText kWaitingForClient{L"応答待機中...", L"中断した操作への東風荘の応答を待っています"};
inline constexpr StatusText kWaitingForRunEnd{L"終了待機中...", L""};
StatusText WaitingFor(LoginWait wait);
// The icon's tip: the program's name, and what the run waits for when it waits.
std::wstring TrayTip(std::wstring_view name, const StatusText& waiting);

enum class KeyCommand { None, Connect, UserDialog };
// A released key with exactly Ctrl held: C connects or aborts, O opens the user dialog.
KeyCommand KeyUpCommand(int keyCode, bool shift, bool ctrl, bool alt);

enum class TrayAction { None, BringToFront, ShowMenu };
// Left button pressed on the icon: the window comes to the front; right button released: the pop-up menu.
TrayAction TrayIconAction(unsigned mouseMessage);
