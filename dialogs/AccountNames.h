#pragma once
// What the user dialog says of a name that the settings file cannot keep as typed.
#include <string>
#include <vector>

// The message for account `number` whose name holds `characters` (platform::CharactersAnsiLacks), which the
// settings file, kept in the ANSI code page, turns into "?"; title "ミルノア".
std::wstring UnstorableNameMessage(int number, const std::vector<std::wstring>& characters);
