#include "platform/TextFile.h"
#include "platform/UI.h"
#include "res/product.h"
#include "settings/OldConfig.h"
#include "settings/SettingsStore.h"

Conversion MigrateOldConfig() {
  // Where no "config.ini" can be written, a conversion would announce itself again at every start.
  if (!SettingsFolderKeepsSettings() || platform::FileExists(SettingsFilePath(L"config.ini"))) {
    return Conversion::None;
  }
  const std::wstring old_file = SettingsFilePath(L"kavren.ini");
  if (!platform::FileExists(old_file)) return Conversion::None;
  // Announcing a conversion that cannot happen would only repeat at every start.
  if (platform::AnsiTextFile(old_file, kMaxOldConfigBytes).TooLong()) return Conversion::None;
  platform::ShowMessage(L"旧バージョンの設定ファイルが見つかりました\"config.ini\"へ設定を移行します...",
                        kApplicationTitle, platform::MessageIcon::None);
  return ImportOldConfig();
}

Conversion ImportOldConfig() {
  platform::AnsiTextFile file(SettingsFilePath(L"kavren.ini"), kMaxOldConfigBytes);
  if (!file.IsOpen()) return Conversion::None;
  // At start-up every field is still 0: an older file without a "TimeOut" line converts to TimeOutSec 0, which the
  // new file then holds, so the default of a missing key no longer applies.
  AppSettingsRecord imported = AppSettings;
  // An empty line ends the reading, as it always has: the lines after it are not read.
  while (!file.AtEndOfLine()) {
    if (const std::optional<std::wstring> line = file.ReadLine(kMaxOldConfigLineBytes)) {
      ApplyOldConfigLine(*line, imported);
    }
  }
  if (file.Failed()) return Conversion::None;
  TellPasswordsKeptOut(KeepOutLongPasswords(imported));
  AppSettings = std::move(imported);
  return SaveConfig() ? Conversion::Saved : Conversion::KeptInMemory;
}
