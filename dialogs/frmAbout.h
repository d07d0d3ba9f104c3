#pragma once
// The About box: the application title and version, the system-information viewer, and those of the thanks, the
// author's name and the author's two links that the product has.
#include "platform/forms/Forms.h"
#include "res/product.h"

class frmAbout final : public platform::Form {
 public:
  frmAbout(platform::Form& owner, const AboutRows& rows);

 private:
  platform::FormLayout Layout() override;
  void Form_Load() override;
  void Form_Paint() override;

  void cmdOK_Click();
  void cmdSysInfo_Click();
  void lblHP_Click();
  void lblMailTo_Click();

  platform::Form& owner_;
  const AboutRows& rows_;

  platform::Button cmdOK;
  platform::Button cmdSysInfo;
  platform::Label lblDescription;
  platform::Label lblDisclaimer;
  platform::Label lblTitle;
  platform::Label lblVersion;
  platform::Label lblMailTo;
  platform::Label lblHP;
  platform::Picture Image1;
  platform::Line Line1;  // the etched separator: a grey line with a white one beneath
};
