#pragma once
// The product's identity, in one place: its name, version, copyright and the About box's rows, read by the
// version resource, the About box, the release package and its check. A row with no real value stays empty, and
// then the About box leaves it out (the guide promises only what is here).
#define MIRUNOA_PRODUCT_NAME "ミルノア"
#define MIRUNOA_VERSION_BINARY 2, 1, 0, 7
#define MIRUNOA_VERSION_TEXT "2.1.0.7"
#define MIRUNOA_COPYRIGHT "Copyright (c) 2026 ミルノアの作者"
// The About box's rows: the thanks for the icon's designer, the author's name, mail address and home page.
#define MIRUNOA_THANKS ""
#define MIRUNOA_AUTHOR ""
#define MIRUNOA_MAIL ""
#define MIRUNOA_HOMEPAGE ""

#ifndef RC_INVOKED
#include <string_view>

// The application title: the main window's caption and the title of the program's own messages.
inline constexpr std::wstring_view kApplicationTitle = L"" MIRUNOA_PRODUCT_NAME;

// The rows of the About box that name people and places.
struct AboutRows {
  std::wstring_view thanks, author, mail, homepage;
};
inline constexpr AboutRows kAboutRows{L"" MIRUNOA_THANKS, L"" MIRUNOA_AUTHOR, L"" MIRUNOA_MAIL, L"" MIRUNOA_HOMEPAGE};
#endif
