#pragma once
// The settings file "config.ini": AppSettings to and from the file, read whole at once and written whole at once,
// with the answers the profile functions give; a save changes the lines of the keys it writes and keeps the rest.
#include <bitset>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "settings/AppSettings.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsKeys.h"

// Fills every saved field of AppSettings from "config.ini", read whole at one moment; a missing file or key gives
// the defaults. A file that exists but could not be read, or is longer than the 16 MB read whole, gives the
// defaults and keeps the run out of the file (UnreadSettingsFile). Returns the accounts whose password was kept
// out, being longer than a save keeps whole (KeepOutLongPasswords).
std::vector<int> LoadConfig();
// Writes the saved fields of AppSettings to "config.ini" in one write: those the run changed and those the file
// still holds as the run read them (ValuesToWrite), so that what another program put there since is kept; every
// one into a new file, or when the run has read none. False when the file does not hold them now (the
// folder or the file takes no writes, the file could not be read, the run is kept out of it); a save that fails
// leaves the file as it was.
bool SaveConfig();
// Whether a save could land in the settings folder now: tried with a working copy, removed at once.
bool SettingsFolderTakesSaves();

// The settings file `name` could not be read ("config.ini", or the older "kavren.ini" it was to be made from),
// or was too long to be (`tooLong`): AppSettings gets the defaults, and nothing is saved over "config.ini" this
// run, so that the file is read again at the next start.
void KeepSettingsFileOut(std::wstring name, bool tooLong = false);
// The name of the file that kept this run out of "config.ini"; empty while none did. SetSettingsFolder clears it.
std::wstring UnreadSettingsFile();
// The length up to which a settings file is read, in megabytes, when that file was kept out for being longer; 0
// when it was not.
unsigned UnreadSettingsFileLimitMegabytes();

// Which saved values a save writes: each row of kSettingsKeys, an account key once for each account number.
class SettingsSelection {
 public:
  static SettingsSelection All();
  // `account` is the account number for an account key, and 0 for any other.
  void Add(const SettingsKey& key, int account);
  bool Has(const SettingsKey& key, int account) const;
  friend bool operator==(const SettingsSelection&, const SettingsSelection&) = default;

 private:
  static size_t Bit(const SettingsKey& key, int account);
  std::bitset<std::size(kSettingsKeys) * (kAccountCount + 1)> chosen_;
};
// The values a save may write over a file that now reads as `file`, when the run read `loaded` from it and now
// holds `run`: those the run changed, and those the file still holds as the run read them. A value that another
// program changed meanwhile (a sync tool, a restore) and the run did not is left as the file has it.
SettingsSelection ValuesToWrite(const AppSettingsRecord& loaded, const AppSettingsRecord& run,
                                const AppSettingsRecord& file);

// Every saved field of `record` from the file's bytes, as the profile functions answer, whatever form the file's
// text is in (TextForm).
void ReadSettings(std::string_view bytes, AppSettingsRecord& record);
// Whether every saved field of `a` holds what that of `b` holds.
bool SameSavedValues(const AppSettingsRecord& a, const AppSettingsRecord& b);
// The file's bytes after the saved fields of `record` that `which` names have been written into `current`; every
// other line of the file stays as it was.
std::string WriteSettings(std::string_view current, const AppSettingsRecord& record,
                          const SettingsSelection& which = SettingsSelection::All());

// The message for a "config.ini" in UTF-8 without a byte-order mark (IsPlainUtf8): read in the ANSI code page, as
// Windows reads it, its Japanese may show garbled; how to save it in ANSI. A name the run did not change is never
// written back over it.
std::wstring SettingsFileInUtf8Message();
// The message, once, when the last LoadConfig read such a file.
void TellSettingsFileInUtf8();

// The text without its trailing run of ASCII blanks, ideographic spaces and NULs.
std::wstring TrimTrailingBlanks(std::wstring_view text);

// A text value is read as into a buffer of kTextValueBytes, so that 254 bytes of it arrive at most, and trimmed.
inline constexpr size_t kTextValueBytes = 255;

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