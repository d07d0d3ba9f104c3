// The user's guide docs/readme.txt states the figures users meet: the time limit's default and the empty box's
// value, the digits of the seconds box, the number of accounts, the servers, the longest password a file keeps,
// the bounds of reading the older settings file, the time the unsaved-settings notice stays. The product keeps each
// once; the guide is written by hand, so a change of one without the other fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/MainWindowRules.h"
#include "login/ClientInterface.h"
#include "settings/AppSettings.h"
#include "settings/OldConfig.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsStore.h"
#include "tests/host/fake_login_platform.h"  // Utf8

namespace {

std::string Guide() {
  std::ifstream in(MIRUNOA_SOURCE_DIR "/docs/readme.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GuideFacts, TheGuideGivesTheProductsFigures) {
  const std::string guide = Guide();
  ASSERT_FALSE(guide.empty());
  std::string servers;
  for (const std::wstring_view server : client::kServers) servers += (servers.empty() ? "" : "・") + Utf8(server);
  const std::string sentences[] = {
      "秒数の初期値は " + std::to_string(kTimeOutSecDefault) + " 秒、空欄にすると " +
          std::to_string(kTimeOutSecEmptyBox) + " 秒です。",
      "秒数（" + std::to_string(kTimeOutSecDigits) + "桁まで）",
      "アカウントを" + std::to_string(kAccountCount) + "つまで登録できます。",
      "サーバ（" + servers + "）",
      std::to_string(kTextValueBytes - 1) + " バイト（半角 " + std::to_string(kTextValueBytes - 1) + " 文字、全角 " +
          std::to_string((kTextValueBytes - 1) / 2) + " 文字）まで保存・読み込みでき",
      "ﾊﾟｽﾜｰﾄﾞは " + std::to_string(kMaxPasswordLength) + " 文字まで入力できます。",
      std::to_string(kUnsavedNoticeMs / 1000) + " 秒たつと自動的に閉じます",
      std::to_string(kMaxOldConfigLineBytes) + " バイトを超える行は読み飛ばし、" +
          std::to_string(kMaxOldConfigBytes / 1024) + " KB を超える kavren.ini は移行しません",
  };
  EXPECT_EQ(kMaxOldConfigBytes % 1024, 0u) << "the guide gives it in whole KB";
  EXPECT_EQ(kUnsavedNoticeMs % 1000, 0u) << "the guide gives it in whole seconds";
  for (const std::string& sentence : sentences) EXPECT_NE(guide.find(sentence), std::string::npos) << sentence;
}

}  // namespace
