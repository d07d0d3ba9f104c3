#pragma once
// The broken "config.ini" files of the bad-input corpus, which the program must start with, and which the settings
// reader must answer as the profile functions do.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Text.h"

namespace bad_input {

using Bytes = std::string;

inline Bytes Sjis(std::wstring_view text) { return platform::ToAnsi(text); }

// The same pseudo-random bytes at every run.
inline Bytes Noise(size_t size, unsigned seed) {
  Bytes bytes(size, '\0');
  for (char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<char>(seed >> 16);
  }
  return bytes;
}

inline const Bytes kMegabyte(1 << 20, 'A');

// What lies in the program's folder: a file's bytes, a folder in the file's place, or nothing.
struct Entry {
  enum Kind { Absent, File, Folder } kind = Absent;
  Bytes bytes;
};
inline Entry FileOf(Bytes bytes) { return {Entry::File, std::move(bytes)}; }
inline const Entry kFolder{Entry::Folder, {}};

struct FileCase {
  FileCase(std::string name_, Entry config_, Entry old_ = {}, bool readOnly_ = false, bool quick_ = false)
      : name(std::move(name_)), config(std::move(config_)), old(std::move(old_)), readOnly(readOnly_), quick(quick_) {}
  std::string name;
  Entry config, old;  // "config.ini", "kavren.ini"
  bool readOnly = false;
  bool quick = false;
};

inline std::vector<FileCase> ConfigCases() {
  const auto users = [](const Bytes& lines) { return FileOf("[Users]\r\n" + lines + "\r\n"); };
  const auto key = [](const char* section, const char* name, const Bytes& value) {
    return FileOf(Bytes(1, '[').append(section).append("]\r\n").append(name).append("=").append(value).append("\r\n"));
  };
  std::vector<FileCase> cases = {
      {"empty", FileOf("")},
      {"binary", FileOf(Noise(4096, 1)), {}, false, true},
      {"binary-64k", FileOf(Noise(65536, 2))},
      {"nul-inside-values", users(Bytes("Name1=ab\0cd\r\nID1=\0\r\nPassWord1=&H1CE\0&H1CF", 40))},
      {"invalid-shift-jis", users("Name1=\x81\r\nID1=\xFF\xFE\x80\xA0\r\nName2=\x81\x20\x82\r\nPassWord1=\x83")},
      {"utf16-with-bom", FileOf(Bytes("\xFF\xFE[\0U\0s\0e\0r\0s\0]\0\r\0\n\0N\0a\0m\0e\0001\0=\0x\0", 30))},
      {"utf8-bom", FileOf("\xEF\xBB\xBF[Users]\r\nName1=\xE3\x83\x87\xE3\x83\xA2\r\nID1=demo\r\n")},
      {"1mb-value", users("Name1=" + kMegabyte + "\r\nID1=x")},
      {"1mb-no-line-end", FileOf(kMegabyte)},
      {"1mb-section-name", FileOf("[" + kMegabyte + "]\r\nName1=x\r\n")},
      {"1mb-key-name", users(kMegabyte + "=x\r\nID1=y")},
      {"1mb-of-short-lines",
       [] {
         Bytes lines = "[Users]\r\n";
         while (lines.size() < (1 << 20)) lines.append("k").append(std::to_string(lines.size())).append("=v\r\n");
         return FileOf(lines);
       }()},
      {"unterminated-section", FileOf("[Users\r\nName1=x\r\n[TimeOut\r\nTimeOutSec=5")},
      {"no-equals-and-no-key", users("Name1\r\n=value\r\n==\r\nID1")},
      {"duplicate-sections", FileOf("[Users]\r\nName1=a\r\n[Users]\r\nName1=b\r\nName1=c\r\n")},
      {"cr-only-line-ends", FileOf("[Users]\rName1=a\rID1=b\r[LastConnect]\rHost=2\r")},
      {"lf-only-line-ends", FileOf("[Users]\nName1=a\nID1=b\n[LastConnect]\nHost=2\n")},
      {"folder-in-place", kFolder, {}, false, true},
      {"read-only", key("LastConnect", "Host", "2"), {}, true},
  };
  // Values at and past each read's buffer: 255 bytes for a text (254 arrive), 6 for the flag.
  for (const size_t size : {253u, 254u, 255u, 256u, 1000u}) {
    cases.push_back({"name-" + std::to_string(size) + "-bytes", users("Name1=" + Bytes(size, 'n'))});
    cases.push_back({"id-" + std::to_string(size) + "-bytes", users("ID1=" + Bytes(size, 'i'))});
    cases.push_back({"password-" + std::to_string(size) + "-bytes", users("PassWord1=" + Bytes(size, '7'))});
  }
  cases.push_back({"double-byte-across-the-cut", users("Name1=" + Bytes(253, 'a') + Sjis(L"あいう"))});
  cases.push_back({"password-not-scrambled", users("PassWord1=&Hzz&H\r\nPassWord2=&H\r\nPassWord3=&HFFFFFFFFFF")});
  for (const char* flag : {"TRUE", "TRUEx", "TRUEish", "true\x81", "\x82\xA0\x82\xA0\x82\xA0"}) {
    cases.push_back({std::string("flag-") + std::to_string(cases.size()), key("TimeOut", "TimeOutFlag", flag)});
  }
  for (const char* number :
       {"99999999999", "-2147483648", "2147483648", "-1", "0x7FFFFFFF", "1e9", "99999999999999999999999"}) {
    for (const auto& [section, name] : {std::pair{"TimeOut", "TimeOutSec"},
                                        {"LastConnect", "Host"},
                                        {"LastConnect", "User"},
                                        {"WindowPosition", "X"},
                                        {"WindowPosition", "Y"}}) {
      cases.push_back({std::string(name) + "=" + number, key(section, name, number)});
    }
  }
  cases.push_back({"window-far-off-screen", FileOf("[WindowPosition]\r\nX=2147483647\r\nY=-2147483648\r\n")});
  return cases;
}

}  // namespace bad_input
