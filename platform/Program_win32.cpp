#include "platform/Program_win32.h"

namespace platform {

std::optional<StartedProcess> StartProgramProcess(const std::wstring& file, std::wstring commandLine,
                                                  const std::wstring& folder) {
  // Without long-path support no program starts from a longer name, and CreateProcess under Wine overruns its
  // own buffers on one (a broken uninstall entry gives one).
  constexpr size_t kLongestCommandLine = 32767;
  if (file.size() >= MAX_PATH || commandLine.size() >= kLongestCommandLine || folder.size() >= MAX_PATH) {
    return std::nullopt;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(file.empty() ? nullptr : file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
    return std::nullopt;
  }
  const UniqueKernelHandle thread(started.hThread);
  return StartedProcess{UniqueKernelHandle(started.hProcess), started.dwProcessId};
}

}  // namespace platform
