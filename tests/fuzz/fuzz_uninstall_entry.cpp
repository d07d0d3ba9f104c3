// The client's uninstall entry as the registry may hold it: the first byte gives the value's type, the rest its
// bytes. A path, when one is derived, ends with "mj.exe", keeps what came before "Setup.exe" unchanged and,
// without its quotation marks, is absolute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "login/ClientPath.h"
#include "platform/files/Path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::optional<platform::RegistryData> value;
  if (data[0] != 0xFF) value = platform::RegistryData{data[0], std::vector<std::uint8_t>(data + 1, data + size)};
  const std::wstring fault = L"Fault";
  const std::wstring text = RegistryValueText(RegistryValueOf(value, fault));
  const std::optional<std::wstring> path = ClientPathFromUninstallString(text);
  if (!path) return 0;
  if (text == fault || !path->ends_with(L"mj.exe")) std::abort();
  const std::wstring folder = path->substr(0, path->size() - 6);
  if (text.compare(0, folder.size(), folder) != 0 || text.size() < folder.size() + 9) std::abort();
  std::wstring file = *path;
  std::erase(file, L'"');
  if (!platform::IsAbsolutePath(file)) std::abort();
  return 0;
}
