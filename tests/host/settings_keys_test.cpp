// The table of config.ini's keys is the one list: the test record fills every field it names, the record printer
// shows each of them, and the guide lists each key in its section's line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "tests/settings_records.h"

namespace {

// `record` with the field of `key` (of every account) taken from `from`.
AppSettingsRecord WithField(AppSettingsRecord record, const AppSettingsRecord& from, const SettingsKey& key) {
  if (key.number) record.*key.number = from.*key.number;
  if (key.flag) record.*key.flag = from.*key.flag;
  if (key.texts) record.*key.texts = from.*key.texts;
  return record;
}

TEST(SettingsKeys, TheTestRecordFillsAndThePrinterShowsEveryField) {
  AppSettingsRecord defaults;
  ReadSettings("", defaults);
  const AppSettingsRecord sample = SampleRecord();
  for (const SettingsKey& key : kSettingsKeys) {
    SCOPED_TRACE(std::string(key.section) + " " + std::string(key.key));
    const AppSettingsRecord one = WithField(defaults, sample, key);
    if (key.PerAccount()) {
      for (int n = 1; n <= kAccountCount; ++n) EXPECT_NE((one.*key.texts)[n], (defaults.*key.texts)[n]) << n;
    } else {
      EXPECT_NE(one, defaults);
    }
    EXPECT_NE(testing::PrintToString(one), testing::PrintToString(defaults));
  }
}

TEST(SettingsKeys, TheGuideListsEveryKeyInItsSection) {
  std::ifstream in(MIRUNOA_SOURCE_DIR "/docs/readme.txt", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string guide(std::istreambuf_iterator<char>(in), {});
  for (const SettingsKey& key : kSettingsKeys) {
    SCOPED_TRACE(std::string(key.section) + " " + std::string(key.key));
    const size_t line = guide.find("    [" + std::string(key.section) + "]");
    ASSERT_NE(line, std::string::npos);
    const std::string text = guide.substr(line, guide.find('\n', line) - line);
    // An account key is listed as "Name1〜5".
    const std::string listed = std::string(key.key) + (key.PerAccount() ? "1〜5" : "");
    EXPECT_NE(text.find(listed), std::string::npos) << text;
  }
}

}  // namespace
