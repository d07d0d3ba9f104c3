#include "app/MainWindowRules.h"

std::wstring AccountRowText(int number, std::wstring_view name) {
  return std::to_wstring(number) + L": " + std::wstring(name.empty() ? L"＊未登録" : name);
}

std::int32_t RestoredListIndex(std::int32_t index, int count) { return index >= 0 && index < count ? index : 1; }

std::wstring SettingsNotSavedMessage(std::wstring_view folder) {
  return L"「" + std::wstring(folder) +
         L"」に設定を保存できません。\n今回の設定は、終了すると失われます。\n"
         L"設定を残すには、ミルノアをフォルダごと、書き込めるフォルダへ移してください。";
}

std::wstring SettingsNotReadMessage(std::wstring_view folder, std::wstring_view file, unsigned limitMegabytes) {
  const std::wstring name(file);
  const std::wstring remedy =
      limitMegabytes != 0 ? name + L" が大きすぎます（" + std::to_wstring(limitMegabytes) + L" MB まで）。\n" + name +
                                L" を直すか削除してから、起動し直してください。"
                          : name + L" を開いているプログラムを閉じてから、起動し直してください。\n直らないときは、" +
                                name + L" を直すか削除してください。";
  return L"「" + std::wstring(folder) + L"」の " + name +
         L" を読み込めません。\n今回は既定の設定で動き、終了しても設定を保存しません。\n" + remedy;
}

StatusText WaitingFor(LoginWait wait) {
  switch (wait) {
    case LoginWait::ClientStart:
      return {L"起動待機中...", L"東風荘の起動を待っています"};
    case LoginWait::ConnectDialog:
      return {L"画面待機中...", L"東風荘の接続画面を待っています"};
    case LoginWait::Answer:
      break;
  }
  return {L"接続中...", L"東風荘の接続の結果を待っています"};
}

std::wstring TrayTip(std::wstring_view name, const StatusText& waiting) {
  return waiting.tip.empty() ? std::wstring(name) : std::wstring(name) + L" - " + std::wstring(waiting.tip);
}

KeyCommand KeyUpCommand(int keyCode, bool shift, bool ctrl, bool alt) {
  if (!ctrl || shift || alt) return KeyCommand::None;
  if (keyCode == 'C') return KeyCommand::Connect;
  if (keyCode == 'O') return KeyCommand::UserDialog;
  return KeyCommand::None;
}

TrayAction TrayIconAction(unsigned mouseMessage) {
  constexpr unsigned kLeftButtonDown = 0x0201, kRightButtonUp = 0x0205;
  if (mouseMessage == kLeftButtonDown) return TrayAction::BringToFront;
  if (mouseMessage == kRightButtonUp) return TrayAction::ShowMenu;
  return TrayAction::None;
}
