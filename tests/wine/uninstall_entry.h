#pragma once
// The client's uninstall entry as a test sets it, in each registry view, for the test's life. Whatever a view held
// before (the entry of an installed client or of scripts/run's demo, or none) is put back after, and a view the
// test gives no value holds none meanwhile: no earlier command and no other test changes what a test sees.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Handle_win32.h"

namespace standin_test {

inline constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MjTonpu";

class UninstallEntry {
 public:
  // A value's bytes; nullopt: no value.
  using Data = std::optional<std::vector<BYTE>>;

  // The entry of a client installed in `folder`, in both views (the program reads the 32-bit view first, where a
  // 32-bit installer writes).
  explicit UninstallEntry(const std::wstring& folder) : UninstallEntry(REG_SZ, Utf16Bytes(folder + L"\\Setup.exe")) {}
  // A value of any type and content in both views, as a broken installer may leave it.
  UninstallEntry(DWORD type, const Data& data) : UninstallEntry(type, data, data) {}
  UninstallEntry(DWORD type, const Data& view32, const Data& view64) {
    const Data* wanted[2] = {&view32, &view64};
    ok_ = true;
    for (int i = 0; i < 2; ++i) {
      View& view = views_[i];
      view.sam = kViews[i];
      DWORD disposition = 0;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | view.sam,
                          nullptr, view.key.put(), &disposition) != ERROR_SUCCESS) {
        ok_ = false;
        continue;
      }
      view.created = disposition == REG_CREATED_NEW_KEY;
      DWORD size = 0;
      if (RegQueryValueExW(view.key.get(), kValue, nullptr, &view.oldType, nullptr, &size) == ERROR_SUCCESS) {
        view.old.emplace(size);
        RegQueryValueExW(view.key.get(), kValue, nullptr, &view.oldType, view.old->data(), &size);
      }
      ok_ = Set(view, type, *wanted[i]) && ok_;
    }
  }
  // `uninstallString` in the 32-bit view alone, as a 32-bit installer leaves it.
  static UninstallEntry In32BitView(const std::wstring& uninstallString) {
    const Data value = Utf16Bytes(uninstallString), none;
    return UninstallEntry(REG_SZ, value, none);
  }
  ~UninstallEntry() {
    for (View& view : views_) {
      if (!view.key) continue;
      Set(view, view.oldType, view.old);
      view.key.reset();
      if (view.created) RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, view.sam, 0);
    }
  }
  UninstallEntry(const UninstallEntry&) = delete;
  UninstallEntry& operator=(const UninstallEntry&) = delete;

  bool Ok() const { return ok_; }
  static std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)};
  }
  // Whether the view holds a value.
  static bool InView(REGSAM view) {
    platform::UniqueKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_QUERY_VALUE | view, key.put()) == ERROR_SUCCESS &&
           RegQueryValueExW(key.get(), kValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

 private:
  static constexpr wchar_t kValue[] = L"UninstallString";
  static constexpr REGSAM kViews[2] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
  struct View {
    REGSAM sam = 0;
    platform::UniqueKey key;
    bool created = false;
    DWORD oldType = REG_NONE;
    Data old;
  };
  static bool Set(const View& view, DWORD type, const Data& data) {
    if (!data) {
      const LSTATUS status = RegDeleteValueW(view.key.get(), kValue);
      return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    return RegSetValueExW(view.key.get(), kValue, 0, type, data->data(), static_cast<DWORD>(data->size())) ==
           ERROR_SUCCESS;
  }
  View views_[2];
  bool ok_ = false;
};

}  // namespace standin_test
