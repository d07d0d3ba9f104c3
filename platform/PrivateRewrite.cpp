#include "platform/Files.h"

namespace platform {

bool RewritePrivateFile(const std::wstring& path, const std::function<bool(const std::wstring& target)>& write,
                        PrivateFileOps& ops) {
  ops.RemoveWorkingCopies(path);
  const bool existed = ops.Exists(path);
  // Never into a file that someone else owns or may read: another user may have planted it there.
  const auto writeInPlace = [&] { return existed && ops.MakeOwnFilePrivate(path) && write(path); };
  std::wstring copy;
  FileResult created = FileResult::Exists;
  for (int tries = 0; tries < kWorkingCopyTries && created == FileResult::Exists; ++tries) {
    copy = ops.NewWorkingCopyName(path);
    created = ops.CreatePrivateCopy(copy, existed ? &path : nullptr);
  }
  // A folder that takes no new files may still let its own file be written.
  if (created == FileResult::Refused) return writeInPlace();
  if (created != FileResult::Done) return false;
  const FileResult flushed = write(copy) ? ops.Flush(copy) : FileResult::Failed;
  const FileResult replaced = flushed == FileResult::Done ? ops.Replace(copy, path) : flushed;
  if (replaced == FileResult::Done) return true;
  ops.Remove(copy);
  // Held open by another program (an editor, a sync program), the file takes the writes itself. A copy that could
  // not be written says the disk is in trouble, where writes in place could tear the file; and a file that may not
  // be replaced is not written behind that refusal.
  return replaced == FileResult::Shared && writeInPlace();
}

}  // namespace platform
