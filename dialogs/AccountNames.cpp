#include "dialogs/AccountNames.h"

std::wstring UnstorableNameMessage(int number, const std::vector<std::wstring>& characters) {
  std::wstring quoted;
  for (const std::wstring& character : characters) quoted += L"「" + character + L"」";
  return L"ユーザー " + std::to_wstring(number) + L" の名前の " + quoted +
         L" は、設定ファイルに保存できない文字です。\n" +
         L"保存すると、次の起動からは「?」になります。別の文字に変えてください。";
}
