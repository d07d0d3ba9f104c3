#pragma once
// Rewriting a file that holds secrets, so that it is never left torn and others cannot read it, and the ANSI
// spelling of a path for the functions that take no other.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a file operation met, as far as a rewrite must tell the outcomes apart: a name already taken, a file held
// open by another program (a sharing violation), an access refused (the folder or the file may not be changed), a
// file that another program has mapped into its memory (whose end cannot be moved), anything else.
enum class FileResult { Done, Exists, Shared, Refused, Mapped, Failed };

// A whole file read at one moment: its bytes, no such file, a file longer than the bytes that may be read, or a
// file there that could not be read whole (held without read sharing past the retries, a cloud file not yet
// downloaded, a failed read).
struct FileContents {
  enum class State { Read, Missing, TooLong, Unreadable } state = State::Missing;
  std::string bytes;
};
// A file held by another program (a backup or sync program, a virus scan) or not yet available is tried again
// this many times, this long apart, before it counts as one that could not be read.
inline constexpr int kReadTries = 10;
inline constexpr unsigned kReadRetryMs = 100;

// The new content of a file from what it holds now (nothing for a file that does not exist); nothing when no
// content can be made from it, and then nothing is written.
using ComposeContent = std::function<std::optional<std::string>(const std::optional<std::string>& current)>;

// A new working copy, held open without delete sharing from its creation until it is moved into place, so that
// nobody can remove or replace it meanwhile; removed when it goes without having been moved.
class WorkingCopy {
 public:
  virtual ~WorkingCopy() = default;
  // The whole content in one write through the handle, then flushed to the disk.
  virtual FileResult Write(std::string_view content) = 0;
  // Puts the copy in place of `path` in one step, through the handle.
  virtual FileResult MoveOver(const std::wstring& path) = 0;
};

// An existing file opened for reading and writing through one handle, shared as a program that holds it shares it.
class InPlaceFile {
 public:
  virtual ~InPlaceFile() = default;
  // The whole file, at most `maxBytes` of it.
  virtual FileContents Read(std::uint64_t maxBytes) = 0;
  // The whole content in one write from the file's start.
  virtual FileResult WriteFromStart(std::string_view content) = 0;
  // Ends the file after `size` bytes.
  virtual FileResult SetEnd(std::uint64_t size) = 0;
  virtual FileResult Flush() = 0;
};

// The file operations that a private rewrite is made of; the rules above them are the same on every system.
class PrivateFileOps {
 public:
  virtual ~PrivateFileOps() = default;
  // The file that `path` leads to when it is a link (a symbolic link made with mklink); `path` itself otherwise,
  // and when there is no such file.
  virtual std::wstring FinalPath(const std::wstring& path) = 0;
  // The whole of `path`, at most `maxBytes` of it.
  virtual FileContents Read(const std::wstring& path, std::uint64_t maxBytes) = 0;
  // Removes the working copies that saves cut off have left beside `path`; a copy that a save is still writing
  // (held open) stays.
  virtual void RemoveWorkingCopies(const std::wstring& path) = 0;
  // A new working-copy name beside `path` that nobody can guess, and so nobody can plant beforehand.
  virtual std::wstring NewWorkingCopyName(const std::wstring& path) = 0;
  // Creates `copy` as a new file, never one that exists, open to the current user, SYSTEM and the Administrators
  // alone from its creation on (where the file system keeps access lists), and holds it.
  virtual FileResult CreatePrivateCopy(const std::wstring& copy, std::unique_ptr<WorkingCopy>& created) = 0;
  // True when `path` belongs to the current user and is now open to that user, SYSTEM and the Administrators alone.
  virtual bool MakeOwnFilePrivate(const std::wstring& path) = 0;
  // Opens the existing `path` for a write in place.
  virtual FileResult OpenInPlace(const std::wstring& path, std::unique_ptr<InPlaceFile>& opened) = 0;
};

// The system's own file operations.
PrivateFileOps& SystemFileOps();
// What kept a working copy from taking the place of `path`, from the error `moveError` of the move. Windows
// refuses to replace a file that is open anywhere as an access refusal; a file held by another program is told
// from one that may not be replaced by opening it as the replacement would (Windows only).
FileResult ReplaceFailure(const std::wstring& path, unsigned long moveError);

// How many fresh working-copy names a save tries before it gives up: only a name someone else took fails.
inline constexpr int kWorkingCopyTries = 8;

// Reads the file `path` (absolute, at most `maxBytes`), composes its new content and writes it into a new private
// working copy beside it, under a fresh name, which then takes the place of the file in one step. A new file is so
// private from its first byte. A link is followed: the file it leads to is rewritten, and the link stays. A file
// that exists but could not be read is never written over. Only a file of the current user that could be made
// private takes the write itself, and only where no copy can be made in the folder or where the copy cannot take
// the place of a file held open by another program. Any other failure leaves the file as it was and returns false.
// The compose is given the file without the blanks that a write in place pads a shorter content with.
bool RewritePrivateFile(const std::wstring& path, std::uint64_t maxBytes, const ComposeContent& compose,
                        PrivateFileOps& ops = SystemFileOps());
// Whether a rewrite of `path` could land now: a working copy can be made beside it (and goes again at once), or,
// in a folder that takes no new files, the file itself opens for writing.
bool CanRewritePrivateFile(const std::wstring& path, PrivateFileOps& ops = SystemFileOps());
// The whole file `path` (at most `maxBytes`), tried again while it is held or not yet available.
FileContents ReadWholeFile(const std::wstring& path, std::uint64_t maxBytes);

}  // namespace platform
