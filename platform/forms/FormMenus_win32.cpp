#include "platform/forms/Forms.h"

#include <windows.h>

#include <string>

#include "platform/Handle_win32.h"

namespace platform {

namespace {

constexpr int kFirstMenuId = 3000;

// The file that MIRUNOA_MENU_TRACE names; empty (as users run the program) when it names none.
const std::wstring& MenuTraceFile() {
  static const std::wstring file = [] {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"MIRUNOA_MENU_TRACE", path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
  }();
  return file;
}

// Adds the entries of `menu`, read back from it, to the trace file: one line each in UTF-16, the text as shown
// (caption, a tab and the shortcut text), then " [checked]" and " [grayed]" as they apply, "-" for a separator;
// an empty line ends the menu.
void TraceMenu(HMENU menu) {
  if (MenuTraceFile().empty()) return;
  std::wstring lines;
  for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 255;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR) {
      lines += L"-\n";
      continue;
    }
    lines += text;
    if (info.fState & MFS_CHECKED) lines += L" [checked]";
    if (info.fState & MFS_GRAYED) lines += L" [grayed]";
    lines += L'\n';
  }
  lines += L'\n';
  const UniqueFile file(CreateFileW(MenuTraceFile().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) WriteFile(file.get(), lines.data(), static_cast<DWORD>(lines.size() * sizeof(wchar_t)), &written, nullptr);
}

}  // namespace

void MenuItem::Caption(std::wstring_view text) {
  caption_ = text;
  Apply();
}

void MenuItem::Enabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void MenuItem::Checked(bool checked) {
  checked_ = checked;
  Apply();
}

void MenuItem::Apply() const {
  if (!menu_) return;
  std::wstring text = caption_;
  if (!shortcut_.empty()) text += L'\t' + shortcut_;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING | MIIM_STATE;
  info.dwTypeData = text.data();
  info.fState = (enabled_ ? MFS_ENABLED : MFS_GRAYED) | (checked_ ? MFS_CHECKED : MFS_UNCHECKED);
  SetMenuItemInfoW(menu_, static_cast<UINT>(id_), FALSE, &info);
  if (bar_) DrawMenuBar(bar_);
}

// Runs inside WM_INITDIALOG, after the controls: the menu bar and the pop-up menus.
void Form::BuildMenus() {
  int menuId = kFirstMenuId;
  const auto fill = [&](HMENU menu, const std::vector<MenuPlace>& places, HWND bar) {
    for (const MenuPlace& place : places) {
      if (!place.item) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      MenuItem& item = *place.item;
      item.menu_ = menu;
      item.id_ = menuId++;
      item.caption_ = place.caption;
      item.shortcut_ = place.shortcut;
      item.enabled_ = true;
      item.checked_ = false;
      AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.id_), L"");
      item.Apply();
      item.bar_ = bar;  // only now: the bar is drawn once, when it is set on the window
    }
  };
  if (!layout_.menuBar.empty()) {
    const HMENU bar = CreateMenu();
    fill(bar, layout_.menuBar, hwnd_);
    SetMenu(hwnd_, bar);  // destroyed with the window
  }
  for (const PopupPlace& popup : layout_.popups) {
    popup.menu.menu_.reset(CreatePopupMenu());
    fill(popup.menu.menu_.get(), popup.items, nullptr);
  }
}

void Form::ShowPopup(PopupMenu& menu) {
  if (!hwnd_ || !menu.menu_) return;
  POINT at;
  GetCursorPos(&at);
  SetForegroundWindow(hwnd_);
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  TraceMenu(menu.menu_.get());
  TrackPopupMenuEx(menu.menu_.get(), align | TPM_RIGHTBUTTON, at.x, at.y, hwnd_, nullptr);
  // Lets the menu's own loop see that it has ended before the next click (the known menu quirk).
  PostMessageW(hwnd_, WM_NULL, 0, 0);
}

MenuItem* Form::MenuItemById(int id) const {
  const auto find = [id](const std::vector<MenuPlace>& places) -> MenuItem* {
    for (const MenuPlace& place : places) {
      if (place.item && place.item->id_ == id) return place.item;
    }
    return nullptr;
  };
  MenuItem* item = find(layout_.menuBar);
  for (const PopupPlace& popup : layout_.popups) item = item ? item : find(popup.items);
  return item;
}

// The menus die with the window while their items stay: nothing may reach the old handles, and a later Show
// builds new ones.
void Form::ReleaseMenus() {
  const auto clear = [](const std::vector<MenuPlace>& places) {
    for (const MenuPlace& place : places) {
      if (place.item) place.item->menu_ = nullptr, place.item->bar_ = nullptr;
    }
  };
  clear(layout_.menuBar);
  // Pop-up menus belong to no window: the form destroys them itself.
  for (const PopupPlace& popup : layout_.popups) clear(popup.items), popup.menu.menu_.reset();
}

}  // namespace platform
