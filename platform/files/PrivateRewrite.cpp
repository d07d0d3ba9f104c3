#include "platform/files/Files.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

// A write in place pads a shorter content with this, up to the old length.
constexpr char kPadding = ' ';

// `bytes` without the padding that an earlier write in place left after the file's last line: where the file
// stands padded (another program had it mapped) or where that write was cut off before the end was set. A compose
// is given the file so, and a save leaves no such tail behind. Blanks that end a line of the file's own stay.
std::string WithoutPadding(const std::string& bytes) {
  const size_t last = bytes.find_last_not_of(kPadding);
  if (last == std::string::npos) return bytes;
  const std::string_view kept(bytes.data(), last + 1);
  // A line end of the ANSI code page or UTF-8, of UTF-16 BE ("\0\n"), or of UTF-16 LE ("\n\0").
  const bool afterLineEnd = kept.ends_with('\n') || kept.ends_with(std::string_view("\n\0", 2));
  return afterLineEnd ? std::string(kept) : bytes;
}

// A working copy beside `path` under a fresh name; only a name someone else took is tried again.
FileResult CreateWorkingCopy(PrivateFileOps& ops, const std::wstring& path, std::unique_ptr<WorkingCopy>& copy) {
  FileResult created = FileResult::Exists;
  for (int tries = 0; tries < kWorkingCopyTries && created == FileResult::Exists; ++tries) {
    created = ops.CreatePrivateCopy(ops.NewWorkingCopyName(path), copy);
  }
  return created;
}

// Reads `path` whole through one handle, composes, writes the whole new content in one write from its start (never
// first emptied), then sets its end.
FileResult WriteInPlace(PrivateFileOps& ops, const std::wstring& path, std::uint64_t maxBytes,
                        const ComposeContent& compose) {
  std::unique_ptr<InPlaceFile> file;
  if (const FileResult opened = ops.OpenInPlace(path, file); opened != FileResult::Done) return opened;
  const FileContents current = file->Read(maxBytes);
  if (current.state != FileContents::State::Read) return FileResult::Failed;
  const std::optional<std::string> content = compose(WithoutPadding(current.bytes));
  if (!content) return FileResult::Failed;
  // A shorter content goes out padded with blanks to the old length, so that a kill before the end is set leaves
  // a blank line after the new keys rather than the tail of the old ones.
  std::string padded = *content;
  padded.resize(std::max(content->size(), current.bytes.size()), kPadding);
  if (file->WriteFromStart(padded) != FileResult::Done) return FileResult::Failed;
  // A file that another program has mapped keeps its length; the padded content is complete as it stands.
  const FileResult ended = file->SetEnd(content->size());
  if (ended != FileResult::Done && ended != FileResult::Mapped) return FileResult::Failed;
  return file->Flush();
}

}  // namespace

bool RewritePrivateFile(const std::wstring& link, std::uint64_t maxBytes, const ComposeContent& compose,
                        PrivateFileOps& ops) {
  const std::wstring path = ops.FinalPath(link);
  ops.RemoveWorkingCopies(path);
  const FileContents current = ops.Read(path, maxBytes);
  // What could not be read is not an empty file: nothing may be written over it.
  if (current.state == FileContents::State::Unreadable || current.state == FileContents::State::TooLong) return false;
  const bool existed = current.state == FileContents::State::Read;
  // Never into a file that someone else owns or may read: another user may have planted it there.
  const auto writeInPlace = [&] {
    return existed && ops.MakeOwnFilePrivate(path) && WriteInPlace(ops, path, maxBytes, compose) == FileResult::Done;
  };
  std::unique_ptr<WorkingCopy> copy;
  const FileResult created = CreateWorkingCopy(ops, path, copy);
  // A folder that takes no new files may still let its own file be written.
  if (created == FileResult::Refused) return writeInPlace();
  if (created != FileResult::Done) return false;
  const std::optional<std::string> content = compose(existed ? std::optional<std::string>(WithoutPadding(current.bytes))
                                                             : std::nullopt);
  if (!content) return false;
  const FileResult written = copy->Write(*content);
  const FileResult replaced = written == FileResult::Done ? copy->MoveOver(path) : written;
  if (replaced == FileResult::Done) return true;
  copy.reset();
  // Held open by another program (an editor, a sync program), the file takes the write itself. A copy that could
  // not be written says the disk is in trouble, where a write in place could tear the file; and a file that may
  // not be replaced is not written behind that refusal.
  return replaced == FileResult::Shared && writeInPlace();
}

bool CanRewritePrivateFile(const std::wstring& link, PrivateFileOps& ops) {
  const std::wstring path = ops.FinalPath(link);
  std::unique_ptr<WorkingCopy> copy;
  const FileResult created = CreateWorkingCopy(ops, path, copy);
  if (created == FileResult::Done) return true;
  std::unique_ptr<InPlaceFile> file;
  return created == FileResult::Refused && ops.OpenInPlace(path, file) == FileResult::Done;
}

}  // namespace platform
