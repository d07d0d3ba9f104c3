#include "platform/shell/StartupShortcut.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/files/Files.h"
#include "platform/Handle_win32.h"
#include "platform/SystemFunction_win32.h"
#include "platform/ThisProgram.h"

namespace platform {

namespace {

// Stated here rather than taken from the uuid library, which links in every identifier of the shell (58 KB).
constexpr GUID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kStartupFolder = {0xb97d20bb, 0xf46a, 0x4c97, {0xba, 0x10, 0x5e, 0x36, 0x08, 0x43, 0x08, 0x54}};

// COM comes from ole32, loaded when a shortcut is first looked at: an import would load it, and what it needs,
// at every start of the program.
struct Ole {
  decltype(&CoInitializeEx) initialize = nullptr;
  decltype(&CoUninitialize) uninitialize = nullptr;
  decltype(&CoCreateInstance) createInstance = nullptr;
  decltype(&CoTaskMemFree) taskMemFree = nullptr;

  // Null when ole32 or one of its functions is missing.
  static const Ole* Get() {
    static const Ole ole = [] {
      Ole loaded;
      const HMODULE module = LoadSystemLibrary(L"ole32.dll");
      LoadFunction(module, "CoInitializeEx", loaded.initialize);
      LoadFunction(module, "CoUninitialize", loaded.uninitialize);
      LoadFunction(module, "CoCreateInstance", loaded.createInstance);
      LoadFunction(module, "CoTaskMemFree", loaded.taskMemFree);
      return loaded;
    }();
    return ole.initialize && ole.uninitialize && ole.createInstance && ole.taskMemFree ? &ole : nullptr;
  }
};

// COM on this thread while the owner lives; an apartment the thread already has is used as it is.
class ComScope {
 public:
  explicit ComScope(const Ole& ole)
      : ole_(ole), result_(ole.initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) ole_.uninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool Ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  const Ole& ole_;
  HRESULT result_;
};

struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComObject = std::unique_ptr<Interface, ComRelease>;

// A new shell link and its file side, for one call inside a ComScope.
struct ShellLink {
  ComObject<IShellLinkW> link;
  ComObject<IPersistFile> file;

  static std::optional<ShellLink> Create(const Ole& ole) {
    IShellLinkW* link = nullptr;
    if (FAILED(ole.createInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW),
                                  reinterpret_cast<void**>(&link)))) {
      return std::nullopt;
    }
    ShellLink made{ComObject<IShellLinkW>(link), nullptr};
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file)))) return std::nullopt;
    made.file.reset(file);
    return made;
  }
};

// The Startup folder's path; `create` makes it when it is missing. Empty when there is none.
std::wstring StartupFolder(const Ole& ole, bool create) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(kStartupFolder, create ? static_cast<DWORD>(KF_FLAG_CREATE) : 0u, nullptr,
                                              &path);
  std::wstring folder = SUCCEEDED(result) && path ? path : L"";
  ole.taskMemFree(path);
  return folder;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

ULONGLONG Ticks(const FILETIME& time) { return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

// A working copy that a make cut off stays in the Startup folder, which opens what it holds at every sign-in. One
// written over a minute ago is such a leftover (a make writes and moves its own within milliseconds); a younger
// one may be another copy's make under way. The fixed name of the versions before goes the same way.
void RemoveLeftWorkingCopies(const std::wstring& path) {
  constexpr ULONGLONG kLeftAfter = 60ull * 10'000'000;  // in the 100 ns of a file time
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
  WIN32_FIND_DATAW found;
  const UniqueFind search(FindFirstFileW((path + L".*tmp").c_str(), &found));
  for (bool more = static_cast<bool>(search); more; more = FindNextFileW(search.get(), &found)) {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        Ticks(found.ftLastWriteTime) + kLeftAfter < Ticks(now)) {
      DeleteFileW((folder + found.cFileName).c_str());
    }
  }
}

// Another copy of the program putting its own shortcut in place, or reading the one there, holds the name for a
// moment, and a move onto it is refused meanwhile; it is tried again a few times, 40 ms at most in all.
bool MoveIntoPlace(const std::wstring& from, const std::wstring& to) {
  constexpr int kTries = 5;
  constexpr DWORD kPauseMs = 10;
  for (int tries = 1;; ++tries) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (tries == kTries || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) return false;
    Sleep(kPauseMs);
  }
}

}  // namespace

StartupShortcut FindStartupShortcut(std::wstring_view name) {
  const Ole* ole = Ole::Get();
  if (!ole) return StartupShortcut::None;
  const ComScope com(*ole);
  const std::wstring folder = StartupFolder(*ole, false);
  if (folder.empty()) return StartupShortcut::None;
  const std::wstring path = folder + L"\\" + std::wstring(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return StartupShortcut::None;
  std::optional<ShellLink> shortcut = com.Ready() ? ShellLink::Create(*ole) : std::nullopt;
  if (!shortcut || (attributes & FILE_ATTRIBUTE_DIRECTORY) || FAILED(shortcut->file->Load(path.c_str(), STGM_READ))) {
    return StartupShortcut::Other;
  }
  wchar_t target[MAX_PATH] = {};
  if (shortcut->link->GetPath(target, MAX_PATH, nullptr, 0) != S_OK) return StartupShortcut::Other;
  return SamePath(target, ProgramPath()) ? StartupShortcut::ThisProgram : StartupShortcut::Other;
}

bool MakeStartupShortcut(std::wstring_view name, std::wstring_view arguments) {
  const Ole* ole = Ole::Get();
  if (!ole) return false;
  const ComScope com(*ole);
  const std::wstring exe = ProgramPath(), folder = StartupFolder(*ole, true);
  std::optional<ShellLink> shortcut = com.Ready() ? ShellLink::Create(*ole) : std::nullopt;
  if (!shortcut || exe.empty() || folder.empty()) return false;
  IShellLinkW& link = *shortcut->link;
  if (FAILED(link.SetPath(exe.c_str())) || FAILED(link.SetArguments(std::wstring(arguments).c_str())) ||
      FAILED(link.SetWorkingDirectory(AppDirectory().c_str())) || FAILED(link.SetIconLocation(exe.c_str(), 0))) {
    return false;
  }
  // Written beside it and then put in its place, so that a failed write leaves the old shortcut as it was; under a
  // fresh name, so that another copy of the program making the entry at the same moment writes its own.
  const std::wstring path = folder + L"\\" + std::wstring(name), written = SystemFileOps().NewWorkingCopyName(path);
  RemoveLeftWorkingCopies(path);
  if (FAILED(shortcut->file->Save(written.c_str(), TRUE))) {
    DeleteFileW(written.c_str());
    return false;
  }
  if (!MoveIntoPlace(written, path)) {
    DeleteFileW(written.c_str());
    return false;
  }
  return true;
}

bool RemoveStartupShortcut(std::wstring_view name) {
  const Ole* ole = Ole::Get();
  if (!ole) return false;
  const ComScope com(*ole);
  const std::wstring folder = StartupFolder(*ole, false);
  if (folder.empty()) return true;  // no folder, no shortcut
  const std::wstring path = folder + L"\\" + std::wstring(name);
  if (DeleteFileW(path.c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace platform
