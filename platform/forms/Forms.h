#pragma once
// The forms layer: a window built from a table of controls placed in twips, scaled to the DPI of the window's
// monitor, in the system's message font, whose events land in handlers of the form named after control and
// event. Every form is a dialog-class window, so Tab, Enter (default button) and Esc (cancel button) work
// as in any Windows dialog, also while a sign-in run processes the program's window events.
//
// A form derives from Form, holds its controls as members, binds their events in its constructor
// (`cmdOK.Click = [this] { cmdOK_Click(); };`) and returns its table from Layout(). Show() or ShowModal()
// creates the window afresh, raises Load and shows it; Unload() or the close box raises QueryUnload and Unload,
// either of which may cancel, and then the window goes. The C++ object outlives its window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/forms/Twips.h"

struct HDC__;
struct HBRUSH__;
struct tagMSG;
struct tagRECT;

namespace platform {

using NativeWindow = HWND__*;

// Shift state of key and mouse events, as bits.
enum ShiftState : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };
// Mouse buttons, as bits.
enum MouseButtons : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

constexpr std::uint32_t Rgb(unsigned red, unsigned green, unsigned blue) { return red | green << 8 | blue << 16; }

class Form;

// What every control has: a window text, enabled and visible states, the focus.
class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  std::wstring Caption() const;
  void Caption(std::wstring_view text);
  bool Enabled() const;
  void Enabled(bool enabled);
  bool Visible() const;
  void Visible(bool visible);
  void SetFocus();
  // The up-arrow mouse pointer over the control (link labels).
  void UpArrowPointer() { upArrow_ = true; }
  NativeWindow Handle() const { return hwnd_; }

 protected:
  Control() = default;
  ~Control() = default;

  friend class Form;
  struct Kind {
    const wchar_t* windowClass;
    unsigned long style = 0, exStyle = 0;
  };
  virtual Kind WindowKind(unsigned options) const = 0;
  // A notification code of WM_COMMAND from this control; Esc on the form gives the cancel button BN_CLICKED.
  virtual void Notify(unsigned code) { (void)code; }
  // WM_CTLCOLOR* of this control: sets the text colours in `dc` and returns the background brush, or null for
  // the system's colours.
  virtual HBRUSH__* Colors(HDC__* dc) { return (void)dc, nullptr; }
  // The window's height in pixels for a place `height` pixels high.
  virtual int WindowHeight(int height) const { return height; }
  virtual void Created() {}
  // After each placement at the form's DPI, with the control's size in pixels.
  virtual void Placed(unsigned dpi, int width, int height) { (void)dpi, (void)width, (void)height; }
  void FitToText();

  NativeWindow hwnd_ = nullptr;
  Form* form_ = nullptr;
  unsigned options_ = 0;
  int maxLength_ = 0;
  bool upArrow_ = false;
};

class Button final : public Control {
 public:
  Button() = default;
  std::function<void()> Click;

 private:
  Kind WindowKind(unsigned options) const override;
  void Notify(unsigned code) override;
};

class CheckBox final : public Control {
 public:
  CheckBox() = default;
  std::function<void()> Click;
  bool Value() const;
  // Raises Click when the state changes, as a click by the user would.
  void Value(bool checked);

 private:
  Kind WindowKind(unsigned options) const override;
  void Notify(unsigned code) override;
};

// A drop-down list that only allows choosing.
class ComboBox final : public Control {
 public:
  ComboBox() = default;
  void AddItem(std::wstring_view text);
  void Clear();
  int ListCount() const;
  // -1 when nothing is chosen.
  int ListIndex() const;
  void ListIndex(int index);

 private:
  Kind WindowKind(unsigned options) const override;
  int WindowHeight(int height) const override;
};

// A short note with a title, said at a control.
struct BoxNote {
  std::wstring title;
  std::wstring text;
};

class TextBox final : public Control {
 public:
  TextBox() = default;
  std::wstring Text() const { return Caption(); }
  void Text(std::wstring_view text) { Caption(text); }
  // How many characters the box holds, without a copy of them (a password box's text is a secret).
  int Length() const;
  // The most characters the user can type, as the form's table gives it (0: no limit).
  int MaxLength() const { return maxLength_; }
  // Selects `length` characters from `start`.
  void Select(int start, int length);
  // How many characters are selected (typing or a paste replaces them).
  int SelectedLength() const;
  // Puts the caret at the start and scrolls the text back to it, so that a box too narrow for its text shows
  // the text's beginning.
  void ScrollToStart();
  // Each typed character, before the box inserts it, also those composed by an input method; setting it
  // to 0 drops it.
  std::function<void(wchar_t& key)> KeyPress;
  // Text pasted into the box (Ctrl+V, Shift+Insert, the context menu's paste), before it is inserted; the
  // handler may change it. What it returns is shown at the box once the text is in (nothing when its text is
  // empty).
  std::function<BoxNote(std::wstring& text)> Paste;
  // A note at the box, where the user looks: the balloon tip Windows shows at its own filtered boxes.
  void ShowNote(const BoxNote& note);
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;

 private:
  Kind WindowKind(unsigned options) const override;
  void Notify(unsigned code) override;
  void Created() override;
};

class Label final : public Control {
 public:
  Label() = default;
  std::function<void()> Click;
  void ForeColor(std::uint32_t rgb);
  // A font of its own instead of the form's: face, size in points, underline.
  void Font(std::wstring_view face, int points, bool underline);

 private:
  Kind WindowKind(unsigned options) const override;
  void Notify(unsigned code) override;
  HBRUSH__* Colors(HDC__* dc) override;
  void Placed(unsigned dpi, int width, int height) override;

  unsigned dpi_ = 96;  // of the last placement
  bool hasColor_ = false;
  std::uint32_t color_ = 0;
  std::wstring face_;
  int points_ = 0;
  bool underline_ = false;
  UniqueFont font_;
};

// A frame around a group of controls; the table places its controls relative to it.
class Frame final : public Control {
 public:
  Frame() = default;

 private:
  Kind WindowKind(unsigned options) const override;
  void Placed(unsigned dpi, int width, int height) override;
};

// A horizontal etched separator line; the table gives its left, top and width.
class Line final : public Control {
 public:
  Line() = default;

 private:
  Kind WindowKind(unsigned options) const override;
  int WindowHeight(int height) const override;
  void Placed(unsigned dpi, int width, int height) override;
};

// The program's icon, stretched to the control's size.
class Picture final : public Control {
 public:
  Picture() = default;

 private:
  Kind WindowKind(unsigned options) const override;
  void Placed(unsigned dpi, int width, int height) override;

  UniqueIcon icon_;
};

class MenuItem {
 public:
  MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;
  std::function<void()> Click;
  std::wstring Caption() const { return caption_; }
  // The shortcut text shown beside the caption is kept.
  void Caption(std::wstring_view text);
  bool Enabled() const { return enabled_; }
  void Enabled(bool enabled);
  // The check mark beside the caption.
  bool Checked() const { return checked_; }
  void Checked(bool checked);

 private:
  friend class Form;
  void Apply() const;

  HMENU__* menu_ = nullptr;     // the menu that holds the item while its form is loaded
  NativeWindow bar_ = nullptr;  // the form whose menu bar holds the item
  int id_ = 0;
  std::wstring caption_, shortcut_;
  bool enabled_ = true;
  bool checked_ = false;
};

// A menu shown only as a pop-up (Form::ShowPopup).
class PopupMenu {
 public:
  PopupMenu() = default;
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

 private:
  friend class Form;
  UniqueMenu menu_;
};

// Options of a control in the table.
enum ControlOption : unsigned {
  kHidden = 1 << 0,         // not visible at start
  kDefault = 1 << 1,        // the default button: Enter presses it
  kCancel = 1 << 2,         // the cancel button: Esc presses it
  kPassword = 1 << 3,       // every character shown as "*"
  kBorder = 1 << 4,         // a thin single-line border (labels)
  kAutoSize = 1 << 5,       // a label grows and shrinks with its text
  kNoInputMethod = 1 << 6,  // text boxes: no input method, for boxes that take only what the keyboard types
};

struct ControlPlace {
  Control& control;
  std::wstring_view caption;
  TwipsRect place;         // relative to the form's client area, or to `frame`
  unsigned options = 0;    // ControlOption bits
  Frame* frame = nullptr;  // the frame the control is drawn in
  int maxLength = 0;       // text boxes: most characters the user can type (0: no limit)
};

// An entry of a menu; no item makes a separator.
struct MenuPlace {
  MenuItem* item = nullptr;
  std::wstring_view caption;
  std::wstring_view shortcut = {};  // shown right-aligned, e.g. "Ctrl+C"; the keys are the form's business
};

struct PopupPlace {
  PopupMenu& menu;
  std::vector<MenuPlace> items;
};

// Options of a form.
enum FormOption : unsigned {
  kFixedDialog = 1 << 0,  // dialog frame without icon (otherwise a fixed single frame)
  kMinButton = 1 << 1,
  kKeyPreview = 1 << 2,       // Form_KeyUp sees key releases in every control first
  kNoTaskbarButton = 1 << 3,  // an unowned form gets a hidden owner, so no taskbar button
  kProgramIcon = 1 << 4,      // the program's icon in the caption and for Alt+Tab
};

struct FormLayout {
  std::wstring_view caption;
  int width = 0, height = 0;           // client area, twips
  unsigned options = 0;                // FormOption bits
  std::vector<ControlPlace> controls;  // in tab order
  std::vector<MenuPlace> menuBar;
  std::vector<PopupPlace> popups;
};

class Form {
 public:
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  // Creates the window, raises Load and shows it. False when Load abandoned the form, or when the window or
  // one of its controls could not be made (the form then does not open and raises no event).
  bool Show();
  // Show() and then handles window events until the form has been unloaded.
  void Run();
  // Creates the window owned by `owner`, raises Load, shows it and handles window events, with the owner
  // disabled, until the form has been unloaded. Returns at once when the form does not open (as Show).
  void ShowModal(Form& owner);
  // A close request from code: QueryUnload, then Unload, then the window goes unless one of them cancels.
  void Unload();
  bool Loaded() const { return hwnd_ != nullptr; }
  // The caption bar's text while the form is loaded; the table's caption is the one it opens with.
  std::wstring Caption() const;
  void Caption(std::wstring_view text);

  // Outer frame, twips.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // Moves the outer frame; a move to where it already is does nothing (no repaint).
  void Move(int left, int top);
  ScreenTwips Screen() const;
  // Restores a minimized or hidden form to its normal state.
  void Restore();
  // Opens `menu` at the mouse position (the form comes to the foreground first, so the menu closes when the
  // user clicks elsewhere). Its commands arrive as the items' Click events. With MIRUNOA_MENU_TRACE naming a
  // file, the menu's entries as it holds them are added to that file first (for the tests, which cannot read
  // another process's menu under Wine).
  void ShowPopup(PopupMenu& menu);
  NativeWindow Handle() const { return hwnd_; }

 protected:
  Form() = default;
  // Called in Form_Load: the window goes without QueryUnload and Unload, and Show() returns false.
  void Abandon() { abandoned_ = true; }

  virtual FormLayout Layout() = 0;
  virtual void Form_Load() {}
  virtual void Form_Paint() {}
  virtual void Form_QueryUnload(bool& cancel) { (void)cancel; }
  virtual void Form_Unload(bool& cancel) { (void)cancel; }
  virtual void Form_KeyUp(int keyCode, int shift) { (void)keyCode, (void)shift; }
  // x and y in twips from the client area's top-left corner.
  virtual void Form_MouseUp(int button, int shift, int x, int y) { (void)button, (void)shift, (void)x, (void)y; }
  // Windows is ending the session (sign-out, shutdown): the process may be ended as soon as this returns. The
  // form never holds the session up: the question before is always answered yes.
  virtual void Form_EndSession() {}
  // Every window message the events above do not name (a timer, a setting change, private and registered
  // messages): the message's result when the form handles it, nothing for the system's default handling.
  virtual std::optional<std::intptr_t> Form_Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    (void)message, (void)wParam, (void)lParam;
    return std::nullopt;
  }

 private:
  struct Native;
  friend struct Native;
  friend bool PreTranslateMessage(tagMSG& msg);

  bool Create(NativeWindow owner);
  void Build();
  void BuildMenus();
  void ReleaseMenus();
  void Arrange();
  // Where control `index` of the table goes at the current DPI, in pixels of the client area.
  tagRECT PixelPlace(size_t index) const;
  // Moves every control to its place at the current DPI.
  void MoveControls();
  int ToPixels(int twips) const;
  int ToTwips(int pixels) const;
  // Shows the created window with the focus in its first control.
  void ShowCreated();
  void Close();
  Control* ControlById(int id) const;
  // The form's control whose window is `window`, if any (the id alone could be a control's own child's).
  Control* ControlOf(NativeWindow window) const;
  MenuItem* MenuItemById(int id) const;

  NativeWindow hwnd_ = nullptr;
  NativeWindow owner_ = nullptr;  // disabled while the form is modal
  bool modal_ = false;
  bool abandoned_ = false;
  unsigned dpi_ = 96;
  FormLayout layout_;
  std::vector<TwipsRect> places_;  // of layout_.controls, relative to the client area
  Control* cancel_ = nullptr;
  UniqueWindow hiddenOwner_;
  UniqueFont font_;
  UniqueIcon bigIcon_, smallIcon_;
};

}  // namespace platform
