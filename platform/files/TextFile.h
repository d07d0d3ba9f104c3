#pragma once
// The existence test of a file.
#include <string>

namespace platform {

// True for an existing file; false for nothing and for a folder of that name.
bool FileExists(const std::wstring& path);

}  // namespace platform
