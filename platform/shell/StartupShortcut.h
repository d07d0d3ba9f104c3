#pragma once
// The program's shortcut in the user's Startup folder (FOLDERID_Startup), through which Windows starts it when
// the user signs in. Each call starts COM for the shortcut and releases it after; nothing is kept between calls.
#include <string_view>

namespace platform {

enum class StartupShortcut {
  None,         // nothing of that name (also when the folder cannot be read)
  ThisProgram,  // a shortcut whose target is this very exe
  Other,        // a shortcut to another program (an older copy), or a file that is no shortcut
};

// What the Startup folder holds under the file name `name`.
StartupShortcut FindStartupShortcut(std::wstring_view name);

// Makes the shortcut `name` in the Startup folder, replacing whatever has that name: target this exe, then
// `arguments`, the exe's folder as the working folder and the exe's icon. False when it could not be made; the
// folder then holds what it held.
bool MakeStartupShortcut(std::wstring_view name, std::wstring_view arguments);

// Removes `name` from the Startup folder; true when it is gone, also when there was none.
bool RemoveStartupShortcut(std::wstring_view name);

}  // namespace platform
