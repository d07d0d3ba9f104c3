#pragma once
// The settings file "config.ini": AppSettings to and from the file, one profile call for each key.
#include <string>
#include <string_view>

// Fills every saved field of AppSettings from "config.ini"; a missing file or key gives the defaults.
void LoadConfig();
// Writes every saved field of AppSettings to "config.ini". False when the file does not hold them now (the folder
// or the file takes no writes); a save that fails leaves the file as it was.
bool SaveConfig();

// The text without its trailing run of ASCII blanks, ideographic spaces and NULs.
std::wstring TrimTrailingBlanks(std::wstring_view text);

// A text value is read into a buffer of kTextValueBytes blanks, where the value (254 bytes at most) arrives
// NUL-ended before the remaining blanks; the whole buffer is converted and trimmed.
inline constexpr size_t kTextValueBytes = 255;
std::wstring TextOfValueBuffer(std::string_view buffer);

// The folder that holds "config.ini" and "kavren.ini": the program's own folder, unless a test has set an
// absolute folder of its own here. An empty folder means the program's own again.
void SetSettingsFolder(std::wstring folder);
std::wstring SettingsFolder();
// The absolute path of the settings file `name` in that folder.
std::wstring SettingsFilePath(std::wstring_view name);
// Whether that folder can keep settings: the profile functions take ANSI paths, and a folder whose name the code
// page cannot spell, not even by its short form, has none that reaches it. Such a folder loads the defaults, and
// nothing is ever written there.
bool SettingsFolderKeepsSettings();
