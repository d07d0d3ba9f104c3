#pragma once
// The client's executable as its uninstall entry gives it: the registry value as the engine reads it, and the
// path derived from it.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/client/LoginPlatform.h"

// Text for REG_SZ, bytes for REG_BINARY, a number for REG_DWORD.
using RegistryValue = std::variant<std::wstring, std::vector<std::uint8_t>, std::uint32_t>;

// The value of `data` by its type; `DefaultValue` when there is none or its type is another.
RegistryValue RegistryValueOf(const std::optional<platform::RegistryData>& data, const RegistryValue& DefaultValue);
// A value taken as text: a number as its decimal digits, bytes as UTF-16 code units, low byte first.
std::wstring RegistryValueText(const RegistryValue& value);
// The part of the text before its first "Setup.exe" (any case), followed by "mj.exe"; nothing when the text is
// "Fault", holds no "Setup.exe", or gives a path that, without its quotation marks, is not absolute.
std::optional<std::wstring> ClientPathFromUninstallString(const std::wstring& value);
