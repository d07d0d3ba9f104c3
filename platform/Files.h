#pragma once
// Rewriting a file that holds secrets, so that it is never left torn and others cannot read it, and the ANSI
// spelling of a path for the functions that take no other.
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Runs `write` against a working copy of the file `path` (absolute) beside it, "<name>.tmp", and puts the copy in
// place of the file in one step; a copy left over from a save that was cut off is removed first. `write` gets the
// path to write and says whether every write succeeded. Where no working copy can be made (a folder in which only
// the file itself may be written, a leftover copy that cannot be removed), or where the copy cannot take the
// file's place (the file held open by a program that does not let it be replaced), `write` runs against the file
// itself, so the save is not lost, and a copy this made is removed. A file this creates or replaces is open to
// the current user, SYSTEM and the Administrators alone, where the file system keeps access lists, and so is an
// existing file before it is written in place. When the working copy fails, the file stays exactly as it was.
bool RewritePrivateFile(const std::wstring& path, const std::function<bool(const std::wstring& target)>& write);

// The existing path `path` spelled in the ANSI code page so that it names the same file or folder: as it stands
// when the code page spells it exactly, otherwise its short (8.3) form when that is spelled exactly; nothing when
// neither is. (An ANSI function given a look-alike, "\" for "¥" or "e" for "é", would reach another path.)
std::optional<std::string> ExactAnsiPath(const std::wstring& path);

}  // namespace platform
