#pragma once
// The one place of the program's version: the version resource and the About box read it.
#define MIRUNOA_VERSION_BINARY 2, 1, 0, 7
#define MIRUNOA_VERSION_TEXT "2.1.0.7"
