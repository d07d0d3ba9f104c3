#pragma once
// The private profile functions of Windows in their ANSI forms: the settings files' names, keys and values are
// in the ANSI code page. `file` is an absolute ANSI path; Windows opens and parses the file for every call.
#include <optional>
#include <string>

namespace platform {

// GetPrivateProfileIntA: the default when the key or the file is missing.
int ProfileReadInt(const std::string& file, const std::string& section, const std::string& key, int default_value);

// GetPrivateProfileStringA into the whole of `buffer` (its size is the size the call is given): the value, or
// the default, cut to fit and ended by a NUL; the bytes after that keep what they held.
void ProfileReadString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& default_value, std::string& buffer);

// WritePrivateProfileStringA; no value at all removes the key. False when the file could not be written.
bool ProfileWriteString(const std::string& file, const std::string& section, const std::string& key,
                        const std::optional<std::string>& value);

}  // namespace platform
