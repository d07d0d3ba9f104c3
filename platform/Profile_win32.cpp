#include "platform/Profile.h"

#include <windows.h>

namespace platform {

int ProfileReadInt(const std::string& file, const std::string& section, const std::string& key, int default_value) {
  return static_cast<int>(GetPrivateProfileIntA(section.c_str(), key.c_str(), default_value, file.c_str()));
}

void ProfileReadString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& default_value, std::string& buffer) {
  if (buffer.empty()) return;
  GetPrivateProfileStringA(section.c_str(), key.c_str(), default_value.c_str(), buffer.data(),
                           static_cast<DWORD>(buffer.size()), file.c_str());
}

bool ProfileWriteString(const std::string& file, const std::string& section, const std::string& key,
                        const std::optional<std::string>& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value ? value->c_str() : nullptr, file.c_str()) !=
         FALSE;
}

}  // namespace platform
