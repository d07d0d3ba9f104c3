#pragma once
// Rewriting a file that holds secrets, so that it is never left torn and others cannot read it, and the ANSI
// spelling of a path for the functions that take no other.
#include <functional>
#include <optional>
#include <string>

namespace platform {

// What a file operation met, as far as a rewrite must tell the outcomes apart: a name already taken, a file held
// open by another program (a sharing violation), an access refused (the folder or the file may not be changed),
// anything else.
enum class FileResult { Done, Exists, Shared, Refused, Failed };

// The file operations that a private rewrite is made of; the rules above them are the same on every system.
class PrivateFileOps {
 public:
  virtual ~PrivateFileOps() = default;
  virtual bool Exists(const std::wstring& path) = 0;
  // Removes the working copies that saves cut off have left beside `path`.
  virtual void RemoveWorkingCopies(const std::wstring& path) = 0;
  // A new working-copy name beside `path` that nobody can guess, and so nobody can plant beforehand.
  virtual std::wstring NewWorkingCopyName(const std::wstring& path) = 0;
  // Creates `copy` as a new file, never one that exists, open to the current user, SYSTEM and the Administrators
  // alone from its creation on (where the file system keeps access lists), holding what `from` holds when it is
  // given. A copy that could not be filled is removed again.
  virtual FileResult CreatePrivateCopy(const std::wstring& copy, const std::wstring* from) = 0;
  virtual FileResult Flush(const std::wstring& path) = 0;
  // Puts `copy` in place of `path` in one step.
  virtual FileResult Replace(const std::wstring& copy, const std::wstring& path) = 0;
  virtual void Remove(const std::wstring& path) = 0;
  // True when `path` belongs to the current user and is now open to that user, SYSTEM and the Administrators alone.
  virtual bool MakeOwnFilePrivate(const std::wstring& path) = 0;
};

// The system's own file operations.
PrivateFileOps& SystemFileOps();
// What kept a working copy from taking the place of `path`, from the error `moveError` of the move. Windows
// refuses to replace a file that is open anywhere as an access refusal; a file held by another program is told
// from one that may not be replaced by opening it as the replacement would (Windows only).
FileResult ReplaceFailure(const std::wstring& path, unsigned long moveError);

// How many fresh working-copy names a save tries before it gives up: only a name someone else took fails.
inline constexpr int kWorkingCopyTries = 8;

// Runs `write` against a new private working copy of the file `path` (absolute) beside it, under a fresh name, and
// puts the copy in place of the file in one step; `write` gets the path to write and says whether every write
// succeeded. A new file is so private from its first byte. Only a file of the current user that could be made
// private takes the writes itself, and only where no copy can be made in the folder or where the copy cannot take
// the place of a file held open by another program. Any other failure leaves the file as it was and returns false.
bool RewritePrivateFile(const std::wstring& path, const std::function<bool(const std::wstring& target)>& write,
                        PrivateFileOps& ops = SystemFileOps());

// The existing path `path` spelled in the ANSI code page so that it names the same file or folder: as it stands
// when the code page spells it exactly, otherwise its short (8.3) form when that is spelled exactly; nothing when
// neither is. (An ANSI function given a look-alike, "\" for "¥" or "e" for "é", would reach another path.)
std::optional<std::string> ExactAnsiPath(const std::wstring& path);

}  // namespace platform
