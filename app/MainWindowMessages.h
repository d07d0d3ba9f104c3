#pragma once
// How the shell and the program itself reach the main window: the notification-area icon's id and the main
// window's private messages. Kept together so that no two of them share a number.

// The notification-area icon: its id and the private message its mouse events arrive with (the mouse
// message in the low word of lParam). A private message, not WM_MOUSEMOVE, so that real mouse movement
// over a wide window is never taken for a click on the icon.
inline constexpr unsigned kTrayIconId = 1;
inline constexpr unsigned kTrayIconMessage = 0x8000 + 1;  // WM_APP + 1
// Posted by the start-up for /connect: it arrives once the window is shown and the icon added.
inline constexpr unsigned kConnectAtStartMessage = 0x8000 + 2;  // WM_APP + 2
// Posted when the icon's tip is to change: the shell takes it while the engine pauses, not inside a pass.
inline constexpr unsigned kTrayTipMessage = 0x8000 + 3;  // WM_APP + 3
