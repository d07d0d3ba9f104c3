#include "platform/files/Files.h"

namespace platform {

bool RewritePrivateFile(const std::wstring& path, std::uint64_t maxBytes, const ComposeContent& compose,
                        PrivateFileOps& ops) {
  ops.RemoveWorkingCopies(path);
  const FileContents current = ops.Read(path, maxBytes);
  // What could not be read is not an empty file: nothing may be written over it.
  if (current.state == FileContents::State::Unreadable || current.state == FileContents::State::TooLong) return false;
  const bool existed = current.state == FileContents::State::Read;
  // Never into a file that someone else owns or may read: another user may have planted it there.
  const auto writeInPlace = [&] {
    return existed && ops.MakeOwnFilePrivate(path) && ops.WriteInPlace(path, maxBytes, compose) == FileResult::Done;
  };
  std::unique_ptr<WorkingCopy> copy;
  FileResult created = FileResult::Exists;
  for (int tries = 0; tries < kWorkingCopyTries && created == FileResult::Exists; ++tries) {
    created = ops.CreatePrivateCopy(ops.NewWorkingCopyName(path), copy);
  }
  // A folder that takes no new files may still let its own file be written.
  if (created == FileResult::Refused) return writeInPlace();
  if (created != FileResult::Done) return false;
  const std::optional<std::string> content = compose(existed ? std::optional<std::string>(current.bytes)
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

}  // namespace platform
