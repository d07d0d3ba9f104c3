#pragma once
// Settings records for the tests: one that holds something in every field, and a printer that lets GoogleTest
// show two records that differ field by field.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "settings/AppSettings.h"

inline void PrintTo(const AppSettingsRecord& r, std::ostream* out) {
  *out << "{LastHost " << r.LastHost << ", TimeOutSec " << r.TimeOutSec << ", TimeOutFlag " << r.TimeOutFlag
       << ", LastUser " << r.LastUser;
  for (int n = 1; n <= kAccountCount; ++n) {
    *out << ", #" << n << " " << testing::PrintToString(r.AccountName[n]) << " "
         << testing::PrintToString(r.AccountID[n]) << " " << testing::PrintToString(r.AccountPass[n]);
  }
  *out << ", IDKeys " << testing::PrintToString(r.IDKeys) << ", PasswordKeys " << testing::PrintToString(r.PasswordKeys)
       << ", AllowedKeys " << testing::PrintToString(r.AllowedKeys) << ", ClientPath "
       << testing::PrintToString(r.ClientPath) << ", WindowX " << r.WindowX << ", WindowY " << r.WindowY << "}";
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
