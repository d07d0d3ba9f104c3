#pragma once
// Every key of "config.ini", once: where it lives, the field of AppSettings it holds, how its value reads and
// what a missing key gives. LoadConfig and SaveConfig go through this table, and the tests check the test
// record and the guide's list of keys against it.
#include <cstdint>
#include <string_view>

#include "settings/AppSettings.h"

enum class SettingsValue {
  Number,    // decimal; read as GetPrivateProfileIntA reads it
  Flag,      // "True" or "False"; true when the value begins with "TRUE" in any case
  Text,      // one for each account; trailing blanks cut
  Password,  // the same, scrambled in the file
};

struct SettingsKey {
  std::string_view section;
  std::string_view key;  // for the account keys the word that the account number follows
  SettingsValue type;
  std::int32_t fallback;  // a missing Number key, or a missing Flag key as 0 (false) or 1 (true)
  std::int32_t AppSettingsRecord::*number = nullptr;
  bool AppSettingsRecord::*flag = nullptr;
  AccountTexts AppSettingsRecord::*texts = nullptr;

  bool PerAccount() const { return texts != nullptr; }
};

// In the order a save writes them, which gives a new file its layout; the account keys go account by account
// (Name1, ID1, PassWord1, Name2, ...).
inline constexpr SettingsKey kSettingsKeys[] = {
    {"TimeOut", "TimeOutSec", SettingsValue::Number, kTimeOutSecDefault, &AppSettingsRecord::TimeOutSec},
    {"TimeOut", "TimeOutFlag", SettingsValue::Flag, 0, nullptr, &AppSettingsRecord::TimeOutFlag},
    {"LastConnect", "Host", SettingsValue::Number, 0, &AppSettingsRecord::LastHost},
    {"LastConnect", "User", SettingsValue::Number, 0, &AppSettingsRecord::LastUser},
    {"Users", "Name", SettingsValue::Text, 0, nullptr, nullptr, &AppSettingsRecord::AccountName},
    {"Users", "ID", SettingsValue::Text, 0, nullptr, nullptr, &AppSettingsRecord::AccountID},
    {"Users", "PassWord", SettingsValue::Password, 0, nullptr, nullptr, &AppSettingsRecord::AccountPass},
    {"WindowPosition", "X", SettingsValue::Number, 0, &AppSettingsRecord::WindowX},
    {"WindowPosition", "Y", SettingsValue::Number, 0, &AppSettingsRecord::WindowY},
};
