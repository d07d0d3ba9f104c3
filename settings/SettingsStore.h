#pragma once
// The settings file "config.ini": AppSettings to and from the file, one profile call for each key.
#include <string>
#include <string_view>
#include <vector>

#include "settings/AppSettings.h"
#include "settings/PasswordScrambler.h"

// Fills every saved field of AppSettings from "config.ini"; a missing file or key gives the defaults. Returns the
// accounts whose password was kept out, being longer than a save keeps whole (KeepOutLongPasswords).
std::vector<int> LoadConfig();
// Writes every saved field of AppSettings to "config.ini". False when the file does not hold them now (the folder
// or the file takes no writes); a save that fails leaves the file as it was.
bool SaveConfig();

// The text without its trailing run of ASCII blanks, ideographic spaces and NULs.
std::wstring TrimTrailingBlanks(std::wstring_view text);

// A text value is read into a buffer of kTextValueBytes blanks, where the value (254 bytes at most) arrives
// NUL-ended before the remaining blanks; the whole buffer is converted and trimmed.
inline constexpr size_t kTextValueBytes = 255;
std::wstring TextOfValueBuffer(std::string_view buffer);

// The longest scrambled password a save writes: the form of any password of kTextValueBytes - 1 bytes, the most a
// value of the file delivered before, so that such a password (typed into the file by hand, or converted from the
// older file) reads back whole after a save.
inline constexpr size_t kMaxScrambledPasswordBytes = (kTextValueBytes - 1) * kScrambledBytesPerByte;
// A password value is read into a buffer with room for one byte more, which shows a value that is longer (and may
// have been cut by the read).
inline constexpr size_t kPasswordValueBytes = kMaxScrambledPasswordBytes + 2;
// Whether a save keeps `password` whole: its scrambled form is no longer than that.
bool PasswordFitsSettings(std::wstring_view password);
// Empties every password of `record` that a save would not keep whole, so that it never turns into its own cut
// scrambled text; returns their account numbers.
std::vector<int> KeepOutLongPasswords(AppSettingsRecord& record);
// The user's message naming those accounts, and the message itself (nothing for none), title "ミルノア".
std::wstring PasswordsKeptOutMessage(const std::vector<int>& accounts);
void TellPasswordsKeptOut(const std::vector<int>& accounts);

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
