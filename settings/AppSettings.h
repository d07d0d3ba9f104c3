#pragma once
// The one process-wide settings record. Every number starts at 0, the Boolean false and every text empty;
// LoadConfig fills it at start-up.
#include <array>
#include <cassert>
#include <cstdint>
#include <string>

constexpr int kAccountCount = 5;

// The time limit TimeOutSec where no number was given. A config.ini without the key "TimeOutSec" (a 0 there stays 0):
inline constexpr std::int32_t kTimeOutSecDefault = 20;
// The user dialog's seconds box left empty:
inline constexpr std::int32_t kTimeOutSecEmptyBox = 30;
// The seconds box takes at most this many digits, so a typed time limit is 0 to 99 seconds.
inline constexpr int kTimeOutSecDigits = 2;

// Five texts indexed by account number 1 to 5, as the settings file numbers its keys.
class AccountTexts {
 public:
  std::wstring& operator[](int number) {
    assert(number >= 1 && number <= kAccountCount);
    return texts_[static_cast<size_t>(number - 1)];
  }
  const std::wstring& operator[](int number) const {
    assert(number >= 1 && number <= kAccountCount);
    return texts_[static_cast<size_t>(number - 1)];
  }
  friend bool operator==(const AccountTexts&, const AccountTexts&) = default;

 private:
  std::array<std::wstring, kAccountCount> texts_{};
};

struct AppSettingsRecord {
  std::int32_t LastHost = 0;    // chosen server, index into the main window's server list
  std::int32_t TimeOutSec = 0;  // time limit of one sign-in attempt, seconds
  bool TimeOutFlag = false;     // give up and repeat an attempt that passes the time limit
  std::int32_t LastUser = 0;    // chosen account, 0 to 4 (account number minus 1)
  AccountTexts AccountName;
  AccountTexts AccountID;
  AccountTexts AccountPass;  // clear text in memory; scrambled in the file
  std::wstring IDKeys;
  std::wstring PasswordKeys;
  std::wstring AllowedKeys;
  std::wstring ClientPath;   // found in the registry at run time; never saved
  std::int32_t WindowX = 0;  // main window's left edge at its last close, twips
  std::int32_t WindowY = 0;  // main window's top edge at its last close, twips

  friend bool operator==(const AppSettingsRecord&, const AppSettingsRecord&) = default;
};

extern AppSettingsRecord AppSettings;
