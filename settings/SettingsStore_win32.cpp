#include <optional>
#include <string>

#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "settings/AppSettings.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsStore.h"

namespace {

std::wstring g_folder;

std::string Key(const char* word, int number) { return word + std::to_string(number); }

std::wstring ReadText(const std::string& file, const std::string& key) {
  std::string buffer(kTextValueBytes, ' ');
  platform::ProfileReadString(file, "Users", key, "", buffer);
  return TextOfValueBuffer(buffer);
}

// A 6-byte buffer: five bytes of the value at most, of which the first four decide.
bool ReadFlag(const std::string& file) {
  std::string buffer(6, '\0');
  platform::ProfileReadString(file, "TimeOut", "TimeOutFlag", "FALSE", buffer);
  return ascii_case::StartsWith(platform::FromAnsi(buffer.c_str()), L"TRUE");
}

// The 21 writes, one for each key, in the order that gives a fresh file its layout.
bool WriteAll(const std::string& file) {
  bool written = true;
  const auto write = [&](const char* section, const std::string& key, const std::optional<std::string>& value) {
    const bool done = platform::ProfileWriteString(file, section, key, value);
    // Removing a key that is not there may report failure; whether the file takes writes shows in the others.
    written = (done || !value) && written;
  };
  const auto text = [](const std::optional<std::wstring>& value) -> std::optional<std::string> {
    if (!value) return std::nullopt;
    return platform::ToAnsi(*value);
  };
  write("TimeOut", "TimeOutSec", std::to_string(AppSettings.TimeOutSec));
  write("TimeOut", "TimeOutFlag", AppSettings.TimeOutFlag ? "True" : "False");
  write("LastConnect", "Host", std::to_string(AppSettings.LastHost));
  write("LastConnect", "User", std::to_string(AppSettings.LastUser));
  for (int n = 1; n <= kAccountCount; ++n) {
    write("Users", Key("Name", n), text(AppSettings.AccountName[n]));
    write("Users", Key("ID", n), text(AppSettings.AccountID[n]));
    // The empty password has no scrambled form, and no value removes its key.
    write("Users", Key("PassWord", n), text(EncodePassword(AppSettings.AccountPass[n])));
  }
  write("WindowPosition", "X", std::to_string(AppSettings.WindowX));
  write("WindowPosition", "Y", std::to_string(AppSettings.WindowY));
  return written;
}

}  // namespace

void SetSettingsFolder(std::wstring folder) { g_folder = std::move(folder); }

std::wstring SettingsFilePath(std::wstring_view name) {
  return (g_folder.empty() ? platform::AppDirectory() : g_folder) + L"\\" + std::wstring(name);
}

void LoadConfig() {
  const std::string file = platform::ToAnsi(SettingsFilePath(L"config.ini"));
  AppSettings.TimeOutSec = platform::ProfileReadInt(file, "TimeOut", "TimeOutSec", 20);
  AppSettings.TimeOutFlag = ReadFlag(file);
  AppSettings.LastHost = platform::ProfileReadInt(file, "LastConnect", "Host", 0);
  AppSettings.LastUser = platform::ProfileReadInt(file, "LastConnect", "User", 0);
  AppSettings.WindowX = platform::ProfileReadInt(file, "WindowPosition", "X", 0);
  AppSettings.WindowY = platform::ProfileReadInt(file, "WindowPosition", "Y", 0);
  for (int n = 1; n <= kAccountCount; ++n) {
    AppSettings.AccountName[n] = ReadText(file, Key("Name", n));
    AppSettings.AccountID[n] = ReadText(file, Key("ID", n));
    AppSettings.AccountPass[n] = DecodePassword(ReadText(file, Key("PassWord", n)));
  }
}

void SaveConfig() {
  platform::RewritePrivateFile(SettingsFilePath(L"config.ini"),
                               [](const std::wstring& target) { return WriteAll(platform::ToAnsi(target)); });
}
