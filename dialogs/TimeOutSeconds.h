#pragma once
// The number that the user information dialog's seconds box stands for.
#include <cstdint>
#include <string_view>

// The box's leading whole number (digits after an optional sign; 0 when there is none), or kTimeOutSecEmptyBox
// (settings/AppSettings.h) for the empty box. A number beyond the 32-bit range is held at the range's end.
std::int32_t TimeOutSecondsOf(std::wstring_view text);
