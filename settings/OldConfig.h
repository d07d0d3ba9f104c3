#pragma once
// The conversion of the older version's settings file "kavren.ini", run once at start-up when "config.ini" is
// missing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/AppSettings.h"

// What a conversion left: none ran (no older file, or one too long to be the older version's), "config.ini" holds
// the converted settings, only AppSettings holds them because "config.ini" could not be written (then the
// settings must not be read from the file over them), or the older file could not be read, which keeps the run
// out of "config.ini" (KeepSettingsFileOut) so that the conversion is tried again at the next start.
enum class Conversion { None, Saved, KeptInMemory, Unreadable };

// The older version wrote a few hundred bytes in about twenty lines, the longest a scrambled password after its
// 16-character key. A longer line is passed over, and a longer file (one planted to fill the memory at every start)
// is not converted at all.
inline constexpr size_t kMaxOldConfigLineBytes = 4096;
inline constexpr std::uint64_t kMaxOldConfigBytes = 256 * 1024;

// When only "kavren.ini" exists, tells the user and converts it. An older file that is too long is passed over
// without a word.
Conversion MigrateOldConfig();
// Reads "kavren.ini" into AppSettings and writes "config.ini" from it.
Conversion ImportOldConfig();

// Applies the lines of "kavren.ini" to `record`, up to its first empty line, as the older version read them; a
// line longer than kMaxOldConfigLineBytes is passed over.
void ApplyOldConfig(std::string_view bytes, AppSettingsRecord& record);

// Applies one line of "kavren.ini" (without its line end) to `record`; a line it does not know, or a number
// that does not read, leaves the record as it was.
void ApplyOldConfigLine(std::wstring_view line, AppSettingsRecord& record);
