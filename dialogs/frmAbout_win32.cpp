#include "dialogs/frmAbout.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "app/FormPlacement.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SysInfo.h"
#include "platform/handle_win32.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "res/resource.h"

namespace {

// The fixed part of the program's own version resource; nothing when it has none.
std::optional<VS_FIXEDFILEINFO> ProgramVersion() {
  const HMODULE program = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (!found) return std::nullopt;
  const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(program, found)));
  // VS_VERSIONINFO: three WORDs and the key L"VS_VERSION_INFO", then the fixed part on a 32-bit boundary.
  constexpr size_t kFixedOffset = (3 * sizeof(WORD) + sizeof L"VS_VERSION_INFO" + 3) & ~size_t{3};
  VS_FIXEDFILEINFO fixed{};
  if (!block || SizeofResource(program, found) < kFixedOffset + sizeof fixed) return std::nullopt;
  memcpy(&fixed, block + kFixedOffset, sizeof fixed);
  if (fixed.dwSignature != 0xFEEF04BD) return std::nullopt;
  return fixed;
}

bool FontInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  const platform::WindowDC screen(nullptr);
  EnumFontFamiliesExW(
      screen.get(), &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
        *reinterpret_cast<bool*>(data) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// The links' font "ＭＳ Ｐゴシック"; where it is missing (by its Japanese or its English name) the system's message
// font, so that the text never falls to a font without Japanese.
std::wstring LinkFontFace() {
  for (const wchar_t* face : {L"ＭＳ Ｐゴシック", L"MS PGothic"}) {
    if (FontInstalled(face)) return face;
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMessageFont.lfFaceName;
}

void OpenLink(const std::wstring& target) {
  ShellExecuteA(GetDesktopWindow(), "open", platform::ToAnsi(target).c_str(), nullptr, "", SW_SHOW);
}

}  // namespace

frmAbout::frmAbout(platform::Form& owner) : owner_(owner) {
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
  SetWindowTextW(Handle(), (std::wstring(kApplicationTitle) + L"のﾊﾞｰｼﾞｮﾝ情報").c_str());
  MoveToDialogPosition(*this, owner_);
  if (const auto version = ProgramVersion()) {
    lblVersion.Caption(L"ﾊﾞｰｼﾞｮﾝ " + std::to_wstring(HIWORD(version->dwFileVersionMS)) + L"." +
                       std::to_wstring(LOWORD(version->dwFileVersionMS)) + L"." +
                       std::to_wstring(LOWORD(version->dwFileVersionLS)));
  }
  lblTitle.Caption(kApplicationTitle);
  lblDescription.Caption(platform::TextResource(IDS_ABOUT_CREDIT));
  lblDisclaimer.Caption(platform::TextResource(IDS_ABOUT_AUTHOR));
  lblMailTo.Caption(platform::TextResource(IDS_ABOUT_MAIL));
  lblHP.Caption(platform::TextResource(IDS_ABOUT_HOMEPAGE));
}

void frmAbout::Form_Paint() { KeepOnScreen(*this); }

void frmAbout::cmdOK_Click() { Unload(); }
void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }
void frmAbout::lblHP_Click() { OpenLink(lblHP.Caption()); }
void frmAbout::lblMailTo_Click() { OpenLink(L"mailto:" + lblMailTo.Caption()); }

void ShowAboutDialog(platform::Form& owner) {
  frmAbout dialog(owner);
  dialog.ShowModal(owner);
}
