/*
 * Decides what text a settings value holds and which passwords a save can keep. Text from a value
 * buffer is converted and trimmed; a password whose encoded form is too long is wiped, and its
 * account number ends up in the user's message.
 */
#include "settings/SettingsStore.h"

#include "platform/Secret.h"
#include "platform/Text.h"
#include "settings/PasswordScrambler.h"

std::wstring TrimTrailingBlanks(std::wstring_view text) {
  // The explicit length 3 keeps the NUL in the set; a view of the bare literal would end before
  // it.
  const size_t last = text.find_last_not_of(std::wstring_view(L" \u3000\0", 3));
  return std::wstring(text.substr(0, last == std::wstring_view::npos ? 0 : last + 1));
}

std::wstring TextOfValueBuffer(std::string_view buffer) { return TrimTrailingBlanks(platform::FromAnsi(buffer)); }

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
