#include "platform/forms/Forms.h"

#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <cwchar>

#include "platform/forms/FormWindows_win32.h"
#include "platform/Handle_win32.h"

namespace platform {

namespace {

std::wstring ClipboardText(HWND window) {
  std::wstring text;
  if (!OpenClipboard(window)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The block need not end in a NUL: the text ends at the first NUL or at the block's end.
      text.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

std::wstring Control::Caption() const { return hwnd_ ? WindowText(hwnd_) : std::wstring{}; }

void Control::Caption(std::wstring_view text) {
  if (!hwnd_) return;
  SetWindowTextW(hwnd_, std::wstring(text).c_str());
  if (options_ & kAutoSize) FitToText();
}

bool Control::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Control::Enabled(bool enabled) {
  if (!hwnd_) return;
  // A disabled control cannot keep the focus; the next one takes it, as the user would expect.
  if (!enabled && GetFocus() == hwnd_) SendMessageW(form_->Handle(), WM_NEXTDLGCTL, 0, FALSE);
  EnableWindow(hwnd_, enabled);
}

bool Control::Visible() const { return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE); }

void Control::Visible(bool visible) {
  if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void Control::SetFocus() {
  if (hwnd_) SendMessageW(form_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd_), TRUE);
}

void Control::FitToText() {
  const std::wstring text = WindowText(hwnd_);
  RECT extent{};
  {
    const WindowDC dc(hwnd_);
    const SelectedObject font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  }
  RECT outer, inner;
  GetWindowRect(hwnd_, &outer);
  GetClientRect(hwnd_, &inner);
  const int frameX = (outer.right - outer.left) - inner.right, frameY = (outer.bottom - outer.top) - inner.bottom;
  SetWindowPos(hwnd_, nullptr, 0, 0, extent.right + frameX, extent.bottom + frameY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

Control::Kind Button::WindowKind(unsigned options) const {
  return {WC_BUTTONW, static_cast<DWORD>(WS_TABSTOP | ((options & kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON))};
}
void Button::Notify(unsigned code) {
  if (code == BN_CLICKED && Click) Click();
}

Control::Kind CheckBox::WindowKind(unsigned) const { return {WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, 0}; }
void CheckBox::Notify(unsigned code) {
  if (code == BN_CLICKED && Click) Click();
}
bool CheckBox::Value() const { return hwnd_ && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void CheckBox::Value(bool checked) {
  if (!hwnd_ || Value() == checked) return;
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (Click) Click();
}

Control::Kind ComboBox::WindowKind(unsigned) const {
  return {WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
}
// The window holds the closed box and its opened list.
int ComboBox::WindowHeight(int height) const {
  constexpr int kListRows = 8;
  return height * (1 + kListRows);
}
void ComboBox::AddItem(std::wstring_view text) {
  if (hwnd_) SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(text).c_str()));
}
void ComboBox::Clear() {
  if (hwnd_) SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
}
int ComboBox::ListCount() const { return hwnd_ ? static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)) : 0; }
int ComboBox::ListIndex() const { return hwnd_ ? static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)) : -1; }
void ComboBox::ListIndex(int index) {
  if (hwnd_) SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

Control::Kind TextBox::WindowKind(unsigned options) const {
  return {WC_EDITW, static_cast<DWORD>(WS_TABSTOP | ES_AUTOHSCROLL | ((options & kPassword) ? ES_PASSWORD : 0)),
          WS_EX_CLIENTEDGE};
}
void TextBox::Notify(unsigned code) {
  if (code == EN_SETFOCUS && GotFocus) GotFocus();
  if (code == EN_KILLFOCUS && LostFocus) LostFocus();
}
void TextBox::Select(int start, int length) {
  if (hwnd_) SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), start + length);
}
int TextBox::Length() const { return hwnd_ ? GetWindowTextLengthW(hwnd_) : 0; }
int TextBox::SelectedLength() const {
  DWORD start = 0, end = 0;
  if (hwnd_) SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

// Typed and composed characters and pastes pass the box's handlers before the edit control sees them.
static LRESULT CALLBACK TextBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto& box = *reinterpret_cast<TextBox*>(data);
  switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
      // Ctrl+V arrives as its control character: it pastes, through the same road as the context menu.
      if (message == WM_CHAR && wParam == 0x16 && box.Paste) {
        SendMessageW(window, WM_PASTE, 0, 0);
        return 0;
      }
      if (box.KeyPress) {
        auto key = static_cast<wchar_t>(wParam);
        box.KeyPress(key);
        if (key == 0) return 0;
        return DefSubclassProc(window, WM_CHAR, key, lParam);
      }
      break;
    case WM_IME_COMPOSITION:
      // The default handling hands the result to the box one WM_IME_CHAR at a time, through KeyPress.
      if (box.KeyPress && (lParam & GCS_RESULTSTR)) return DefWindowProcW(window, message, wParam, lParam);
      break;
    case WM_KEYDOWN:
      // Shift+Insert pastes without a WM_PASTE in some edit controls (Wine's): it takes the same road here.
      if (box.Paste && wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
        SendMessageW(window, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    case WM_PASTE:
      if (box.Paste) {
        std::wstring text = ClipboardText(window);
        const BoxNote note = box.Paste(text);
        if (!text.empty()) SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        // After the insertion, which would take a note shown before it away.
        if (!note.text.empty()) box.ShowNote(note);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, TextBoxProc, 0);
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void TextBox::ScrollToStart() {
  if (!hwnd_) return;
  SendMessageW(hwnd_, EM_SETSEL, 0, 0);
  SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

void TextBox::ShowNote(const BoxNote& note) {
  if (!hwnd_) return;
  EDITBALLOONTIP tip{sizeof tip, note.title.c_str(), note.text.c_str(), TTI_WARNING};
  SendMessageW(hwnd_, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

void TextBox::Created() {
  if (options_ & kPassword) SendMessageW(hwnd_, EM_SETPASSWORDCHAR, L'*', 0);
  if (options_ & kNoInputMethod) ImmAssociateContextEx(hwnd_, nullptr, 0);
  SetWindowSubclass(hwnd_, TextBoxProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

Control::Kind Label::WindowKind(unsigned options) const {
  return {WC_STATICW, SS_LEFT | SS_NOTIFY | SS_NOPREFIX, (options & kBorder) ? WS_EX_STATICEDGE : 0ul};
}
void Label::Notify(unsigned code) {
  if (code == STN_CLICKED && Click) Click();
}
void Label::ForeColor(std::uint32_t rgb) {
  hasColor_ = true;
  color_ = rgb;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}
void Label::Font(std::wstring_view face, int points, bool underline) {
  face_ = face;
  points_ = points;
  underline_ = underline;
  if (hwnd_) Placed(dpi_, 0, 0);
}
HBRUSH Label::Colors(HDC dc) {
  if (!hasColor_) return nullptr;
  SetTextColor(dc, color_);
  SetBkMode(dc, TRANSPARENT);
  return GetSysColorBrush(COLOR_BTNFACE);
}
void Label::Placed(unsigned dpi, int, int) {
  dpi_ = dpi;
  if (face_.empty()) return;
  LOGFONTW font{};
  font.lfHeight = -MulDiv(points_, static_cast<int>(dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfUnderline = underline_;
  font.lfCharSet = DEFAULT_CHARSET;
  face_.copy(font.lfFaceName, LF_FACESIZE - 1);
  font_.reset(CreateFontIndirectW(&font));
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  if (options_ & kAutoSize) FitToText();
}

Control::Kind Frame::WindowKind(unsigned) const { return {WC_BUTTONW, BS_GROUPBOX, 0}; }
// A frame lies beneath the controls it surrounds, which are created after it.
void Frame::Placed(unsigned, int, int) {
  SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

Control::Kind Line::WindowKind(unsigned) const { return {WC_STATICW, SS_ETCHEDHORZ, 0}; }
// The etched line: a grey pixel row with a white one beneath, at any DPI.
int Line::WindowHeight(int) const { return 2; }
// Made at its size, the line grows by the edge that the static control gives itself: its size is set again.
void Line::Placed(unsigned, int width, int height) {
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Control::Kind Picture::WindowKind(unsigned) const { return {WC_STATICW, SS_ICON | SS_REALSIZECONTROL, 0}; }
void Picture::Placed(unsigned, int width, int height) {
  icon_ = ProgramIcon(width, height);
  SendMessageW(hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(icon_.get()), 0);
}

}  // namespace platform
