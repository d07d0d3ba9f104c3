// Broken settings files and broken uninstall entries, through the real program: it starts, or stops with its own
// message, every time; it never crashes and never hangs; and a normal close afterwards leaves a "config.ini"
// that reads back as valid settings and that the next start and close reproduce byte for byte.
// The everyday suite tries the cases marked quick; MIRUNOA_BAD_INPUT=full (scripts/robustness) tries all.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "app/MainWindowRules.h"
#include "login/ClientInterface.h"
#include "settings/AppSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "tests/settings_records.h"
#include "tests/wine/bad_config_files.h"
#include "tests/wine/program_process.h"

namespace {

using namespace program_test;
using namespace bad_input;

constexpr wchar_t kMigrationMessage[] =
    L"旧バージョンの設定ファイルが見つかりました\"config.ini\"へ設定を移行します...";
constexpr wchar_t kPathFailed[] =
    L"東風荘のパスの取得に失敗しました\r\n東風荘を起動してから「接続」を押すか、東風荘をインストールし直してください。";
constexpr wchar_t kStartFailed[] = L"東風荘の起動に失敗しました";

// MIRUNOA_BAD_INPUT: unset, the quick cases; "full", every case; else the one case of that name.
bool Selected(const std::string& name, bool quick) {
  const char* mode = std::getenv("MIRUNOA_BAD_INPUT");
  if (!mode || !*mode) return quick;
  return std::string_view(mode) == "full" || name == mode;
}

std::vector<FileCase> OldFileCases() {
  const Bytes account = Sjis(L"ﾕｰｻﾞｰ1UserName=");  // the value starts at position 17
  std::vector<FileCase> cases = {
      {"old-binary", {}, FileOf(Noise(4096, 3)), false, true},
      {"old-invalid-shift-jis", {}, FileOf(account + "\x81\r\n" + account + "\xFF\xFE\r\nHost=\x82\r\n")},
      {"old-1mb-line", {}, FileOf(account + kMegabyte + "\r\nHost=1\r\n")},
      {"old-1mb-no-line-end", {}, FileOf(kMegabyte)},
      {"old-nul-bytes", {}, FileOf(Bytes("Host=1\0\r\nUser=\0002\r\n", 19))},
      {"old-huge-numbers", {}, FileOf("Host=99999999999\r\nTimeOut=-2147483649\r\nTOFlag=2147483648\r\nUser=-1\r\n")},
      {"old-out-of-range",
       {},
       FileOf("Host=" + std::to_string(client::kServers.size()) + "\r\nUser=" + std::to_string(kAccountCount) +
              "\r\nTimeOut=2147483647\r\n")},
      {"old-first-line-empty", {}, FileOf("\r\nHost=2\r\n")},
      {"old-cr-only", {}, FileOf("Host=2\rUser=1\r")},
      {"old-short-account-lines", {}, FileOf(account.substr(0, 14) + "\r\n" + account + "\r\n")},
      {"old-254-byte-values", {}, FileOf(account + Bytes(254, 'x') + "\r\n" + account + Bytes(255, 'y') + "\r\n")},
      {"old-folder-in-place", {}, kFolder},
      {"old-read-only", {}, FileOf("Host=2\r\n"), true},
      {"both-folders", kFolder, kFolder},
  };
  return cases;
}

// A message box of the program that is on screen now: its text; the box is closed by its OK button.
std::optional<std::wstring> TakeMessage(const ProgramProcess& program) {
  const HWND box = program.ShownMessageBox();
  if (!box) return std::nullopt;
  const std::wstring text = ProgramProcess::WindowText(GetDlgItem(box, kMessageTextId));
  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  standin_test::WaitUntilGone(box);
  return text;
}

// Tallies of a run; a case's problem is "" when it held.
struct Figures {
  int cases = 0, crashes = 0, hangs = 0, invalid = 0, messages = 0;
  void Count(const std::string& problem) {
    ++cases;
    // Under Wine a crashed process may report exit code 0: one that just went away has crashed too.
    crashes += problem.starts_with("crash") || problem.starts_with("ended");
    hangs += problem.starts_with("hang");
    invalid += problem.starts_with("invalid");
  }
  void Print(const char* what) const {
    std::printf("bad input (%s): %d cases, %d crashes, %d hangs, %d invalid config.ini, %d own messages\n", what, cases,
                crashes, hangs, invalid, messages);
    std::fflush(stdout);
  }
};

// An ended process: its code tells a crash (an exception code) from an ordinary end.
std::string Ended(DWORD code, const char* when) {
  if (code == STILL_ACTIVE) return std::string("hang ") + when;
  if (code != 0) return "crash " + std::string(when) + " (exit code " + std::to_string(code) + ")";
  return "";
}

// Starts the program, answers every message it shows before its window, and returns the window; or a problem.
std::string StartPastMessages(const ProgramFolder& folder, std::unique_ptr<ProgramProcess>& program, HWND& main,
                              std::vector<std::wstring>& messages) {
  program = ProgramProcess::Start(folder);
  if (!program) return "no start";
  main = nullptr;
  const bool settled = WaitUntil(
      [&] {
        if (const auto text = TakeMessage(*program)) messages.push_back(*text);
        main = program->MainWindow(0);
        return main || program->WaitForExit(0) != STILL_ACTIVE;
      },
      2 * kWaitMs);
  if (main) return "";
  if (!settled) return "hang at start";
  const std::string ended = Ended(program->WaitForExit(0), "at start");
  return ended.empty() ? "ended at start without a message" : ended;
}

// Closes the window by "ｷｬﾝｾﾙ", answering every message the close shows.
std::string CloseByCancel(const ProgramProcess& program, HWND main, std::vector<std::wstring>& messages) {
  Click(Control(main, L"Button", L"ｷｬﾝｾﾙ"));
  WaitUntil(
      [&] {
        if (const auto text = TakeMessage(program)) messages.push_back(*text);
        return program.WaitForExit(0) != STILL_ACTIVE;
      },
      2 * kWaitMs);
  return Ended(program.WaitForExit(0), "at close");
}
// The settings the profile functions read back from "config.ini" are the program's: every key of the table there
// (a password only when there is one), every number a decimal within its range, every flag True or False.
std::string ConfigProblem(const ProgramFolder& folder) {
  if (!std::filesystem::is_regular_file(folder.FilePath(L"config.ini"))) return "invalid: no config.ini";
  const std::wregex number(L"-?[0-9]+");
  // The choices of the lists are indexes into them; every other number may be any 32-bit value.
  const auto range = [](const SettingsKey& key) {
    if (key.number == &AppSettingsRecord::LastHost)
      return std::pair(0LL, static_cast<long long>(client::kServers.size()) - 1);
    if (key.number == &AppSettingsRecord::LastUser) return std::pair(0LL, static_cast<long long>(kAccountCount) - 1);
    return std::pair(static_cast<long long>(INT32_MIN), static_cast<long long>(INT32_MAX));
  };
  std::string problem;
  ForEachSavedKey([&](const SettingsKey& key, int account) {
    if (!problem.empty()) return;
    const std::string name = KeyName(key, account);
    const std::wstring value = folder.Setting(std::string(key.section).c_str(), name.c_str());
    switch (key.type) {
      case SettingsValue::Number:
        if (!std::regex_match(value, number) || value.size() > 11) {
          problem = "invalid: " + name + "=" + Ansi(value);
        } else if (const long long n = std::stoll(value); n < range(key).first || n > range(key).second) {
          problem = "invalid: " + name + " out of range";
        }
        break;
      case SettingsValue::Flag:
        if (value != L"True" && value != L"False") problem = "invalid: " + name + "=" + Ansi(value);
        break;
      case SettingsValue::Text:
        if (value == L"<missing>") problem = "invalid: no " + name;
        break;
      case SettingsValue::Password:
        break;
    }
  });
  return problem;
}

// The file without its window position: a window saved at 0,0 or off the screen starts elsewhere next time.
Bytes WithoutPosition(const Bytes& text) {
  const auto position = [](const Bytes& line) {
    return std::any_of(std::begin(kSettingsKeys), std::end(kSettingsKeys), [&line](const SettingsKey& key) {
      return (key.number == &AppSettingsRecord::WindowX || key.number == &AppSettingsRecord::WindowY) &&
             line.starts_with(std::string(key.key) + "=");
    });
  };
  Bytes out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    const Bytes line = text.substr(at, end - at);
    if (!position(line)) out += line;
    at = end;
  }
  return out;
}

// "" when both hold the same settings; else the first line that differs.
std::string Changed(Bytes before, Bytes after) {
  before = WithoutPosition(before);
  after = WithoutPosition(after);
  if (before == after) return "";
  size_t start = 0;
  while (start < before.size() && start < after.size() && before[start] == after[start]) ++start;
  start = before.rfind('\n', start) == Bytes::npos ? 0 : before.rfind('\n', start) + 1;
  const auto line = [start](const Bytes& text) { return text.substr(start, text.find('\r', start) - start); };
  return "invalid: the next start and close changed config.ini: " + line(before) + " -> " + line(after);
}

void Place(const ProgramFolder& folder, const wchar_t* name, const Entry& entry, bool readOnly) {
  const std::filesystem::path path(folder.FilePath(name));
  if (entry.kind == Entry::Folder) std::filesystem::create_directory(path);
  if (entry.kind != Entry::File) return;
  std::ofstream(path, std::ios::binary) << entry.bytes;
  if (readOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

// One case: start, close, check; then start and close again, which must leave the same settings.
std::string RunFileCase(const FileCase& c, Figures& figures) {
  ProgramFolder folder;
  if (!folder.Ok()) return "no folder";
  Place(folder, L"config.ini", c.config, c.readOnly);
  Place(folder, L"kavren.ini", c.old, c.readOnly);
  std::unique_ptr<ProgramProcess> program;
  HWND main = nullptr;
  std::vector<std::wstring> messages;
  std::string problem = StartPastMessages(folder, program, main, messages);
  if (problem.empty()) problem = CloseByCancel(*program, main, messages);
  for (const std::wstring& message : messages) {
    ++figures.messages;
    // A password too long for a save to keep whole is named and kept out; a folder in the file's place takes no save.
    const bool known = message == kMigrationMessage || message == PasswordsKeptOutMessage({1}) ||
                       (c.config.kind == Entry::Folder && message == SettingsNotSavedMessage(folder.Path()));
    if (!known && problem.empty()) problem = "unexpected message " + Ansi(message);
  }
  if (!problem.empty()) return problem;
  if (folder.HasWorkingCopy()) return "invalid: a working copy left behind";
  if (c.config.kind == Entry::Folder) {
    return std::filesystem::is_directory(folder.FilePath(L"config.ini")) ? "" : "invalid: the folder went";
  }
  if (std::string invalid = ConfigProblem(folder); !invalid.empty()) return invalid;
  const Bytes saved = folder.Bytes(L"config.ini");
  messages.clear();
  problem = StartPastMessages(folder, program, main, messages);
  if (problem.empty()) problem = CloseByCancel(*program, main, messages);
  if (!problem.empty()) return problem + " (second start)";
  return Changed(saved, folder.Bytes(L"config.ini"));
}

void RunFileCases(const std::vector<FileCase>& cases, const char* what) {
  Figures figures;
  for (const FileCase& c : cases) {
    if (!Selected(c.name, c.quick)) continue;
    const std::string problem = RunFileCase(c, figures);
    figures.Count(problem);
    EXPECT_EQ(problem, "") << c.name;
  }
  figures.Print(what);
}

TEST(ProgramBadInput, BrokenConfigFiles) { RunFileCases(ConfigCases(), "config.ini"); }
TEST(ProgramBadInput, BrokenOlderSettingsFiles) { RunFileCases(OldFileCases(), "kavren.ini"); }

struct EntryCase {
  std::string name;
  DWORD type;
  std::optional<std::vector<BYTE>> data;
  const wchar_t* message;
  bool quick = false;
};

std::vector<BYTE> Raw(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<BYTE> Text(const std::wstring& text) { return UninstallEntry::Utf16Bytes(text); }

std::vector<EntryCase> EntryCases(const std::wstring& notAProgram) {
  return {
      {"absent", REG_SZ, std::nullopt, kPathFailed},
      {"dword", REG_DWORD, Raw(Bytes("\x05\0\0\0", 4)), kPathFailed},
      {"binary", REG_BINARY, Raw(Noise(64, 4)), kPathFailed},
      {"binary-spelling-setup", REG_BINARY, Text(L"C:\\x\\Setup.exe"), kStartFailed},
      {"multi-string", REG_MULTI_SZ, Text(L"C:\\x\\Setup.exe\0"), kPathFailed},
      {"expand-string", REG_EXPAND_SZ, Text(L"%ProgramFiles%\\x\\Setup.exe"), kPathFailed},
      {"empty", REG_SZ, Text(L""), kPathFailed},
      {"no-setup-exe", REG_SZ, Text(L"C:\\Program Files\\東風荘\\uninstall.exe"), kPathFailed},
      {"setup-exe-alone", REG_SZ, Text(L"Setup.exe"), kPathFailed, true},
      {"missing-folder", REG_SZ, Text(L"C:\\no such folder\\Setup.exe"), kStartFailed},
      {"over-1kb-no-setup", REG_SZ, Text(std::wstring(1500, L'x')), kPathFailed},
      {"over-1kb-then-setup", REG_SZ, Text(L"C:\\" + std::wstring(2000, L'd') + L"\\Setup.exe"), kStartFailed, true},
      {"64kb", REG_SZ, Text(std::wstring(32767, L'y') + L"Setup.exe"), kStartFailed},
      {"no-terminator-odd-length", REG_SZ, Raw("C\0:\0\\\0S\0e\0t\0u\0p\0.\0e\0x\0e"), kPathFailed},
      {"not-a-program", REG_SZ, Text(notAProgram + L"\\Setup.exe"), kStartFailed},
  };
}

// With no client running, 接続 finds the entry broken: the program says so in its own words, the run ends, and
// the window is idle again.
TEST(ProgramBadInput, BrokenUninstallEntries) {
  const standin_test::StandinFolder notAProgram("");
  std::ofstream(std::filesystem::path(notAProgram.ExePath()), std::ios::binary | std::ios::trunc) << "MZ no program";
  Figures figures;
  for (const EntryCase& c : EntryCases(notAProgram.Path())) {
    if (!Selected(c.name, c.quick)) continue;
    const UninstallEntry entry(c.type, c.data);
    ProgramFolder folder;
    folder.Write(L"config.ini", L"[Users]\nName1=x\nID1=demo01\nPassWord1=demo\n");
    std::unique_ptr<ProgramProcess> program;
    HWND main = nullptr;
    std::vector<std::wstring> messages;
    std::string problem = StartPastMessages(folder, program, main, messages);
    if (problem.empty()) {
      Click(Control(main, L"Button", L"接続"));
      std::optional<std::wstring> message;
      WaitUntil([&] { return (message = TakeMessage(*program)) || program->WaitForExit(0) != STILL_ACTIVE; },
                2 * kWaitMs);
      if (message) ++figures.messages;
      if (!message) {
        const std::string ended = Ended(program->WaitForExit(0), "waiting for the message");
        problem = ended.empty() ? "ended without a message" : ended;
      }
      if (problem.empty() && *message != c.message) problem = "message " + Ansi(*message);
      if (problem.empty() && !WaitUntil([&] { return Control(main, L"Button", L"接続") != nullptr; }, kWaitMs)) {
        problem = "hang: the run did not end";
      }
      if (problem.empty()) problem = CloseByCancel(*program, main, messages);
      if (problem.empty() && !messages.empty()) problem = "unexpected message " + Ansi(messages.front());
      if (problem.empty()) problem = ConfigProblem(folder);
    }
    figures.Count(problem);
    EXPECT_EQ(problem, "") << c.name;
  }
  figures.Print("uninstall entry");
}

}  // namespace
