#include "dialogs/SysInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "dialogs/Dialogs.h"
#include "platform/Handle_win32.h"
#include "platform/Program_win32.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/UI.h"

namespace {

constexpr DWORD kValueBytes = 1024;

// A text that names an existing file as a whole is started as that file, so that a path with blanks never runs a
// program named by its first words. The viewer runs on by itself; nothing of it is kept.
bool StartProgram(const std::wstring& commandLine) {
  const bool wholeFile = platform::FileExists(commandLine);
  return platform::StartProgramProcess(wholeFile ? commandLine : std::wstring{},
                                       wholeFile ? L"\"" + commandLine + L"\"" : commandLine)
      .has_value();
}

}  // namespace

bool GetKeyValue(HKEY KeyRoot, const std::wstring& KeyName, const std::wstring& SubKeyRef, std::wstring& KeyVal) {
  platform::UniqueKey key;
  std::array<BYTE, kValueBytes> data{};
  DWORD size = kValueBytes, type = REG_NONE;
  // Query access is all a reader needs, and all that a standard user has below HKEY_LOCAL_MACHINE.
  if (RegOpenKeyExA(KeyRoot, platform::ToAnsi(KeyName).c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS ||
      RegQueryValueExA(key.get(), platform::ToAnsi(SubKeyRef).c_str(), nullptr, &type, data.data(), &size) !=
          ERROR_SUCCESS) {
    KeyVal.clear();
    return false;
  }
  std::string_view bytes(reinterpret_cast<const char*>(data.data()), size);
  if (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  if (type == REG_SZ) {
    KeyVal = platform::FromAnsi(bytes);
  } else if (type == REG_DWORD) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), std::min<size_t>(size, sizeof number));
    KeyVal = std::to_wstring(number);
  }
  return true;
}

void StartSysInfo() {
  std::wstring path;
  if (GetKeyValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", L"PATH", path)) {
    if (StartProgram(path)) return;
  } else if (GetKeyValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools Location", L"MSINFO", path)) {
    const std::wstring viewer = path + L"\\MSINFO32.EXE";
    if (platform::FileExists(viewer) && StartProgram(viewer)) return;
  }
  platform::ShowMessage(L"現時点ではｼｽﾃﾑ情報を使用できません", kApplicationTitle, platform::MessageIcon::None);
}
