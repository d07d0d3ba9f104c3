// The settings reader gives the profile functions' own answers: seeded random files and the bad-input corpus, read by
// the real GetPrivateProfileIntA / GetPrivateProfileStringA with the buffers the settings always used, give the same
// record as one read of the file through the settings store, in the ANSI code page and in UTF-16 alike. (How a write
// leaves the file is Windows' rule, which Wine's whole-file rewrite does not follow: tests/host/ini_file_test.cpp.)
// The figures go to the test's properties.
#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "platform/text/AsciiCase.h"
#include "platform/text/Text.h"
#include "platform/text/Unicode.h"
#include "settings/IniFile.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsKeys.h"
#include "tests/settings_records.h"
#include "tests/wine/bad_config_files.h"
#include "tests/wine/settings_folder.h"

namespace {

// The record as the settings were read before: one profile call for each key.
AppSettingsRecord ProfileRead(const std::string& file) {
  AppSettingsRecord r;
  for (const SettingsKey& key : kSettingsKeys) {
    const std::string section(key.section);
    for (int n = 1; n <= (key.PerAccount() ? kAccountCount : 1); ++n) {
      const std::string name = KeyName(key, n);
      switch (key.type) {
        case SettingsValue::Number:
          r.*key.number = static_cast<std::int32_t>(
              GetPrivateProfileIntA(section.c_str(), name.c_str(), key.fallback, file.c_str()));
          break;
        case SettingsValue::Flag: {
          std::string buffer(6, '\0');
          GetPrivateProfileStringA(section.c_str(), name.c_str(), key.fallback ? "TRUE" : "FALSE", buffer.data(), 6,
                                   file.c_str());
          r.*key.flag = ascii_case::StartsWith(platform::FromAnsi(buffer.c_str()), L"TRUE");
          break;
        }
        case SettingsValue::Text:
        case SettingsValue::Password: {
          const bool password = key.type == SettingsValue::Password;
          std::string buffer(password ? kPasswordValueBytes : kTextValueBytes, ' ');
          GetPrivateProfileStringA(section.c_str(), name.c_str(), "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                   file.c_str());
          const std::wstring stored = TrimTrailingBlanks(platform::FromAnsi(buffer));
          (r.*key.texts)[n] = password && stored.size() <= kMaxScrambledPasswordBytes ? DecodePassword(stored) : stored;
          break;
        }
      }
    }
  }
  return r;
}

// The table's sections and key names as a file spells them, in other ASCII cases and with blanks inside the
// brackets, and names the table does not have.
std::vector<std::string> SpelledNames(bool sections) {
  std::vector<std::string> names = sections ? std::vector<std::string>{"Extra", "\x83\x5d\x95\x5c"}
                                            : std::vector<std::string>{"Note", "; comment", "k"};
  const auto add = [&names](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  const auto cased = [](std::string name, bool upper) {
    for (char& c : name) {
      if (c >= (upper ? 'a' : 'A') && c <= (upper ? 'z' : 'Z')) c = static_cast<char>(c ^ 0x20);
    }
    return name;
  };
  int account = 0;
  for (const SettingsKey& key : kSettingsKeys) {
    const std::string name = sections ? std::string(key.section) : KeyName(key, account++ % kAccountCount + 1);
    add(name);
    add(cased(name, false));
    add(cased(sections ? name : KeyName(key, account % kAccountCount + 1), true));
    if (sections) add(" " + name + " ");
  }
  return names;
}

// Pieces of lines that the profile functions read in different ways.
std::string RandomFile(std::mt19937& random) {
  static const std::vector<std::string> sections = SpelledNames(true), keys = SpelledNames(false);
  static const char* const values[] = {"",
                                       "0",
                                       "-5",
                                       "12abc",
                                       " 7",
                                       "0x10",
                                       "+3",
                                       "abc",
                                       "True",
                                       "true",
                                       "TRUEish",
                                       "False",
                                       "\"quoted\"",
                                       "' single '",
                                       "\"",
                                       "a ; b",
                                       "&H1CE",
                                       "&H842D",
                                       "&h1ce&H1CF",
                                       "\x93\x8c\x95\x97 \x91\xbe\x98\x59",
                                       "\x81\x40x\x81\x40",
                                       "99999999999",
                                       "\xb1\xb2\xb3",
                                       "=",
                                       "x=y",
                                       "\x83\x5d]"};
  static const char* const ends[] = {"\r\n", "\n", "\r", "\r\n", "\r\n"};
  std::string file;
  const int lines = std::uniform_int_distribution<int>(0, 24)(random);
  const auto pick = [&](const auto& pool) -> decltype(auto) {
    return pool[std::uniform_int_distribution<size_t>(0, std::size(pool) - 1)(random)];
  };
  const char* end = pick(ends);
  for (int i = 0; i < lines; ++i) {
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
      case 0:
        file += std::string("[") + pick(sections) + "]";
        break;
      case 1:
        file += std::string("  [") + pick(sections) + "  ";
        break;
      case 2:
        file += "";
        break;
      case 3:
        file += pick(keys);
        break;
      case 4:
        file += pick(keys) + " = " + pick(values) + "  ";
        break;
      case 5:
        file += pick(keys) + "=" +
                std::string(std::uniform_int_distribution<size_t>(250, 300)(random), "a\x82"[i % 2]) + "\xa0";
        break;
      default:
        file += pick(keys) + "=" + pick(values);
        break;
    }
    file += std::uniform_int_distribution<int>(0, 7)(random) == 0 ? pick(ends) : end;
  }
  if (!file.empty() && std::uniform_int_distribution<int>(0, 3)(random) == 0) file.pop_back();
  return file;
}

using SettingsSameness = SettingsFolderTest;

TEST_F(SettingsSameness, OneReadGivesTheProfileFunctionsAnswers) {
  std::vector<std::pair<std::string, std::optional<std::string>>> files = {{"absent", std::nullopt}};
  for (const bad_input::FileCase& c : bad_input::ConfigCases()) {
    if (c.config.kind == bad_input::Entry::File) files.emplace_back(c.name, c.config.bytes);
  }
  // A lead byte and a ] inside a double-byte character where the file ends.
  files.emplace_back("a lead byte at the end", "[Users]\r\nName1=a\x83");
  files.emplace_back("a ] inside a character at the end", "[Users]\r\n[\x83\x5d");
  files.emplace_back("control characters around a value",
                     "[Users]\r\nName1=\x09\x0b\x0c\x1a a\x1a\x0c\r\nName2=\x08\x0e a\x1b\x19\r\n");
  const size_t corpus = files.size() - 1;
  std::mt19937 random(20270102);
  for (int i = 0; i < 300; ++i) {
    std::string file = RandomFile(random);
    // Every tenth in UTF-16 with its mark, as Notepad saves "Unicode".
    if (i % 10 == 9) file = "\xFF\xFE" + platform::ToUtf16(platform::FromAnsi(file), false);
    files.emplace_back("random-" + std::to_string(i), file);
  }

  int compared = 0, utf16 = 0, utf8 = 0, valueDifferences = 0;
  std::ostringstream report;
  for (size_t i = 0; i < files.size(); ++i) {
    const auto& [name, bytes] = files[i];
    const TextForm form = TextFormOf(bytes.value_or(""));
    if (form == TextForm::Utf8WithMark) {
      ++utf8;  // read as UTF-8 by choice, where Windows reads the mark as part of line 1: tests/host/ini_file_test.cpp
      continue;
    }
    ++compared;
    if (form == TextForm::Utf16Le || form == TextForm::Utf16Be) ++utf16;
    const std::wstring readPath = PathOf(L"read-" + std::to_wstring(i) + L".ini");
    if (bytes) std::ofstream(std::filesystem::path(readPath), std::ios::binary) << *bytes;
    AppSettingsRecord read;
    ReadSettings(bytes.value_or(""), read);
    if (ProfileRead(platform::ToAnsi(readPath)) != read) {
      ++valueDifferences;
      report << name << ": values of " << testing::PrintToString(bytes.value_or("").substr(0, 400)) << "\n"
             << testing::PrintToString(ProfileRead(platform::ToAnsi(readPath))) << "\n"
             << testing::PrintToString(read) << "\n";
    }
  }
  RecordProperty("files", static_cast<int>(files.size()));
  RecordProperty("corpus_files", static_cast<int>(corpus));
  RecordProperty("utf16_files", utf16);
  RecordProperty("utf8_files_left_out", utf8);
  RecordProperty("value_differences", valueDifferences);
  std::printf("files %zu (corpus %zu), compared %d (UTF-16 %d), UTF-8 left out %d, value differences %d\n",
              files.size(), corpus, compared, utf16, utf8, valueDifferences);
  EXPECT_GT(utf16, 30);
  EXPECT_EQ(valueDifferences, 0) << report.str();
}

}  // namespace
