// The rules of a private rewrite against every outcome the system's file operations can report; the operations
// themselves are tried under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/files/Files.h"

namespace {

using platform::FileResult;

const std::wstring kFile = L"C:\\folder\\config.ini";

// Operations that report what a case sets and note what was done.
struct FakeOps final : platform::PrivateFileOps {
  platform::FileContents::State state = platform::FileContents::State::Read;
  std::string bytes = "old";          // what the file holds when it is read so
  std::vector<FileResult> creations;  // one per try; Done once they run out
  FileResult write = FileResult::Done;
  FileResult replace = FileResult::Done;
  bool ownAndPrivate = true;
  std::wstring linkedTo;                  // the file the path leads to, when it is a link
  FileResult inPlace = FileResult::Done;  // the opening for a write in place
  platform::FileContents::State inPlaceState = platform::FileContents::State::Read;
  std::string inPlaceBytes = "old";  // what the file holds when it is opened so
  FileResult inPlaceWrite = FileResult::Done;
  FileResult inPlaceEnd = FileResult::Done;

  std::vector<std::wstring> log;
  // Counts the names handed out. It also picks the entry of creations for the current try.
  int names = 0;

  struct Copy final : platform::WorkingCopy {
    FakeOps& ops;
    std::wstring name;
    bool moved = false;
    Copy(FakeOps& o, std::wstring n) : ops(o), name(std::move(n)) {}
    ~Copy() override {
      if (!moved) ops.log.push_back(L"remove " + name);
    }
    FileResult Write(std::string_view content) override {
      ops.log.push_back(L"write " + name + L" " + std::wstring(content.begin(), content.end()));
      return ops.write;
    }
    FileResult MoveOver(const std::wstring& path) override {
      ops.log.push_back(L"replace " + path + L" by " + name);
      moved = ops.replace == FileResult::Done;
      return ops.replace;
    }
  };

  struct InPlace final : platform::InPlaceFile {
    FakeOps& ops;
    std::wstring path;
    InPlace(FakeOps& o, std::wstring p) : ops(o), path(std::move(p)) {}
    platform::FileContents Read(std::uint64_t) override { return {ops.inPlaceState, ops.inPlaceBytes}; }
    FileResult WriteFromStart(std::string_view content) override {
      ops.log.push_back(L"write " + path + L" " + std::wstring(content.begin(), content.end()));
      return ops.inPlaceWrite;
    }
    FileResult SetEnd(std::uint64_t size) override {
      ops.log.push_back(L"end " + path + L" at " + std::to_wstring(size));
      return ops.inPlaceEnd;
    }
    FileResult Flush() override { return FileResult::Done; }
  };

  std::wstring FinalPath(const std::wstring& path) override { return linkedTo.empty() ? path : linkedTo; }
  platform::FileContents Read(const std::wstring& path, std::uint64_t) override {
    log.push_back(L"read " + path);
    return {state, state == platform::FileContents::State::Read ? bytes : ""};
  }
  void RemoveWorkingCopies(const std::wstring& path) override { log.push_back(L"clean " + path); }
  std::wstring NewWorkingCopyName(const std::wstring& path) override { return path + L"." + std::to_wstring(++names); }
  FileResult CreatePrivateCopy(const std::wstring& copy, std::unique_ptr<platform::WorkingCopy>& created) override {
    log.push_back(L"create " + copy);
    const size_t tried = static_cast<size_t>(names) - 1;
    const FileResult result = tried < creations.size() ? creations[tried] : FileResult::Done;
    if (result == FileResult::Done) created = std::make_unique<Copy>(*this, copy);
    return result;
  }
  bool MakeOwnFilePrivate(const std::wstring& path) override {
    log.push_back(L"own and private " + path);
    return ownAndPrivate;
  }
  FileResult OpenInPlace(const std::wstring& path, std::unique_ptr<platform::InPlaceFile>& opened) override {
    log.push_back(L"open " + path);
    if (inPlace == FileResult::Done) opened = std::make_unique<InPlace>(*this, path);
    return inPlace;
  }
};

struct Case {
  const char* what;
  void (*arrange)(FakeOps&);
  bool saved;
  std::vector<std::wstring> log;  // what was done, in order
};

// The content a save composes from what the file held ("old", or nothing for no file).
std::optional<std::string> Compose(const std::optional<std::string>& current) {
  return current.value_or("none") + "+new";
}

const std::wstring kCopy = kFile + L".1";
const std::wstring kClean = L"clean " + kFile, kRead = L"read " + kFile, kCreate = L"create " + kCopy,
                   kWriteCopy = L"write " + kCopy + L" old+new", kReplace = L"replace " + kFile + L" by " + kCopy,
                   kRemove = L"remove " + kCopy, kOwn = L"own and private " + kFile, kOpen = L"open " + kFile,
                   kWriteFile = L"write " + kFile + L" old+new", kEndFile = L"end " + kFile + L" at 7";

// Taken(2, Done) gives Exists, Exists, Done: two names already in use, then a try that works.
std::vector<FileResult> Taken(int times, FileResult then) {
  std::vector<FileResult> results(static_cast<size_t>(times), FileResult::Exists);
  results.push_back(then);
  return results;
}

TEST(PrivateRewrite, FollowsTheRulesForEveryOutcome) {
  using State = platform::FileContents::State;
  const Case cases[] = {
      {"an existing file replaced", [](FakeOps&) {}, true, {kClean, kRead, kCreate, kWriteCopy, kReplace}},
      {"a new file is the copy put in place",
       [](FakeOps& o) { o.state = State::Missing; },
       true,
       {kClean, kRead, kCreate, L"write " + kCopy + L" none+new", kReplace}},
      {"a file that could not be read is not written over",
       [](FakeOps& o) { o.state = State::Unreadable; },
       false,
       {kClean, kRead}},
      {"nor one too long to be read", [](FakeOps& o) { o.state = State::TooLong; }, false, {kClean, kRead}},
      {"a folder that takes no new files: the own private file is written",
       [](FakeOps& o) { o.creations = {FileResult::Refused}; },
       true,
       {kClean, kRead, kCreate, kOwn, kOpen, kWriteFile, kEndFile}},
      {"no new files, and the file is not the user's or cannot be made private",
       [](FakeOps& o) {
         o.creations = {FileResult::Refused};
         o.ownAndPrivate = false;
       },
       false,
       {kClean, kRead, kCreate, kOwn}},
      {"no new files and no file",
       [](FakeOps& o) {
         o.creations = {FileResult::Refused};
         o.state = State::Missing;
       },
       false,
       {kClean, kRead, kCreate}},
      {"the copy cannot be made otherwise",
       [](FakeOps& o) { o.creations = {FileResult::Failed}; },
       false,
       {kClean, kRead, kCreate}},
      {"the copy held by another program at its creation",
       [](FakeOps& o) { o.creations = {FileResult::Shared}; },
       false,
       {kClean, kRead, kCreate}},
      {"the copy's write or flush fails",
       [](FakeOps& o) { o.write = FileResult::Failed; },
       false,
       {kClean, kRead, kCreate, kWriteCopy, kRemove}},
      {"the copy is held by another program at its write",
       [](FakeOps& o) { o.write = FileResult::Shared; },
       true,
       {kClean, kRead, kCreate, kWriteCopy, kRemove, kOwn, kOpen, kWriteFile, kEndFile}},
      {"the file is held by another program",
       [](FakeOps& o) { o.replace = FileResult::Shared; },
       true,
       {kClean, kRead, kCreate, kWriteCopy, kReplace, kRemove, kOwn, kOpen, kWriteFile, kEndFile}},
      {"the file is held, and it is not the user's or cannot be made private",
       [](FakeOps& o) {
         o.replace = FileResult::Shared;
         o.ownAndPrivate = false;
       },
       false,
       {kClean, kRead, kCreate, kWriteCopy, kReplace, kRemove, kOwn}},
      {"the file is held, and it does not open for a write in place",
       [](FakeOps& o) {
         o.replace = FileResult::Shared;
         o.inPlace = FileResult::Failed;
       },
       false,
       {kClean, kRead, kCreate, kWriteCopy, kReplace, kRemove, kOwn, kOpen}},
      {"the file is held, and the write in place fails",
       [](FakeOps& o) {
         o.replace = FileResult::Shared;
         o.inPlaceWrite = FileResult::Failed;
       },
       false,
       {kClean, kRead, kCreate, kWriteCopy, kReplace, kRemove, kOwn, kOpen, kWriteFile}},
      {"the file is held, and its end cannot be set",
       [](FakeOps& o) {
         o.replace = FileResult::Shared;
         o.inPlaceEnd = FileResult::Failed;
       },
       false,
       {kClean, kRead, kCreate, kWriteCopy, kReplace, kRemove, kOwn, kOpen, kWriteFile, kEndFile}},
      {"a link: the file it leads to is rewritten, and the link stays",
       [](FakeOps& o) { o.linkedTo = L"D:\\synced\\config.ini"; },
       true,
       {L"clean D:\\synced\\config.ini", L"read D:\\synced\\config.ini", L"create D:\\synced\\config.ini.1",
        L"write D:\\synced\\config.ini.1 old+new", L"replace D:\\synced\\config.ini by D:\\synced\\config.ini.1"}},
      {"the file may not be replaced",
       [](FakeOps& o) { o.replace = FileResult::Refused; },
       false,
       {kClean, kRead, kCreate, kWriteCopy, kReplace, kRemove}},
      {"the replacement fails otherwise",
       [](FakeOps& o) { o.replace = FileResult::Failed; },
       false,
       {kClean, kRead, kCreate, kWriteCopy, kReplace, kRemove}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeOps ops;
    c.arrange(ops);
    EXPECT_EQ(platform::RewritePrivateFile(kFile, 1000, Compose, ops), c.saved);
    EXPECT_EQ(ops.log, c.log);
  }
}

// Nothing that could not be composed is written: the copy goes again; in place, the file is left as it was, and
// so is a file that its own handle could not read whole.
TEST(PrivateRewrite, ContentThatCannotBeComposedIsNotWritten) {
  const auto none = [](const std::optional<std::string>&) { return std::optional<std::string>(); };
  FakeOps ops;
  EXPECT_FALSE(platform::RewritePrivateFile(kFile, 1000, none, ops));
  EXPECT_EQ(ops.log, (std::vector<std::wstring>{kClean, kRead, kCreate, kRemove}));
  FakeOps inPlace;
  inPlace.creations = {FileResult::Refused};
  EXPECT_FALSE(platform::RewritePrivateFile(kFile, 1000, none, inPlace));
  EXPECT_EQ(inPlace.log, (std::vector<std::wstring>{kClean, kRead, kCreate, kOwn, kOpen}));
  FakeOps unread;
  unread.creations = {FileResult::Refused};
  unread.inPlaceState = platform::FileContents::State::Unreadable;
  EXPECT_FALSE(platform::RewritePrivateFile(kFile, 1000, Compose, unread));
  EXPECT_EQ(unread.log, (std::vector<std::wstring>{kClean, kRead, kCreate, kOwn, kOpen}));
}

// Each try takes a fresh name, and the write goes to the copy that was made.
TEST(PrivateRewrite, TriesFreshNamesAndWritesTheCopyThatWasMade) {
  const std::pair<int, bool> cases[] = {{platform::kWorkingCopyTries - 1, true}, {platform::kWorkingCopyTries, false}};
  for (const auto& [taken, saved] : cases) {
    SCOPED_TRACE(taken);
    FakeOps ops;
    ops.creations = Taken(taken, FileResult::Done);
    EXPECT_EQ(platform::RewritePrivateFile(kFile, 1000, Compose, ops), saved);
    EXPECT_EQ(ops.names, saved ? taken + 1 : taken);
    const std::wstring written = L"write " + kFile + L"." + std::to_wstring(taken + 1) + L" old+new";
    EXPECT_EQ(std::count(ops.log.begin(), ops.log.end(), written), saved ? 1 : 0);
  }
}

// The write in place ends the file after the new content. A file that another program has mapped into its memory
// keeps its length (SetEndOfFile fails with ERROR_USER_MAPPED_FILE after the whole write): the content, padded
// with blanks to the old length, stands complete, and that is a save.
TEST(PrivateRewrite, AWriteInPlaceIsASaveOnceItsPaddedContentIsWholeAndEnded) {
  const std::pair<FileResult, bool> cases[] = {
      {FileResult::Done, true}, {FileResult::Mapped, true}, {FileResult::Refused, false}, {FileResult::Failed, false}};
  for (const auto& [end, saved] : cases) {
    SCOPED_TRACE(static_cast<int>(end));
    FakeOps ops;
    ops.creations = {FileResult::Refused};
    ops.inPlaceBytes = "old and longer";
    ops.inPlaceEnd = end;
    EXPECT_EQ(
        platform::RewritePrivateFile(
            kFile, 1000, [](const std::optional<std::string>&) { return std::optional<std::string>("new"); }, ops),
        saved);
    EXPECT_EQ(ops.log, (std::vector<std::wstring>{kClean, kRead, kCreate, kOwn, kOpen,
                                                  L"write " + kFile + L" new           ", L"end " + kFile + L" at 3"}));
  }
}

// What a later save composes from is the file without the padding of an earlier write in place after its last
// line, whether the file stands padded (it was mapped) or a kill cut that write off before its end was set; the
// copy and the write in place are given the same.
TEST(PrivateRewrite, ComposesFromTheFileWithoutThePaddingOfAWriteInPlace) {
  const std::pair<std::string, std::string> cases[] = {
      {"a=1\r\n   ", "a=1\r\n"},
      {"a=1\n ", "a=1\n"},
      {std::string("\0a\0\n   ", 7), std::string("\0a\0\n", 4)},   // UTF-16 BE
      {std::string("a\0\n\0    ", 8), std::string("a\0\n\0", 4)},  // UTF-16 LE
      {"a=1\r\n", "a=1\r\n"},
      {"a=1   ", "a=1   "},            // blanks that end a line of the file's own
      {"a=1\r\n  x ", "a=1\r\n  x "},  // a last line that is not blanks alone
      {"   ", "   "},
      {"", ""},
  };
  for (const auto& [file, composedFrom] : cases) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(file) + (inPlace ? " in place" : ""));
      FakeOps ops;
      ops.bytes = ops.inPlaceBytes = file;
      if (inPlace) ops.creations = {FileResult::Refused};
      std::optional<std::string> given;
      const auto compose = [&](const std::optional<std::string>& current) {
        given = current;
        return std::optional<std::string>("new");
      };
      EXPECT_TRUE(platform::RewritePrivateFile(kFile, 1000, compose, ops));
      EXPECT_EQ(given, composedFrom);
    }
  }
}

// The probe before the user types anything: a copy that can be made (and goes at once), or, where the folder
// takes no new files, a file of its own that opens for writing.
TEST(PrivateRewrite, AProbeTellsWhetherARewriteCouldLand) {
  struct Probe {
    const char* what;
    std::vector<FileResult> creations;
    FileResult inPlace;
    bool lands;
    std::vector<std::wstring> log;
  };
  const Probe cases[] = {
      {"a copy is made", {}, FileResult::Done, true, {kCreate, kRemove}},
      {"a name taken first",
       {FileResult::Exists},
       FileResult::Done,
       true,
       {kCreate, L"create " + kFile + L".2", L"remove " + kFile + L".2"}},
      {"no new files, the file opens", {FileResult::Refused}, FileResult::Done, true, {kCreate, kOpen}},
      {"no new files, the file does not open", {FileResult::Refused}, FileResult::Refused, false, {kCreate, kOpen}},
      {"the copy fails otherwise", {FileResult::Failed}, FileResult::Done, false, {kCreate}},
  };
  for (const Probe& c : cases) {
    SCOPED_TRACE(c.what);
    FakeOps ops;
    ops.creations = c.creations;
    ops.inPlace = c.inPlace;
    EXPECT_EQ(platform::CanRewritePrivateFile(kFile, ops), c.lands);
    EXPECT_EQ(ops.log, c.log);
  }
}

}  // namespace
