#pragma once
// Numbers of the program's resources.
#define IDI_MIRUNOA 1
#define IDS_FATAL_TITLE 114  // "「ミルノア」", title of the engine's fatal message and of other critical messages
// The About box's texts, ours to change: the icon credit, the author's name, mail address and home page.
#define IDS_ABOUT_CREDIT 200
#define IDS_ABOUT_AUTHOR 201
#define IDS_ABOUT_MAIL 202
#define IDS_ABOUT_HOMEPAGE 203
