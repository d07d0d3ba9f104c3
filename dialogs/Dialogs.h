#pragma once
// The main window's two dialogs. Each call loads a fresh dialog, shows it modally with `owner` disabled and
// returns when it has been unloaded.
#include <string_view>

#include "platform/forms/Forms.h"
#include "res/product.h"

// "ﾕｰｻﾞｰ情報": the accounts and the retry-on-time-limit option, edited in AppSettings (memory only).
void ShowUserDialog(platform::Form& owner);
// The About box: title, version, the system-information viewer, and the rows of `rows` that are not empty.
void ShowAboutDialog(platform::Form& owner, const AboutRows& rows);
// The same with the product's rows.
void ShowAboutDialog(platform::Form& owner);
