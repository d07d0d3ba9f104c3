#include "platform/files/Files.h"
#include "platform/files/TextFile.h"
#include "platform/forms/MessageBox.h"
#include "res/product.h"
#include "settings/OldConfig.h"
#include "settings/SettingsStore.h"

namespace {

platform::FileContents ReadOldConfig() {
  return platform::ReadWholeFile(SettingsFilePath(L"kavren.ini"), kMaxOldConfigBytes);
}

Conversion KeepOut() {
  KeepSettingsFileOut(L"kavren.ini");
  return Conversion::Unreadable;
}

}  // namespace

Conversion MigrateOldConfig() {
  if (platform::FileExists(SettingsFilePath(L"config.ini"))) return Conversion::None;
  if (!platform::FileExists(SettingsFilePath(L"kavren.ini"))) return Conversion::None;
  // Announcing a conversion that cannot happen would only repeat at every start; a file that could not be read is
  // tried again at the next start.
  switch (ReadOldConfig().state) {
    case platform::FileContents::State::Read:
      break;
    case platform::FileContents::State::Missing:
    case platform::FileContents::State::TooLong:
      return Conversion::None;
    case platform::FileContents::State::Unreadable:
      return KeepOut();
  }
  platform::ShowMessage(L"旧バージョンの設定ファイルが見つかりました\"config.ini\"へ設定を移行します...",
                        kApplicationTitle, platform::MessageIcon::None);
  return ImportOldConfig();
}

Conversion ImportOldConfig() {
  const platform::FileContents file = ReadOldConfig();
  // Read after the notice, the file may have changed meanwhile; only a whole file is converted.
  if (file.state == platform::FileContents::State::Unreadable) return KeepOut();
  if (file.state != platform::FileContents::State::Read) return Conversion::None;
  // At start-up every field is still 0: an older file without a "TimeOut" line converts to TimeOutSec 0, which the
  // new file then holds, so the default of a missing key no longer applies.
  AppSettingsRecord imported = AppSettings;
  ApplyOldConfig(file.bytes, imported);
  TellPasswordsKeptOut(KeepOutLongPasswords(imported));
  AppSettings = std::move(imported);
  return SaveConfig() ? Conversion::Saved : Conversion::KeptInMemory;
}
