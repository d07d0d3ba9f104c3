#include "dialogs/SysInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "dialogs/Dialogs.h"
#include "platform/Handle_win32.h"
#include "platform/files/Path.h"
#include "platform/Program_win32.h"
#include "platform/text/Text.h"
#include "platform/files/TextFile.h"
#include "platform/forms/MessageBox.h"

namespace {

constexpr DWORD kValueBytes = 1024;

// The registry names the viewer's file as the whole text, or quoted at the text's start with arguments after it.
// Only an existing file named by an absolute path is started, and it is named to the system apart from the
// command line: taken as a command line, an unquoted "C:\Program Files\...\msinfo32.exe" that is missing would
// start "C:\Program.exe", and a relative name a file of the current folder. The viewer runs on by itself; nothing
// of it is kept.
bool StartProgram(const std::wstring& text) {
  std::wstring file = text, commandLine = L"\"" + text + L"\"";
  if (text.starts_with(L'"')) {
    const size_t closing = text.find(L'"', 1);
    if (closing == std::wstring::npos) return false;
    file = text.substr(1, closing - 1);
    commandLine = text;
  }
  return platform::IsAbsolutePath(file) && platform::FileExists(file) &&
         platform::StartProgramProcess(file, commandLine).has_value();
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
    if (StartProgram(path + L"\\MSINFO32.EXE")) return;
  }
  platform::ShowMessage(L"現時点ではｼｽﾃﾑ情報を使用できません\r\nスタートメニューの「システム情報」をお使いください。",
                        kApplicationTitle, platform::MessageIcon::None);
}
