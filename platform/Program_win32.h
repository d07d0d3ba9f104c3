#pragma once
// The one routine that starts another program: the client, and the system-information viewer.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/Handle_win32.h"

namespace platform {

struct StartedProcess {
  UniqueKernelHandle process;  // carries PROCESS_QUERY_INFORMATION, which WaitForInputIdle needs
  DWORD id = 0;
};

// Starts `commandLine` with its window shown normally and activated, in `folder` (empty: this program's).
// `file` names the executable apart from the command line, so that a path with blanks never runs a program named
// by its first words (empty: the command line's first word names it). Nothing when it cannot be started, and
// before asking the system at all when the names are longer than it takes: an application name of MAX_PATH
// characters or more, or a command line of 32,767 or more.
std::optional<StartedProcess> StartProgramProcess(const std::wstring& file, std::wstring commandLine,
                                                  const std::wstring& folder = {});

}  // namespace platform
