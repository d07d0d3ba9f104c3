#include <gtest/gtest.h>

#include "login/ClientErrorKind.h"
#include "platform/text/Text.h"

namespace {

// The text as the engine receives it from a box holding `text`: at most 249 bytes of its Shift_JIS form.
std::wstring AsRead(const std::wstring& text) { return platform::FromAnsi(platform::ToAnsi(text).substr(0, 249)); }

TEST(ClassifyClientError, DecidesByTheFirstFiveCharacters) {
  struct Case {
    std::wstring text;
    ClientErrorKind kind;
  };
  const Case cases[] = {
      {L"サーバへの接続に失敗しました", kindToServer},
      {L"サーバへの", kindToServer},
      {L"パスワードが違います", kindPassword},
      {L"このサーバは現在使用できません", kindThisServer},
      {L"満員で接続できません", kindServerFull},
      {L"満員で接続", kindServerFull},
      {L"指定の会員は接続中です", kindSpecifiedMember},
      {L"パスワ", kindOther},  // too short: filled with blanks
      {L"パスワー ", kindOther},
      {L" サーバへの接続に失敗しました", kindOther},  // a leading blank
      {L"ﾊﾟｽﾜｰﾄﾞが違います", kindOther},              // half-width katakana are other characters
      {L"", kindOther},
      {L"回線が切断されました", kindOther},
      {AsRead(L"満員で接続" + std::wstring(295, L'x')), kindServerFull},  // 300 bytes, read as 249
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyClientError(c.text), c.kind) << c.text.size();
  }
  EXPECT_EQ(AsRead(L"満員で接続" + std::wstring(295, L'x')).size(), 5u + 239u);
}

// Every row of the kinds' table decides a text that begins with its beginning, and no shorter or shifted one.
TEST(ClassifyClientError, EachRowOfTheTableDecidesTextsThatBeginAsItSays) {
  for (const ClientErrorRow& row : kClientErrors) {
    if (row.beginning.empty()) continue;
    const std::wstring beginning(row.beginning);
    SCOPED_TRACE(static_cast<int>(row.kind));
    EXPECT_EQ(ClassifyClientError(beginning), row.kind);
    EXPECT_EQ(ClassifyClientError(beginning + L"できません"), row.kind);
    EXPECT_EQ(ClassifyClientError(beginning.substr(0, 4)), kindOther);
    EXPECT_EQ(ClassifyClientError(L"「" + beginning), kindOther);
    EXPECT_EQ(&ClientErrorOf(row.kind), &row);
  }
  EXPECT_EQ(ClientErrorOf(static_cast<ClientErrorKind>(kClientErrors.size())).kind, kindOther);
  EXPECT_EQ(ClientErrorOf(static_cast<ClientErrorKind>(-1)).kind, kindOther);
}

}  // namespace
