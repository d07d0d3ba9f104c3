#pragma once
// Rewriting a file that holds secrets, so that it is never left torn and others cannot read it.
#include <functional>
#include <string>

namespace platform {

// Runs `write` against a working copy of the file `path` (absolute) beside it, "<name>.tmp", and puts the copy in
// place of the file in one step; a copy left over from a save that was cut off is removed first. Where no working
// copy can be made (a folder in which only the file itself may be written), `write` runs against the file itself.
// `write` gets the path to write and says whether every write succeeded; when it or any step fails, the file
// stays exactly as it was. A file this creates or replaces is open to the current user, SYSTEM and the
// Administrators alone, where the file system keeps access lists.
bool RewritePrivateFile(const std::wstring& path, const std::function<bool(const std::wstring& target)>& write);

}  // namespace platform
