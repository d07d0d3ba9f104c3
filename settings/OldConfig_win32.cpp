#include "platform/TextFile.h"
#include "platform/UI.h"
#include "res/product.h"
#include "settings/OldConfig.h"
#include "settings/SettingsStore.h"

void MigrateOldConfig() {
  // Where no "config.ini" can be written, a conversion would announce itself again at every start.
  if (!SettingsFolderKeepsSettings() || platform::FileExists(SettingsFilePath(L"config.ini"))) return;
  const std::wstring old_file = SettingsFilePath(L"kavren.ini");
  if (!platform::FileExists(old_file)) return;
  // Announcing a conversion that cannot happen would only repeat at every start.
  if (!platform::AnsiTextFile(old_file).IsOpen()) return;
  platform::ShowMessage(L"旧バージョンの設定ファイルが見つかりました\"config.ini\"へ設定を移行します...", kApplicationTitle,
                        platform::MessageIcon::None);
  ImportOldConfig();
}

void ImportOldConfig() {
  platform::AnsiTextFile file(SettingsFilePath(L"kavren.ini"));
  if (!file.IsOpen()) return;
  // At start-up every field is still 0: an older file without a "TimeOut" line converts to TimeOutSec 0, which the
  // new file then holds, so the default of a missing key no longer applies.
  AppSettingsRecord imported = AppSettings;
  // An empty line ends the reading, as it always has: the lines after it are not read.
  while (!file.AtEndOfLine()) ApplyOldConfigLine(file.ReadLine(), imported);
  if (file.Failed()) return;
  AppSettings = std::move(imported);
  SaveConfig();
}
