#include "platform/forms/Forms.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "platform/dpi/Dpi_win32.h"
#include "platform/forms/FormWindows_win32.h"
#include "platform/Handle_win32.h"
#include "platform/forms/Events_win32.h"
#include "res/resource.h"

namespace platform {

namespace {

constexpr int kFirstControlId = 1000;  // clear of IDOK and IDCANCEL, which Enter and Esc send

UniqueFont MessageFont(unsigned dpi) {
  const LOGFONTW font = MessageFontForDpi(dpi);
  return UniqueFont(CreateFontIndirectW(&font));
}

int ShiftNow() {
  return (GetKeyState(VK_SHIFT) < 0 ? kShiftMask : 0) | (GetKeyState(VK_CONTROL) < 0 ? kCtrlMask : 0) |
         (GetKeyState(VK_MENU) < 0 ? kAltMask : 0);
}

}  // namespace

UniqueIcon ProgramIcon(int width, int height) {
  return UniqueIcon(static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MIRUNOA), IMAGE_ICON, width, height, 0)));
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

struct Form::Native {
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static bool Handle(Form& form, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  static Form* FormOf(HWND window);
  static void Pump(Form& form);
};

Form::~Form() {
  if (!hwnd_) return;
  // The derived form and its controls are already gone: the window goes without reaching them.
  SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
  DestroyWindow(hwnd_);
}

int Form::ToPixels(int twips) const { return MulDiv(twips, static_cast<int>(dpi_), kTwipsPerInch); }
int Form::ToTwips(int pixels) const { return MulDiv(pixels, kTwipsPerInch, static_cast<int>(dpi_)); }

bool Form::Create(NativeWindow owner) {
  layout_ = Layout();
  abandoned_ = false;
  const bool dialogFrame = layout_.options & kFixedDialog;
  // An empty dialog template: the controls come from the table, placed in pixels at the window's DPI.
  struct alignas(4) {
    DLGTEMPLATE dialog;
    WORD menu, windowClass, title;
  } empty{};
  empty.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | ((layout_.options & kMinButton) ? WS_MINIMIZEBOX : 0) |
                       (dialogFrame ? DS_MODALFRAME : 0);
  empty.dialog.dwExtendedStyle = dialogFrame ? WS_EX_DLGMODALFRAME : 0;
  if (!owner && (layout_.options & kNoTaskbarButton)) {
    // An owned window has no taskbar button; its owner is never shown.
    hiddenOwner_.reset(CreateWindowExW(0, WC_STATICW, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr));
    owner = hiddenOwner_.get();
  }
  static const bool initialised = [] {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    return true;
  }();
  (void)initialised;
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &empty.dialog, owner, &Native::DialogProc,
                             reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return false;
  // A control the system could not make (no window handles left) would answer every question with nothing or -1
  // (the chosen list row): such a form does not open.
  const bool complete = std::all_of(layout_.controls.begin(), layout_.controls.end(),
                                    [](const ControlPlace& entry) { return entry.control.hwnd_ != nullptr; });
  if (complete) Form_Load();
  if ((!complete || abandoned_) && hwnd_) Close();
  return hwnd_ != nullptr;
}

// Runs inside WM_INITDIALOG: every control, the menus, the font and the icons.
void Form::Build() {
  dpi_ = WindowDpi(hwnd_);
  DisableDialogDpiScaling(hwnd_);  // the form places its controls itself (WM_DPICHANGED below)
  SetWindowTextW(hwnd_, std::wstring(layout_.caption).c_str());
  places_.clear();
  cancel_ = nullptr;
  int id = kFirstControlId;
  for (const ControlPlace& entry : layout_.controls) {
    TwipsRect place = entry.place;
    for (size_t i = 0; i < places_.size(); ++i) {
      if (entry.frame && &layout_.controls[i].control == entry.frame) {
        place.left += places_[i].left;
        place.top += places_[i].top;
      }
    }
    places_.push_back(place);
    Control& control = entry.control;
    const Control::Kind kind = control.WindowKind(entry.options);
    control.form_ = this;
    control.options_ = entry.options;
    control.maxLength_ = entry.maxLength;
    // Made in its place: a move afterwards costs a drop-down list a second resize of its list window.
    const RECT pixels = PixelPlace(places_.size() - 1);
    control.hwnd_ = CreateWindowExW(kind.exStyle, kind.windowClass, std::wstring(entry.caption).c_str(),
                                    WS_CHILD | ((entry.options & kHidden) ? 0 : WS_VISIBLE) | kind.style, pixels.left,
                                    pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, hwnd_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                    nullptr);
    if (!control.hwnd_) return;  // Create does not open an incomplete form
    if (entry.maxLength > 0) SendMessageW(control.hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(entry.maxLength), 0);
    if (entry.options & kDefault) SendMessageW(hwnd_, DM_SETDEFID, static_cast<WPARAM>(id), 0);
    if (entry.options & kCancel) cancel_ = &control;
    control.Created();
    ++id;
  }
  BuildMenus();
  Arrange();
}

RECT Form::PixelPlace(size_t index) const {
  const TwipsRect& place = places_[index];
  const int left = ToPixels(place.left), top = ToPixels(place.top);
  return {left, top, left + ToPixels(place.width),
          top + layout_.controls[index].control.WindowHeight(ToPixels(place.height))};
}

void Form::MoveControls() {
  for (size_t i = 0; i < places_.size(); ++i) {
    const RECT place = PixelPlace(i);
    SetWindowPos(layout_.controls[i].control.hwnd_, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Fits the form and its controls, which are in their places, to the current DPI.
void Form::Arrange() {
  font_ = MessageFont(dpi_);
  if (layout_.options & kProgramIcon) {
    bigIcon_ = ProgramIcon(MetricForDpi(SM_CXICON, dpi_), MetricForDpi(SM_CYICON, dpi_));
    smallIcon_ = ProgramIcon(MetricForDpi(SM_CXSMICON, dpi_), MetricForDpi(SM_CYSMICON, dpi_));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
  }
  for (size_t i = 0; i < places_.size(); ++i) {
    Control& control = layout_.controls[i].control;
    const RECT place = PixelPlace(i);
    const int width = place.right - place.left, height = place.bottom - place.top;
    SendMessageW(control.hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    control.Placed(dpi_, width, height);
    if (control.options_ & kAutoSize) control.FitToText();
  }
  const RECT frame = FrameForDpi({0, 0, ToPixels(layout_.width), ToPixels(layout_.height)},
                                 static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), GetMenu(hwnd_) != nullptr,
                                 static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)), dpi_);
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Form::Show() {
  if (hwnd_) return true;
  if (!Create(nullptr)) return false;
  ShowCreated();
  return true;
}

void Form::ShowCreated() {
  ShowWindow(hwnd_, SW_SHOW);
  SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetNextDlgTabItem(hwnd_, nullptr, FALSE)), TRUE);
}

void Form::Run() {
  if (Show()) Native::Pump(*this);
}

void Form::ShowModal(Form& owner) {
  if (hwnd_ || !owner.hwnd_) return;
  if (!Create(owner.hwnd_)) return;
  modal_ = true;
  owner_ = owner.hwnd_;
  EnableWindow(owner_, FALSE);
  ShowCreated();
  Native::Pump(*this);
  if (hwnd_) Close();  // the program is ending
}

void Form::Unload() {
  if (!hwnd_) return;
  bool cancel = false;
  Form_QueryUnload(cancel);
  if (cancel || !hwnd_) return;
  Form_Unload(cancel);
  if (cancel || !hwnd_) return;
  Close();
}

void Form::Close() {
  // The owner is enabled again first, so that it, not some other program, becomes the active window.
  if (modal_ && owner_) EnableWindow(owner_, TRUE);
  modal_ = false;
  owner_ = nullptr;
  DestroyWindow(hwnd_);
  hiddenOwner_.reset();
  // A form that goes inside a sent message (a click sent by another program, the end of the session) would
  // leave its loop waiting for the next posted message: this one wakes it.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

static RECT OuterFrame(HWND window) {
  RECT frame{};
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // A minimized window has no meaningful place of its own; the place it is restored to counts.
  if (IsIconic(window) && GetWindowPlacement(window, &placement)) {
    frame = placement.rcNormalPosition;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
      // Placement coordinates count from the work area, not from the screen.
      OffsetRect(&frame, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
    }
    return frame;
  }
  GetWindowRect(window, &frame);
  return frame;
}

std::wstring Form::Caption() const { return hwnd_ ? WindowText(hwnd_) : std::wstring{}; }

void Form::Caption(std::wstring_view text) {
  if (hwnd_) SetWindowTextW(hwnd_, std::wstring(text).c_str());
}

int Form::Left() const { return hwnd_ ? ToTwips(OuterFrame(hwnd_).left) : 0; }
int Form::Top() const { return hwnd_ ? ToTwips(OuterFrame(hwnd_).top) : 0; }
int Form::Width() const {
  if (!hwnd_) return 0;
  const RECT frame = OuterFrame(hwnd_);
  return ToTwips(frame.right - frame.left);
}
int Form::Height() const {
  if (!hwnd_) return 0;
  const RECT frame = OuterFrame(hwnd_);
  return ToTwips(frame.bottom - frame.top);
}

void Form::Move(int left, int top) {
  if (!hwnd_) return;
  RECT frame;
  GetWindowRect(hwnd_, &frame);
  const int x = ToPixels(left), y = ToPixels(top);
  if (x == frame.left && y == frame.top) return;
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ScreenTwips Form::Screen() const {
  return {ToTwips(GetSystemMetrics(SM_CXFULLSCREEN)), ToTwips(GetSystemMetrics(SM_CYFULLSCREEN)),
          ToTwips(MetricForDpi(SM_CYCAPTION, dpi_))};
}

void Form::Restore() {
  if (hwnd_ && IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

Control* Form::ControlById(int id) const {
  const int index = id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(layout_.controls.size())) return nullptr;
  return &layout_.controls[static_cast<size_t>(index)].control;
}

Control* Form::ControlOf(HWND window) const {
  Control* control = ControlById(GetDlgCtrlID(window));
  return control && control->hwnd_ == window ? control : nullptr;
}

INT_PTR CALLBACK Form::Native::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* form = reinterpret_cast<Form*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    form->hwnd_ = window;
    form->Build();
    return FALSE;  // the focus is set when the form is shown, after Load
  }
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!form) return FALSE;
  LRESULT result = 0;
  if (!Handle(*form, message, wParam, lParam, result)) return FALSE;
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return result;  // the brush itself
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

bool Form::Native::Handle(Form& form, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDCANCEL) {
        if (form.cancel_ && form.cancel_->Enabled()) form.cancel_->Notify(BN_CLICKED);
      } else if (lParam == 0 && HIWORD(wParam) == 0) {  // no control window and code 0: a menu command
        // A disabled entry's command never acts, whichever way it comes, and no command of a form that a modal
        // window of the program holds disabled: it would work on settings that window is still editing.
        MenuItem* item = form.MenuItemById(id);
        if (item && item->Enabled() && IsWindowEnabled(form.hwnd_) && item->Click) item->Click();
      } else if (Control* control = form.ControlById(id)) {
        control->Notify(HIWORD(wParam));
      }
      return true;
    }
    case WM_CLOSE:
      form.Unload();
      return true;
    case WM_QUERYENDSESSION:
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      if (wParam) form.Form_EndSession();
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(form.hwnd_, &paint);
      EndPaint(form.hwnd_, &paint);
      form.Form_Paint();
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const int button = message == WM_LBUTTONUP ? kLeftButton : message == WM_RBUTTONUP ? kRightButton : kMiddleButton;
      const auto x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      form.Form_MouseUp(button, ShiftNow(), form.ToTwips(x), form.ToTwips(y));
      return true;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      Control* control = form.ControlOf(reinterpret_cast<HWND>(lParam));
      const HBRUSH brush = control ? control->Colors(reinterpret_cast<HDC>(wParam)) : nullptr;
      result = reinterpret_cast<LRESULT>(brush);
      return brush != nullptr;
    }
    case WM_SETCURSOR: {
      const Control* control = form.ControlOf(reinterpret_cast<HWND>(wParam));
      if (LOWORD(lParam) != HTCLIENT || !control || !control->upArrow_) return false;
      SetCursor(LoadCursorW(nullptr, IDC_UPARROW));
      result = TRUE;
      return true;
    }
    case WM_DPICHANGED: {
      form.dpi_ = HIWORD(wParam);
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(form.hwnd_, nullptr, suggested.left, suggested.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      form.MoveControls();
      form.Arrange();
      return true;
    }
    case WM_DESTROY: {
      // The controls die with the window while their objects stay: nothing may reach the old handles, and a later
      // Show builds new ones.
      for (const ControlPlace& entry : form.layout_.controls) entry.control.hwnd_ = nullptr;
      form.ReleaseMenus();
      form.hwnd_ = nullptr;
      return false;  // the dialog manager still has its own cleanup to do
    }
  }
  const std::optional<std::intptr_t> handled = form.Form_Message(message, wParam, lParam);
  if (handled) result = *handled;
  return handled.has_value();
}

// The form whose window is `window`: only a dialog running the forms' procedure is one (a message box is not).
Form* Form::Native::FormOf(HWND window) {
  if (GetWindowLongPtrW(window, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&DialogProc)) return nullptr;
  return reinterpret_cast<Form*>(GetWindowLongPtrW(window, DWLP_USER));
}

bool PreTranslateMessage(MSG& msg) {
  if (!msg.hwnd) return false;
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  Form* form = Form::Native::FormOf(root);
  if (!form) return false;
  if ((msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) && (form->layout_.options & kKeyPreview)) {
    form->Form_KeyUp(static_cast<int>(msg.wParam), ShiftNow());
    // The key may have closed the form (Ctrl+C ends with the window gone after a sign-in): nothing is left to do.
    if (!IsWindow(root)) return true;
  }
  return IsDialogMessageW(root, &msg);
}

// Handles window events until `form` has gone; a quit request ends it early and is passed on.
void Form::Native::Pump(Form& form) {
  MSG msg;
  while (form.hwnd_ && GetMessageW(&msg, nullptr, 0, 0) != -1) {
    if (!DispatchOne(msg)) return;
  }
}

}  // namespace platform