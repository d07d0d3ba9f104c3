#include <optional>
#include <string>

#include "platform/AsciiCase.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "platform/UI.h"
#include "res/product.h"
#include "settings/AppSettings.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsStore.h"

namespace {

std::wstring g_folder;

// The file being read; nothing when the folder has no ANSI spelling, which then reads as a missing file.
using ReadFrom = std::optional<std::string>;

std::string Key(const char* word, int number) { return word + std::to_string(number); }

// The settings file `name` spelled as the ANSI profile functions must be given it; nothing when the code page cannot
// spell the folder, not even by its short form (Windows would swap a character for a look-alike and reach another
// path).
std::optional<std::string> AnsiSettingsFile(std::wstring_view name) {
  const std::optional<std::string> folder = platform::ExactAnsiPath(SettingsFolder());
  if (!folder) return std::nullopt;
  return *folder + "\\" + platform::ToAnsi(name);
}

int ReadNumber(const ReadFrom& file, const char* section, const char* key, int fallback) {
  return file ? platform::ProfileReadInt(*file, section, key, fallback) : fallback;
}

std::wstring ReadText(const ReadFrom& file, const std::string& key, size_t bytes = kTextValueBytes) {
  if (!file) return {};
  std::string buffer(bytes, ' ');
  platform::ProfileReadString(*file, "Users", key, "", buffer);
  return TextOfValueBuffer(buffer);
}

// A 6-byte buffer: five bytes of the value at most, of which the first four decide.
bool ReadFlag(const ReadFrom& file) {
  if (!file) return false;
  std::string buffer(6, '\0');
  platform::ProfileReadString(*file, "TimeOut", "TimeOutFlag", "FALSE", buffer);
  return ascii_case::StartsWith(platform::FromAnsi(buffer.c_str()), L"TRUE");
}

// The writes, one for each key, in the order that gives a fresh file its layout.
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

std::wstring SettingsFolder() { return g_folder.empty() ? platform::AppDirectory() : g_folder; }

std::wstring SettingsFilePath(std::wstring_view name) { return SettingsFolder() + L"\\" + std::wstring(name); }

bool SettingsFolderKeepsSettings() { return AnsiSettingsFile(L"config.ini").has_value(); }

std::vector<int> LoadConfig() {
  const ReadFrom file = AnsiSettingsFile(L"config.ini");
  AppSettings.TimeOutSec = ReadNumber(file, "TimeOut", "TimeOutSec", kTimeOutSecDefault);
  AppSettings.TimeOutFlag = ReadFlag(file);
  AppSettings.LastHost = ReadNumber(file, "LastConnect", "Host", 0);
  AppSettings.LastUser = ReadNumber(file, "LastConnect", "User", 0);
  AppSettings.WindowX = ReadNumber(file, "WindowPosition", "X", 0);
  AppSettings.WindowY = ReadNumber(file, "WindowPosition", "Y", 0);
  for (int n = 1; n <= kAccountCount; ++n) {
    AppSettings.AccountName[n] = ReadText(file, Key("Name", n));
    AppSettings.AccountID[n] = ReadText(file, Key("ID", n));
    // A value longer than any the save writes stays as it is, too long to be kept; cut by the read, it could
    // decode into a shorter password.
    const std::wstring stored = ReadText(file, Key("PassWord", n), kPasswordValueBytes);
    AppSettings.AccountPass[n] = stored.size() > kMaxScrambledPasswordBytes ? stored : DecodePassword(stored);
  }
  return KeepOutLongPasswords(AppSettings);
}

void TellPasswordsKeptOut(const std::vector<int>& accounts) {
  if (accounts.empty()) return;
  platform::ShowMessage(PasswordsKeptOutMessage(accounts), kApplicationTitle, platform::MessageIcon::Warning);
}

bool SaveConfig() {
  // Nothing is written where the profile functions would reach another file.
  const std::optional<std::string> file = AnsiSettingsFile(L"config.ini");
  if (!file) return false;
  // Spelled as the profile functions see it, so that the working copy beside it is spelled exactly too.
  return platform::RewritePrivateFile(platform::FromAnsi(*file),
                                      [](const std::wstring& target) { return WriteAll(platform::ToAnsi(target)); });
}
