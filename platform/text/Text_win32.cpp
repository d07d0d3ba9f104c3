#include "platform/text/Text.h"

#include <windows.h>

namespace platform {

std::string ToAnsi(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
  return out;
}

static std::optional<std::wstring> Convert(std::string_view bytes, DWORD flags) {
  if (bytes.empty()) return std::wstring{};
  const int size = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(CP_ACP, flags, bytes.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(CP_ACP, flags, bytes.data(), size, out.data(), needed);
  return out;
}

std::wstring FromAnsi(std::string_view bytes) { return Convert(bytes, 0).value_or(std::wstring{}); }

std::optional<std::wstring> FromAnsiStrict(std::string_view bytes) { return Convert(bytes, MB_ERR_INVALID_CHARS); }

unsigned AnsiCodePage() { return GetACP(); }

}  // namespace platform
