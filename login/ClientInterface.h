#pragma once
// What the client "mj.exe" shows and understands: its window class and titles, the control numbers of its
// connect dialog and error box, and the window messages (Win32 values) the engine sends them.
#include <array>
#include <cstdint>
#include <string_view>

namespace client {

inline constexpr std::wstring_view kImageName = L"mj.exe";
inline constexpr std::wstring_view kMainClass = L"MjTonpusoDefEx";
inline constexpr std::wstring_view kConnectTitle = L"東風荘－接続";
inline constexpr std::wstring_view kErrorTitle = L"エラー";

// The servers of the connect dialog's server list, in the order the client shows them: the main window offers the
// same entries in the same order, and the engine moves the client's list by the chosen index.
inline constexpr auto kServers = std::to_array<std::wstring_view>(
    {L"第一東風荘", L"第二東風荘", L"第三東風荘", L"VIP会員専用"});

// Connect dialog
inline constexpr int kServerList = 1026;
inline constexpr int kIdBox = 100;
inline constexpr int kPasswordBox = 101;
inline constexpr int kConnect = 1;
inline constexpr int kGiveUp = 2;
// Every control the engine fills or presses the dialog through.
inline constexpr std::array<int, 5> kConnectControls = {kServerList, kIdBox, kPasswordBox, kConnect, kGiveUp};
// Error box
inline constexpr int kErrorText = 65535;
inline constexpr int kCloseError = 2;
inline constexpr std::size_t kErrorTextBytes = 250;

inline constexpr std::uint32_t kKeyDown = 0x0100;     // WM_KEYDOWN
inline constexpr std::uint32_t kKeyUp = 0x0101;       // WM_KEYUP
inline constexpr std::uint32_t kButtonDown = 0x0201;  // WM_LBUTTONDOWN
inline constexpr std::uint32_t kButtonUp = 0x0202;    // WM_LBUTTONUP
inline constexpr std::uint32_t kSetSel = 0x00B1;      // EM_SETSEL
inline constexpr std::uint32_t kReplaceSel = 0x00C2;  // EM_REPLACESEL
inline constexpr std::uint32_t kGetText = 0x000D;     // WM_GETTEXT
inline constexpr std::uint32_t kClose = 0x0010;       // WM_CLOSE
inline constexpr std::uintptr_t kVkUp = 0x26;
inline constexpr std::uintptr_t kVkDown = 0x28;

}  // namespace client
