#include "dialogs/frmAbout.h"

#include <string>
#include <utility>

#include "platform/forms/FormPlacement.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SysInfo.h"
#include "platform/ThisProgram.h"
#include "platform/forms/Fonts.h"
#include "platform/shell/OpenLink.h"

namespace {

// The links' font "ＭＳ Ｐゴシック"; where it is missing (by its Japanese or its English name) the system's message
// font, so that the text never falls to a font without Japanese.
std::wstring LinkFontFace() {
  for (const wchar_t* face : {L"ＭＳ Ｐゴシック", L"MS PGothic"}) {
    if (platform::FontInstalled(face)) return face;
  }
  return platform::MessageFontFace();
}

}  // namespace

frmAbout::frmAbout(platform::Form& owner, const AboutRows& rows) : owner_(owner), rows_(rows) {
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdSysInfo.Click = [this] { cmdSysInfo_Click(); };
  lblHP.Click = [this] { lblHP_Click(); };
  lblMailTo.Click = [this] { lblMailTo_Click(); };
  const std::wstring face = LinkFontFace();
  for (platform::Label* link : {&lblMailTo, &lblHP}) {
    link->ForeColor(platform::Rgb(0, 0, 255));
    link->Font(face, 9, true);
    link->UpArrowPointer();
  }
}

platform::FormLayout frmAbout::Layout() {
  using namespace platform;
  return {
      .caption = L"ﾊﾞｰｼﾞｮﾝ情報",
      .width = 5730,
      .height = 2550,
      .options = kFixedDialog | kProgramIcon,
      .controls =
          {
              {cmdOK, L"OK", {4125, 1665, 1380, 345}, kDefault | kCancel},
              {cmdSysInfo, L"ｼｽﾃﾑ情報(&S)...", {4140, 2115, 1380, 345}},
              {lblDescription, L"", {1050, 1125, 3885, 210}},
              {lblDisclaimer, L"", {135, 1665, 630, 225}},
              {lblTitle, L"ｱﾌﾟﾘｹｰｼｮﾝ ﾀｲﾄﾙ", {1050, 240, 3885, 480}},
              {lblVersion, L"ﾊﾞｰｼﾞｮﾝ", {1050, 780, 3885, 225}},
              {lblMailTo, L"", {120, 1920, 1695, 255}},
              {lblHP, L"", {120, 2280, 3855, 255}},
              {Image1, L"", {120, 240, 720, 720}},
              {Line1, L"", {0, 1500, 5564, 0}},
          },
      .menuBar = {},
      .popups = {},
  };
}

void frmAbout::Form_Load() {
  Caption(std::wstring(kApplicationTitle) + L"のﾊﾞｰｼﾞｮﾝ情報");
  platform::MoveToDialogPosition(*this, owner_);
  if (const auto version = platform::ProgramVersion()) {
    lblVersion.Caption(L"ﾊﾞｰｼﾞｮﾝ " + std::to_wstring(version->major) + L"." + std::to_wstring(version->minor) + L"." +
                       std::to_wstring(version->revision));
  }
  lblTitle.Caption(kApplicationTitle);
  // A row the product has no real value for is not shown at all: no empty link to click.
  const std::pair<platform::Label*, std::wstring_view> rows[] = {{&lblDescription, rows_.thanks},
                                                                 {&lblDisclaimer, rows_.author},
                                                                 {&lblMailTo, rows_.mail},
                                                                 {&lblHP, rows_.homepage}};
  for (const auto& [label, text] : rows) {
    label->Caption(text);
    label->Visible(!text.empty());
  }
}

void frmAbout::Form_Paint() { platform::KeepOnScreen(*this); }

void frmAbout::cmdOK_Click() { Unload(); }
void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }
// The caption is passed on unchanged, so the resource text has to be a complete link by itself.
void frmAbout::lblHP_Click() { platform::OpenLink(lblHP.Caption()); }
// Here the caption is the bare mail address; the scheme is added only for the link.
void frmAbout::lblMailTo_Click() { platform::OpenLink(L"mailto:" + lblMailTo.Caption()); }

void ShowAboutDialog(platform::Form& owner, const AboutRows& rows) {
  frmAbout dialog(owner, rows);
  dialog.ShowModal(owner);
}

void ShowAboutDialog(platform::Form& owner) { ShowAboutDialog(owner, kAboutRows); }
