#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/Files.h"
#include "platform/ThisProgram.h"
#include "platform/forms/MessageBox.h"
#include "platform/text/Text.h"
#include "res/product.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

namespace {

// A settings file is read whole, up to this size; a longer one is not read at all.
constexpr unsigned kMaxSettingsFileMegabytes = 16;
constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{kMaxSettingsFileMegabytes} << 20;

std::wstring g_folder;
std::wstring g_unread;
bool g_unreadTooLong = false;
bool g_plainUtf8 = false;
// What the run read from "config.ini", or last saved there; nothing before either.
std::optional<AppSettingsRecord> g_held;

std::wstring ConfigPath() { return SettingsFilePath(L"config.ini"); }

}  // namespace

void SetSettingsFolder(std::wstring folder) {
  g_folder = std::move(folder);
  g_unread.clear();
  g_held.reset();
}

std::wstring SettingsFolder() { return g_folder.empty() ? platform::AppDirectory() : g_folder; }

std::wstring SettingsFilePath(std::wstring_view name) { return SettingsFolder() + L"\\" + std::wstring(name); }

void KeepSettingsFileOut(std::wstring name, bool tooLong) {
  g_unread = std::move(name);
  g_unreadTooLong = tooLong;
  ReadSettings("", AppSettings);
}

std::wstring UnreadSettingsFile() { return g_unread; }

unsigned UnreadSettingsFileLimitMegabytes() {
  return !g_unread.empty() && g_unreadTooLong ? kMaxSettingsFileMegabytes : 0;
}

std::vector<int> LoadConfig() {
  const platform::FileContents contents = platform::ReadWholeFile(ConfigPath(), kMaxSettingsFileBytes);
  g_plainUtf8 = IsPlainUtf8(contents.bytes);
  if (contents.state == platform::FileContents::State::Unreadable ||
      contents.state == platform::FileContents::State::TooLong) {
    KeepSettingsFileOut(L"config.ini", contents.state == platform::FileContents::State::TooLong);
    return {};
  }
  g_unread.clear();
  ReadSettings(contents.bytes, AppSettings);
  std::vector<int> keptOut = KeepOutLongPasswords(AppSettings);
  g_held = AppSettings;
  return keptOut;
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
  // Nothing is written over a file that could not be read.
  if (!g_unread.empty()) return false;
  const bool saved = platform::RewritePrivateFile(
      ConfigPath(), kMaxSettingsFileBytes,
      [&](const std::optional<std::string>& current) -> std::optional<std::string> {
        if (!current || !g_held) return WriteSettings(current.value_or(""), AppSettings);
        // A file that appeared or changed since the run read it keeps what the run never held.
        AppSettingsRecord file;
        ReadSettings(*current, file);
        KeepOutLongPasswords(file);
        return WriteSettings(*current, AppSettings, ValuesToWrite(*g_held, AppSettings, file));
      });
  if (saved) g_held = AppSettings;
  return saved;
}

bool SettingsFolderTakesSaves() { return g_unread.empty() && platform::CanRewritePrivateFile(ConfigPath()); }
