#pragma once
// The application title: the main window's caption and the title of the program's own messages.
#include <string_view>

inline constexpr std::wstring_view kApplicationTitle = L"ミルノア";
