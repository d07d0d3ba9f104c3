#pragma once
// The user information dialog "ﾕｰｻﾞｰ情報": it copies the accounts and the time-limit option from AppSettings
// into its boxes at Load and back at OK; the ID, password and seconds boxes pass every typed, composed or pasted
// character through the key filter.
#include <array>
#include <string>
#include <string_view>

#include "platform/forms/Forms.h"
#include "settings/AppSettings.h"

class frmUser final : public platform::Form {
 public:
  explicit frmUser(platform::Form& owner);

 private:
  platform::FormLayout Layout() override;
  void Form_Load() override;
  void Form_Paint() override;
  void Form_Unload(bool& cancel) override;

  void txtTimeOut_LostFocus();
  void chkTimeout_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  // Binds the key filter to a box: typed and composed characters, and pasted text, of which the box takes at
  // most the table's limit of characters. What it refuses beeps; what a paste lost is said at the box, which
  // takes `takes` ("半角英数字"), naming the characters unless the box's text is a secret.
  void FilterBox(platform::TextBox& box, const std::wstring& keys, std::wstring_view takes, bool secret);

  platform::Form& owner_;
  bool unloading_ = false;  // the focus leaving the seconds box as the window goes is no LostFocus of the user's

  platform::Frame Frame1;
  platform::Label Label2;
  std::array<platform::Label, kAccountCount> lblUserNumber;
  std::array<platform::TextBox, kAccountCount> txtUserName;
  std::array<platform::TextBox, kAccountCount> txtUserID;
  std::array<platform::TextBox, kAccountCount> txtUserPassword;
  platform::Frame Frame2;
  platform::CheckBox chkTimeout;
  platform::TextBox txtTimeOut;
  platform::Label Label1;
  platform::Button cmdOK;
  platform::Button cmdCancel;
};
