// The rules of a private rewrite against every outcome the system's file operations can report; the operations
// themselves are tried under Wine.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Files.h"

namespace {

using platform::FileResult;

const std::wstring kFile = L"C:\\folder\\config.ini";

// Operations that report what a case sets and note what was done.
struct FakeOps final : platform::PrivateFileOps {
  // With these defaults every step succeeds, so a case's arrange sets only the outcome it is
  // about.
  bool exists = true;
  std::vector<FileResult> creations;  // one per try; Done once they run out
  FileResult flush = FileResult::Done;
  FileResult replace = FileResult::Done;
  bool ownAndPrivate = true;

  std::vector<std::wstring> log;
  // Counts the names handed out. It also picks the entry of creations for the current try.
  int names = 0;

  // Not logged, so the expected logs do not pin when or how often the file's existence is asked.
  bool Exists(const std::wstring&) override { return exists; }
  void RemoveWorkingCopies(const std::wstring& path) override { log.push_back(L"clean " + path); }
  // Predictable names, path.1 then path.2 and so on, let the expected logs spell them out.
  std::wstring NewWorkingCopyName(const std::wstring& path) override { return path + L"." + std::to_wstring(++names); }
  FileResult CreatePrivateCopy(const std::wstring& copy, const std::wstring* from) override {
    log.push_back(L"create " + copy + (from ? L" from " + *from : L""));
    // A name has to be asked for before each creation: the first name makes the count 1, which
    // reads creations[0]. With no name taken the index would wrap around and the try would report
    // Done.
    const size_t tried = static_cast<size_t>(names) - 1;
    return tried < creations.size() ? creations[tried] : FileResult::Done;
  }
  FileResult Flush(const std::wstring& path) override {
    log.push_back(L"flush " + path);
    return flush;
  }
  FileResult Replace(const std::wstring& copy, const std::wstring& path) override {
    log.push_back(L"replace " + path + L" by " + copy);
    return replace;
  }
  void Remove(const std::wstring& path) override { log.push_back(L"remove " + path); }
  // One answer stands for both conditions. On false the expected logs end here, with the file
  // itself unwritten.
  bool MakeOwnFilePrivate(const std::wstring& path) override {
    log.push_back(L"own and private " + path);
    return ownAndPrivate;
  }
};

// arrange is a plain function pointer, so the lambdas in the table cannot capture anything and
// work only on the FakeOps they are given.
struct Case {
  const char* what;
  void (*arrange)(FakeOps&);
  // What the write callback returns for a working copy; a write to the file itself succeeds in
  // every case.
  bool copyWrites;
  bool saved;
  std::vector<std::wstring> log;  // what was done, in order; the writes appear as "write <path>"
};

// Strings at namespace scope are initialized in the order they are defined, so kFile has to stand
// above this line and kCopy above the log lines built from it. The ".1" is the first name FakeOps
// hands out.
const std::wstring kCopy = kFile + L".1";
const std::wstring kClean = L"clean " + kFile, kCreate = L"create " + kCopy + L" from " + kFile,
                   kWriteCopy = L"write " + kCopy, kFlush = L"flush " + kCopy,
                   kReplace = L"replace " + kFile + L" by " + kCopy, kRemove = L"remove " + kCopy,
                   kOwn = L"own and private " + kFile, kWriteFile = L"write " + kFile;

// Taken(2, Done) gives Exists, Exists, Done: two names already in use, then a try that works.
std::vector<FileResult> Taken(int times, FileResult then) {
  std::vector<FileResult> results(static_cast<size_t>(times), FileResult::Exists);
  results.push_back(then);
  return results;
}

TEST(PrivateRewrite, FollowsTheRulesForEveryOutcome) {
  const Case cases[] = {
      {"an existing file replaced", [](FakeOps&) {}, true, true, {kClean, kCreate, kWriteCopy, kFlush, kReplace}},
      {"a new file is the copy put in place",
       [](FakeOps& o) { o.exists = false; },
       true,
       true,
       {kClean, L"create " + kCopy, kWriteCopy, kFlush, kReplace}},
      {"a folder that takes no new files: the own private file is written",
       [](FakeOps& o) { o.creations = {FileResult::Refused}; },
       true,
       true,
       {kClean, kCreate, kOwn, kWriteFile}},
      {"no new files, and the file is not the user's or cannot be made private",
       [](FakeOps& o) {
         o.creations = {FileResult::Refused};
         o.ownAndPrivate = false;
       },
       true,
       false,
       {kClean, kCreate, kOwn}},
      {"no new files and no file",
       [](FakeOps& o) {
         // With no file to fall back on, a refused copy ends the rewrite at once, without asking
         // about ownership.
         o.creations = {FileResult::Refused};
         o.exists = false;
       },
       true,
       false,
       {kClean, L"create " + kCopy}},
      {"the copy cannot be made otherwise",
       [](FakeOps& o) { o.creations = {FileResult::Failed}; },
       true,
       false,
       {kClean, kCreate}},
      {"the copy held by another program at its creation",
       [](FakeOps& o) { o.creations = {FileResult::Shared}; },
       true,
       false,
       {kClean, kCreate}},
      {"the copy's writes fail", [](FakeOps&) {}, false, false, {kClean, kCreate, kWriteCopy, kRemove}},
      {"the copy cannot be flushed",
       [](FakeOps& o) { o.flush = FileResult::Failed; },
       true,
       false,
       {kClean, kCreate, kWriteCopy, kFlush, kRemove}},
      {"the copy is held by another program at its flush",
       [](FakeOps& o) { o.flush = FileResult::Shared; },
       true,
       true,
       {kClean, kCreate, kWriteCopy, kFlush, kRemove, kOwn, kWriteFile}},
      {"the file is held by another program",
       [](FakeOps& o) { o.replace = FileResult::Shared; },
       true,
       true,
       {kClean, kCreate, kWriteCopy, kFlush, kReplace, kRemove, kOwn, kWriteFile}},
      {"the file is held, and it is not the user's or cannot be made private",
       [](FakeOps& o) {
         // The copy is removed before the file itself is considered, so even this failed save
         // leaves no working copy behind.
         o.replace = FileResult::Shared;
         o.ownAndPrivate = false;
       },
       true,
       false,
       {kClean, kCreate, kWriteCopy, kFlush, kReplace, kRemove, kOwn}},
      {"the file may not be replaced",
       [](FakeOps& o) { o.replace = FileResult::Refused; },
       true,
       false,
       {kClean, kCreate, kWriteCopy, kFlush, kReplace, kRemove}},
      {"the replacement fails otherwise",
       [](FakeOps& o) { o.replace = FileResult::Failed; },
       true,
       false,
       {kClean, kCreate, kWriteCopy, kFlush, kReplace, kRemove}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so that the log starts empty and the first copy is again ".1".
    FakeOps ops;
    c.arrange(ops);
    const bool saved = platform::RewritePrivateFile(
        kFile,
        [&](const std::wstring& target) {
          // Writes go into the same log as the operations, which pins their place between creation
          // and flush.
          ops.log.push_back(L"write " + target);
          return target == kFile || c.copyWrites;
        },
        ops);
    EXPECT_EQ(saved, c.saved);
    // Comparing the whole log makes an extra, missing or reordered step fail, even when the result
    // is right.
    EXPECT_EQ(ops.log, c.log);
  }
}

// Each try takes a fresh name, and the writes go to the copy that was made.
TEST(PrivateRewrite, TriesFreshNamesAndWritesTheCopyThatWasMade) {
  // Both sides of the limit: one try left after the taken names, and none left.
  const std::pair<int, bool> cases[] = {{platform::kWorkingCopyTries - 1, true}, {platform::kWorkingCopyTries, false}};
  for (const auto& [taken, saved] : cases) {
    SCOPED_TRACE(taken);
    FakeOps ops;
    ops.creations = Taken(taken, FileResult::Done);
    std::vector<std::wstring> written;
    EXPECT_EQ(platform::RewritePrivateFile(
                  kFile, [&](const std::wstring& target) { return written.push_back(target), true; }, ops),
              saved);
    // Success needs one name more than were taken. On giving up, no name is asked for beyond the
    // last try.
    EXPECT_EQ(ops.names, saved ? taken + 1 : taken);
    // With 3 names taken, the only write goes to config.ini.4. When every try finds its name taken
    // nothing is written, not even the file itself, unlike after a refused creation.
    EXPECT_EQ(written, saved ? std::vector<std::wstring>{kFile + L"." + std::to_wstring(taken + 1)}
                             : std::vector<std::wstring>{});
  }
}

}  // namespace
