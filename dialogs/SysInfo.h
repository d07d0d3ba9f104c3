#pragma once
// The system-information viewer of Windows, found through the registry (Windows only).
#include <windows.h>

#include <string>

// Reads the text or number value `SubKeyRef` of the key `KeyName` below `KeyRoot` into `KeyVal` (a number as
// its decimal digits; a value of any other type leaves `KeyVal` as it was). On failure `KeyVal` is emptied and
// the result is false. Values of more than 1024 bytes fail.
bool GetKeyValue(HKEY KeyRoot, const std::wstring& KeyName, const std::wstring& SubKeyRef, std::wstring& KeyVal);

// Starts the viewer with a normal, activated window, or tells the user that it is not available.
void StartSysInfo();
