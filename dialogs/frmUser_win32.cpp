#include "dialogs/frmUser.h"

#include "platform/forms/FormPlacement.h"
#include "dialogs/AccountNames.h"
#include "dialogs/Dialogs.h"
#include "dialogs/KeyFilter.h"
#include "dialogs/TimeOutSeconds.h"
#include "platform/Secret.h"
#include "platform/forms/MessageBox.h"
#include "platform/text/AnsiCode.h"
#include "res/product.h"
#include "settings/PasswordScrambler.h"

namespace {

const std::wstring kSecondsKeys(kDigitKeys);
// The boxes' sets as the user reads them.
constexpr std::wstring_view kAccountKeysName = L"半角英数字";

// Entering the box selects its whole text, so that typing replaces it.
void SelectAllOnEntry(platform::TextBox& box) {
  box.GotFocus = [&box] { box.Select(0, box.Length()); };
}

// A name or an ID longer than its box shows its beginning once the box is left (typing scrolls to the caret).
void ShowStartWhenLeft(platform::TextBox& box) {
  box.LostFocus = [&box] { box.ScrollToStart(); };
}

}  // namespace

frmUser::frmUser(platform::Form& owner) : owner_(owner) {
  for (int r = 0; r < kAccountCount; ++r) {
    for (platform::TextBox* box : {&txtUserName[r], &txtUserID[r], &txtUserPassword[r]}) SelectAllOnEntry(*box);
    for (platform::TextBox* box : {&txtUserName[r], &txtUserID[r]}) ShowStartWhenLeft(*box);
    // The sets are read at each key: Load assigns them afresh.
    FilterBox(txtUserID[r], AppSettings.IDKeys, kAccountKeysName, false);
    FilterBox(txtUserPassword[r], AppSettings.PasswordKeys, kAccountKeysName, true);
  }
  SelectAllOnEntry(txtTimeOut);
  FilterBox(txtTimeOut, kSecondsKeys, L"半角数字", false);
  txtTimeOut.LostFocus = [this] { txtTimeOut_LostFocus(); };
  chkTimeout.Click = [this] { chkTimeout_Click(); };
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmUser::FilterBox(platform::TextBox& box, const std::wstring& keys, std::wstring_view takes, bool secret) {
  const auto room = [&box] { return RoomLeft(box.MaxLength(), box.Length(), box.SelectedLength()); };
  box.KeyPress = [&keys, room](wchar_t& key) {
    key = FilterTypedKey(key, keys);
    // Backspace and Enter insert nothing; any other accepted character needs room.
    if (key != L'\0' && key != L'\b' && key != L'\r' && room() == 0) {
      platform::Beep();
      key = L'\0';
    }
  };
  box.Paste = [&box, &keys, room, takes, secret](std::wstring& text) {
    PastedText paste = FilterPastedText(text, keys, room());
    if (secret) platform::WipeString(text);
    text = std::move(paste.kept);
    platform::BoxNote note;
    if (!paste.dropped.empty() || paste.cut > 0) {
      platform::Beep();
      note = {std::wstring(kPasteNoteTitle), PasteNoteText(paste, takes, box.MaxLength(), secret)};
    }
    if (secret) platform::WipeString(paste.dropped);
    return note;
  };
}

platform::FormLayout frmUser::Layout() {
  using namespace platform;
  FormLayout layout;
  layout.caption = L"ﾕｰｻﾞｰ情報";
  layout.width = 4365;
  layout.height = 3915;
  layout.options = kProgramIcon;
  std::vector<ControlPlace>& controls = layout.controls;
  controls.push_back({Frame1, L"ﾕｰｻﾞｰ情報", {120, 120, 4095, 2055}});
  controls.push_back({Label2, L"   ﾕｰｻﾞｰ名    \u3000ﾕｰｻﾞｰID      ﾊﾟｽﾜｰﾄﾞ", {480, 360, 3375, 255}, 0, &Frame1});
  static constexpr std::wstring_view kNumbers[kAccountCount] = {L"01", L"02", L"03", L"04", L"05"};
  // The ID, password and seconds boxes take ASCII letters and digits only: an input method could only compose
  // characters the filter refuses.
  for (int r = 0; r < kAccountCount; ++r) {
    // Rows are 240 apart but 270 high, so neighbours overlap by 30. The tops run from 600 to 1560,
    // and the last row ends at 1830, within the frame's height of 2055.
    const int top = 600 + 240 * r;
    controls.push_back({lblUserNumber[r], kNumbers[r], {240, top, 255, 270}, kBorder, &Frame1});
    controls.push_back({txtUserName[r], L"", {480, top, 1215, 270}, 0, &Frame1});
    controls.push_back({txtUserID[r], L"", {1680, top, 735, 270}, kNoInputMethod, &Frame1});
    controls.push_back(
        {txtUserPassword[r], L"", {2400, top, 1455, 270}, kPassword | kNoInputMethod, &Frame1, kMaxPasswordLength});
  }
  controls.push_back({Frame2, L"ﾀｲﾑｱｳﾄ", {120, 2280, 4095, 855}});
  controls.push_back({chkTimeout, L"指定時間でﾘﾄﾗｲする   ", {240, 360, 2115, 255}, 0, &Frame2});
  controls.push_back({txtTimeOut, L"", {2475, 360, 375, 270}, kNoInputMethod, &Frame2, kTimeOutSecDigits});
  controls.push_back({Label1, L"秒", {2900, 422, 375, 255}, 0, &Frame2});
  controls.push_back({cmdOK, L"OK", {1800, 3360, 1095, 375}, kDefault});
  controls.push_back({cmdCancel, L"ｷｬﾝｾﾙ", {3120, 3360, 1095, 375}});
  return layout;
}

void frmUser::Form_Load() {
  platform::MoveToDialogPosition(*this, owner_);
  for (int r = 0; r < kAccountCount; ++r) {
    txtUserName[r].Text(AppSettings.AccountName[r + 1]);
    txtUserID[r].Text(AppSettings.AccountID[r + 1]);
    txtUserPassword[r].Text(AppSettings.AccountPass[r + 1]);
  }
  txtTimeOut.Text(std::to_wstring(AppSettings.TimeOutSec));
  if (AppSettings.TimeOutFlag) chkTimeout.Value(true);
  txtTimeOut.Enabled(chkTimeout.Value());
  AppSettings.IDKeys = kAccountKeys;
  AppSettings.PasswordKeys = kAccountKeys;
}

void frmUser::Form_Paint() { platform::KeepOnScreen(*this); }

void frmUser::Form_Unload(bool&) { unloading_ = true; }

// Puts the default into a seconds box that is left empty. The value goes to AppSettings at once,
// so Cancel does not take it back.
void frmUser::txtTimeOut_LostFocus() {
  if (unloading_ || !txtTimeOut.Text().empty()) return;
  txtTimeOut.Text(std::to_wstring(kTimeOutSecEmptyBox));
  AppSettings.TimeOutSec = kTimeOutSecEmptyBox;
}

void frmUser::chkTimeout_Click() { txtTimeOut.Enabled(chkTimeout.Value()); }

void frmUser::cmdOK_Click() {
  // Said while the user still sees the name, before the settings file turns what it cannot keep into "?". The ID
  // and password boxes take only ASCII letters and digits.
  for (int r = 0; r < kAccountCount; ++r) {
    const std::vector<std::wstring> lacking = platform::CharactersAnsiLacks(txtUserName[r].Text());
    if (lacking.empty()) continue;
    platform::ShowMessage(UnstorableNameMessage(r + 1, lacking), kApplicationTitle, platform::MessageIcon::Warning);
    txtUserName[r].SetFocus();
    return;
  }
  for (int r = 0; r < kAccountCount; ++r) {
    AppSettings.AccountName[r + 1] = txtUserName[r].Text();
    AppSettings.AccountID[r + 1] = txtUserID[r].Text();
    platform::WipeString(AppSettings.AccountPass[r + 1]);
    AppSettings.AccountPass[r + 1] = txtUserPassword[r].Text();
  }
  AppSettings.TimeOutFlag = chkTimeout.Value();
  AppSettings.TimeOutSec = TimeOutSecondsOf(txtTimeOut.Text());
  Unload();
}

// Unloads without copying the boxes back, so edits to the accounts and the check box are dropped.
void frmUser::cmdCancel_Click() { Unload(); }

void ShowUserDialog(platform::Form& owner) {
  frmUser dialog(owner);
  dialog.ShowModal(owner);
}
