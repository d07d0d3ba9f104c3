#pragma once
// The running program itself: its text and version resources, its executable and folder, and whether another copy
// of it runs.
#include <optional>
#include <string>

namespace platform {

// Text resource `id` of the program (114 is "「ミルノア」"); empty when it is missing.
std::wstring TextResource(unsigned id);
// The file version of the program's own version resource; nothing when it has none.
struct FileVersion {
  int major = 0, minor = 0, build = 0, revision = 0;
};
std::optional<FileVersion> ProgramVersion();
// The program's executable, its full path; empty when the system cannot tell.
std::wstring ProgramPath();
// The folder that holds the program's executable, without a trailing backslash.
std::wstring AppDirectory();
// True when another copy of the program is already running for this user in this session. The first call
// takes the mark that later copies see; it is held until the process ends.
bool PreviousInstance();

}  // namespace platform
