#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "platform/forms/MessageBox.h"
#include "platform/ThisProgram.h"
#include "res/product.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

namespace {

// A settings file is read whole, up to this size; a longer one is not read at all.
constexpr std::uint64_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

std::wstring g_folder;
std::wstring g_unread;
bool g_plainUtf8 = false;

// The settings file `name` spelled exactly in the ANSI code page, as the file's path was always given; nothing
// when the code page cannot spell the folder, not even by its short form (Windows would swap a character for a
// look-alike and reach another path).
std::optional<std::string> AnsiSettingsFile(std::wstring_view name) {
  const std::optional<std::string> folder = platform::ExactAnsiPath(SettingsFolder());
  if (!folder) return std::nullopt;
  return *folder + "\\" + platform::ToAnsi(name);
}

}  // namespace

void SetSettingsFolder(std::wstring folder) {
  g_folder = std::move(folder);
  g_unread.clear();
}

std::wstring SettingsFolder() { return g_folder.empty() ? platform::AppDirectory() : g_folder; }

std::wstring SettingsFilePath(std::wstring_view name) { return SettingsFolder() + L"\\" + std::wstring(name); }

bool SettingsFolderKeepsSettings() { return AnsiSettingsFile(L"config.ini").has_value(); }

void KeepSettingsFileOut(std::wstring name) {
  g_unread = std::move(name);
  ReadSettings("", AppSettings);
}

std::wstring UnreadSettingsFile() { return g_unread; }

std::vector<int> LoadConfig() {
  const std::optional<std::string> file = AnsiSettingsFile(L"config.ini");
  const platform::FileContents contents = file ? platform::ReadWholeFile(platform::FromAnsi(*file),
                                                                         kMaxSettingsFileBytes)
                                               : platform::FileContents{};
  g_plainUtf8 = IsPlainUtf8(contents.bytes);
  if (contents.state == platform::FileContents::State::Unreadable) {
    KeepSettingsFileOut(L"config.ini");
    return {};
  }
  g_unread.clear();
  ReadSettings(contents.bytes, AppSettings);
  return KeepOutLongPasswords(AppSettings);
}

void TellPasswordsKeptOut(const std::vector<int>& accounts) {
  if (accounts.empty()) return;
  platform::ShowMessage(PasswordsKeptOutMessage(accounts), kApplicationTitle, platform::MessageIcon::Warning);
}

void TellSettingsFileInUtf8() {
  if (g_plainUtf8)
    platform::ShowMessage(SettingsFileInUtf8Message(), kApplicationTitle, platform::MessageIcon::Warning);
}

bool SaveConfig() {
  // Nothing is written where the ANSI path would reach another file, nor over a file that could not be read.
  const std::optional<std::string> file = AnsiSettingsFile(L"config.ini");
  if (!file || !g_unread.empty()) return false;
  // Spelled as the ANSI path spells it, so that the working copy beside it is spelled exactly too.
  return platform::RewritePrivateFile(platform::FromAnsi(*file), kMaxSettingsFileBytes,
                                      [&](const std::optional<std::string>& current) -> std::optional<std::string> {
                                        return WriteSettings(current.value_or(""), AppSettings);
                                      });
}
