#include <gtest/gtest.h>

#include "dialogs/AccountNames.h"

namespace {

TEST(UnstorableNameMessage, NamesTheAccountAndEachCharacter) {
  EXPECT_EQ(UnstorableNameMessage(2, {L"한"}),
            L"ユーザー 2 の名前の 「한」 は、設定ファイルに保存できない文字です。\n"
            L"保存すると、次の起動からは「?」になります。別の文字に変えてください。");
  EXPECT_EQ(UnstorableNameMessage(5, {L"🀄", L"é"}),
            L"ユーザー 5 の名前の 「🀄」「é」 は、設定ファイルに保存できない文字です。\n"
            L"保存すると、次の起動からは「?」になります。別の文字に変えてください。");
}

}  // namespace
