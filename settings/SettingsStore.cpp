#include "settings/SettingsStore.h"

#include "platform/text/AsciiCase.h"
#include "platform/Secret.h"
#include "platform/text/Text.h"
#include "settings/IniFile.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsKeys.h"

namespace {

// The flag is read into 6 bytes: five of the value at most, of which the first four decide.
constexpr size_t kFlagValueBytes = 6;

std::string AccountKey(const SettingsKey& key, int number) { return std::string(key.key) + std::to_string(number); }

// Runs `each` for every saved value: the key, with 0, or an account key with each account number.
template <typename Each>
void ForEachValue(Each each) {
  for (const SettingsKey& key : kSettingsKeys) {
    if (!key.PerAccount()) {
      each(key, 0);
      continue;
    }
    for (int n = 1; n <= kAccountCount; ++n) each(key, n);
  }
}

bool SameValue(const SettingsKey& key, int number, const AppSettingsRecord& a, const AppSettingsRecord& b) {
  switch (key.type) {
    case SettingsValue::Number:
      return a.*key.number == b.*key.number;
    case SettingsValue::Flag:
      return a.*key.flag == b.*key.flag;
    case SettingsValue::Text:
    case SettingsValue::Password:
      break;
  }
  return (a.*key.texts)[number] == (b.*key.texts)[number];
}

}  // namespace

std::wstring TrimTrailingBlanks(std::wstring_view text) {
  // The explicit length 3 keeps the NUL in the set; a view of the bare literal would end before
  // it.
  const size_t last = text.find_last_not_of(std::wstring_view(L" \u3000\0", 3));
  return std::wstring(text.substr(0, last == std::wstring_view::npos ? 0 : last + 1));
}

std::wstring SettingsFileInUtf8Message() {
  return L"config.ini は UTF-8 で保存されているため、ユーザー名などの日本語が文字化けして表示されることがあります。\n"
         L"メモ帳で config.ini を開き、「名前を付けて保存」で文字コードに「ANSI」を選んで保存し直してください。\n"
         L"変更していない名前は config.ini に書き戻しません。";
}

void ReadSettings(std::string_view bytes, AppSettingsRecord& record) {
  const IniFile file(bytes);
  for (const SettingsKey& key : kSettingsKeys) {
    switch (key.type) {
      case SettingsValue::Number:
        record.*key.number = file.ReadInt(key.section, key.key, key.fallback);
        break;
      case SettingsValue::Flag:
        record.*key.flag = ascii_case::StartsWith(
            file.ReadString(key.section, key.key, key.fallback ? "TRUE" : "FALSE", kFlagValueBytes), L"TRUE");
        break;
      case SettingsValue::Text:
        for (int n = 1; n <= kAccountCount; ++n) {
          (record.*
           key.texts)[n] = TrimTrailingBlanks(file.ReadString(key.section, AccountKey(key, n), "", kTextValueBytes));
        }
        break;
      case SettingsValue::Password:
        for (int n = 1; n <= kAccountCount; ++n) {
          // A value longer than any the save writes stays as it is, too long to be kept; cut by the read, it could
          // decode into a shorter password.
          const std::wstring stored = TrimTrailingBlanks(
              file.ReadString(key.section, AccountKey(key, n), "", kPasswordValueBytes));
          (record.*key.texts)[n] = stored.size() > kMaxScrambledPasswordBytes ? stored : DecodePassword(stored);
        }
        break;
    }
  }
}

SettingsSelection SettingsSelection::All() {
  SettingsSelection all;
  all.chosen_.set();
  return all;
}

size_t SettingsSelection::Bit(const SettingsKey& key, int account) {
  return static_cast<size_t>(&key - kSettingsKeys) * (kAccountCount + 1) + static_cast<size_t>(account);
}

void SettingsSelection::Add(const SettingsKey& key, int account) { chosen_.set(Bit(key, account)); }

bool SettingsSelection::Has(const SettingsKey& key, int account) const { return chosen_.test(Bit(key, account)); }

SettingsSelection ValuesToWrite(const AppSettingsRecord& loaded, const AppSettingsRecord& run,
                                const AppSettingsRecord& file) {
  SettingsSelection chosen;
  ForEachValue([&](const SettingsKey& key, int number) {
    if (!SameValue(key, number, loaded, run) || SameValue(key, number, loaded, file)) chosen.Add(key, number);
  });
  return chosen;
}

bool SameSavedValues(const AppSettingsRecord& a, const AppSettingsRecord& b) {
  bool same = true;
  ForEachValue([&](const SettingsKey& key, int number) { same = same && SameValue(key, number, a, b); });
  return same;
}

std::string WriteSettings(std::string_view current, const AppSettingsRecord& record, const SettingsSelection& which) {
  IniFile file(current);
  const auto write = [&](const SettingsKey& key, int number) {
    if (!which.Has(key, number)) return;
    const std::string name = key.PerAccount() ? AccountKey(key, number) : std::string(key.key);
    switch (key.type) {
      case SettingsValue::Number:
        file.Write(key.section, name, std::to_string(record.*key.number));
        break;
      case SettingsValue::Flag:
        file.Write(key.section, name, record.*key.flag ? "True" : "False");
        break;
      case SettingsValue::Text:
        file.Write(key.section, name, platform::ToAnsi((record.*key.texts)[number]));
        break;
      case SettingsValue::Password: {
        // The empty password has no scrambled form, and no value removes its key.
        const std::optional<std::wstring> scrambled = EncodePassword((record.*key.texts)[number]);
        file.Write(key.section, name, scrambled ? std::optional(platform::ToAnsi(*scrambled)) : std::nullopt);
        break;
      }
    }
  };
  bool accountsWritten = false;
  for (const SettingsKey& key : kSettingsKeys) {
    if (!key.PerAccount()) {
      write(key, 0);
      continue;
    }
    if (accountsWritten) continue;
    accountsWritten = true;
    for (int n = 1; n <= kAccountCount; ++n) {
      for (const SettingsKey& accountKey : kSettingsKeys) {
        if (accountKey.PerAccount()) write(accountKey, n);
      }
    }
  }
  return file.Bytes();
}

bool PasswordFitsSettings(std::wstring_view password) {
  return EncodePassword(password).value_or(L"").size() <= kMaxScrambledPasswordBytes;
}

std::vector<int> KeepOutLongPasswords(AppSettingsRecord& record) {
  std::vector<int> kept_out;
  for (int n = 1; n <= kAccountCount; ++n) {
    if (PasswordFitsSettings(record.AccountPass[n])) continue;
    platform::WipeString(record.AccountPass[n]);
    kept_out.push_back(n);
  }
  return kept_out;
}

std::wstring PasswordsKeptOutMessage(const std::vector<int>& accounts) {
  std::wstring numbers;
  for (const int n : accounts) numbers += (numbers.empty() ? L"" : L"、") + std::to_wstring(n);
  return L"ユーザー " + numbers +
         L" のパスワードは長すぎるため、読み込めませんでした。\nﾕｰｻﾞｰ情報管理で設定し直してください。";
}
