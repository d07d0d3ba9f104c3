#pragma once
// Settings records for the tests: one that holds something in every field, a printer that lets GoogleTest show two
// records that differ field by field, and the keys of the table as a save writes them.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/text/Text.h"
#include "settings/AppSettings.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsKeys.h"

// The key's name as the file spells it: an account key with the account's number after it.
inline std::string KeyName(const SettingsKey& key, int account) {
  return std::string(key.key) + (key.PerAccount() ? std::to_string(account) : "");
}

// Calls `visit(key, account)` for every key in the order a save writes them: the keys of the whole file as the table
// lists them, with the account keys together at the place of the first, account by account (account 0 for a key of
// the whole file).
template <class Visit>
void ForEachSavedKey(Visit visit) {
  bool accountsDone = false;
  for (const SettingsKey& key : kSettingsKeys) {
    if (!key.PerAccount()) {
      visit(key, 0);
    } else if (!accountsDone) {
      accountsDone = true;
      for (int account = 1; account <= kAccountCount; ++account) {
        for (const SettingsKey& accountKey : kSettingsKeys) {
          if (accountKey.PerAccount()) visit(accountKey, account);
        }
      }
    }
  }
}

// The value a save writes for the key, in the file's code page; none for an empty password, which has no key.
inline std::optional<std::string> SavedValue(const AppSettingsRecord& r, const SettingsKey& key, int account) {
  switch (key.type) {
    case SettingsValue::Number:
      return std::to_string(r.*key.number);
    case SettingsValue::Flag:
      return r.*key.flag ? "True" : "False";
    case SettingsValue::Text:
      return platform::ToAnsi((r.*key.texts)[account]);
    case SettingsValue::Password:
      if (const std::optional<std::wstring> scrambled = EncodePassword((r.*key.texts)[account])) {
        return platform::ToAnsi(*scrambled);
      }
      return std::nullopt;
  }
  return std::nullopt;
}

// Every field of the table by its key, then the fields that are never saved.
inline void PrintTo(const AppSettingsRecord& r, std::ostream* out) {
  *out << "{";
  ForEachSavedKey([&](const SettingsKey& key, int account) {
    *out << KeyName(key, account) << " ";
    if (key.number) *out << r.*key.number;
    if (key.flag) *out << r.*key.flag;
    if (key.texts) *out << testing::PrintToString((r.*key.texts)[account]);
    *out << ", ";
  });
  *out << "IDKeys " << testing::PrintToString(r.IDKeys) << ", PasswordKeys " << testing::PrintToString(r.PasswordKeys)
       << ", AllowedKeys " << testing::PrintToString(r.AllowedKeys) << ", ClientPath "
       << testing::PrintToString(r.ClientPath) << "}";
}

// Every field holds a value of its own (so that a field left alone and a field reset tell apart), with Shift_JIS
// text of every kind.
inline AppSettingsRecord SampleRecord() {
  AppSettingsRecord r;
  r.LastHost = 3;
  r.TimeOutSec = 45;
  r.TimeOutFlag = true;
  r.LastUser = 2;
  const wchar_t* const names[kAccountCount] = {L"東風 太郎", L"ﾊﾝｶｸ", L"三郎", L"四", L"Five"};
  for (int n = 1; n <= kAccountCount; ++n) {
    r.AccountName[n] = names[n - 1];
    r.AccountID[n] = L"id" + std::to_wstring(n);
    r.AccountPass[n] = L"pass東ｱ!" + std::to_wstring(n);
  }
  r.IDKeys = L"ids";
  r.PasswordKeys = L"pw";
  r.AllowedKeys = L"ak";
  r.ClientPath = L"C:\\mj\\mj.exe";
  r.WindowX = -1440;
  r.WindowY = 2880;
  return r;
}
