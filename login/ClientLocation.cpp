// Where the client is installed, and starting it.
#include <memory>

#include "login/ClientInterface.h"
#include "login/ClientPath.h"
#include "login/LoginPace.h"
#include "login/clsLogin.h"
#include "platform/text/AsciiCase.h"
#include "platform/files/Path.h"
#include "platform/text/Text.h"
#include "settings/AppSettings.h"

namespace {

constexpr std::wstring_view kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MjTonpu";
constexpr std::wstring_view kUninstallValue = L"UninstallString";
// Serves as the default when the registry has no usable value, and is recognised again in
// ClientPathFromUninstallString; both places must use the same text.
constexpr std::wstring_view kFault = L"Fault";
constexpr std::wstring_view kSetupName = L"Setup.exe";
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

// Visitor with one overload for each alternative of RegistryValue; a new alternative needs its own
// overload or std::visit does not compile.
struct AsText {
  std::wstring operator()(const std::wstring& text) const { return text; }
  std::wstring operator()(std::uint32_t number) const { return std::to_wstring(number); }
  std::wstring operator()(const std::vector<std::uint8_t>& bytes) const {
    std::wstring text;
    text.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i < bytes.size(); i += 2) {
      // An odd last byte gets a high byte of 0: the bytes 41 00 42 become "AB".
      const unsigned high = i + 1 < bytes.size() ? bytes[i + 1] : 0u;
      text += static_cast<wchar_t>(bytes[i] | high << 8);
    }
    return text;
  }
};

// The executable to start: the path as found, without the quotation marks an uninstall command may carry.
std::wstring ProgramFile(const std::wstring& path) {
  std::wstring file;
  for (const wchar_t c : path) {
    if (c != L'"') file += c;
  }
  return file;
}

// Without a null character find returns npos, and substr then yields the whole text.
std::wstring CutAtNull(const std::wstring& Text) { return Text.substr(0, Text.find(L'\0')); }

}  // namespace

RegistryValue RegistryValueOf(const std::optional<platform::RegistryData>& data, const RegistryValue& DefaultValue) {
  if (!data) return DefaultValue;
  const std::vector<std::uint8_t>& bytes = data->bytes;
  switch (data->type) {
    case kRegSz:
      // Registry text usually carries its terminating null in the data; left in, it would become
      // part of the string and spoil comparisons such as the one with kFault.
      return CutAtNull(platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    case kRegBinary:
      return bytes;
    case kRegDword: {
      std::uint32_t number = 0;
      // Puts the number together low byte first: 2C 01 00 00 gives 300. Data shorter than four
      // bytes leaves the upper bytes 0.
      for (size_t i = 0; i < 4 && i < bytes.size(); ++i) number |= std::uint32_t{bytes[i]} << (8 * i);
      return number;
    }
    default:
      return DefaultValue;
  }
}

std::wstring RegistryValueText(const RegistryValue& value) { return std::visit(AsText{}, value); }

std::optional<std::wstring> ClientPathFromUninstallString(const std::wstring& value) {
  if (value == kFault) return std::nullopt;
  const size_t setup = ascii_case::Find(value, kSetupName);
  if (setup == std::wstring::npos) return std::nullopt;
  // Keeps an opening quotation mark and drops all that followed "Setup.exe": "C:\Games\Setup.exe"
  // /u in quotes becomes C:\Games\mj.exe with only the opening mark. ProgramFile therefore removes
  // the marks for the check below and again when the client is started.
  std::wstring path = value.substr(0, setup) + std::wstring(client::kImageName);
  // A relative path would start whatever "mj.exe" the current folder holds.
  if (!platform::IsAbsolutePath(ProgramFile(path))) return std::nullopt;
  return path;
}

// Stores the path only when one was derived; on failure AppSettings.ClientPath keeps its former
// value. A missing entry arrives as kFault and ends as false by the same route as an unusable one.
bool clsLogin::FindClientPath() {
  const std::optional<std::wstring> path = ClientPathFromUninstallString(RegistryValueText(
      ReadRegistryValue(platform::RegistryRoot::LocalMachine, kUninstallKey, kUninstallValue, std::wstring(kFault))));
  if (!path) return false;
  AppSettings.ClientPath = *path;
  return true;
}

// Only the query touches the platform; the conversion is left to RegistryValueOf, a free function
// that works on data alone.
RegistryValue clsLogin::ReadRegistryValue(platform::RegistryRoot RootKey, std::wstring_view SubKey,
                                          std::wstring_view ValueName, const RegistryValue& DefaultValue) {
  return RegistryValueOf(platform_.QueryRegistryValue(RootKey, SubKey, ValueName), DefaultValue);
}

// False when the program cannot be started. A client that never reports ready is waited for a bounded time,
// then the run goes on; a stop request ends the wait.
bool clsLogin::StartClient() {
  const std::unique_ptr<platform::StartedProgram> program = platform_.StartProgram(ProgramFile(AppSettings.ClientPath));
  if (!program) return false;
  RaiseWait(LoginWait::ClientStart);
  WaitFor(pace::kClientReadySeconds, [&program] { return program->InputIdle(); });
  return true;
}
