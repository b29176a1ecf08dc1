#pragma once
// The online screens' wording: the online text file "orv.cfg" of the language folder, a keyed
// text file of numbered texts "[ORV_nnn]" and named ones ("[ORVSTAT_HEAD_0]" ...). The file is
// read on the first lookup and kept; a missing file gives empty texts.

#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/texts/text_format.h"

// The longest text a lookup gives.
inline constexpr int MaxOnlineTextLength = 158;

// The text "[ORV_%03d]". The result lies in one shared buffer that the next lookup overwrites.
const char* GetOnlineText(int number);
// The text of a whole bracketed key, in the same shared buffer.
const char* GetOnlineKeyedText(std::string_view key);
// A numbered text used as a format: its conversions are checked against the arguments, never
// handed to printf.
std::string FormatOnlineText(int number, std::initializer_list<TextArg> args);
// A text formatted with a name that was empty ("%s, level %d" or "Level %d, %s" for a hero without
// a rank): the separator left beside the missing name goes, and the text starts with a capital.
std::string WithoutEmptyName(std::string_view formatted);
// Forgets the file read, so that the next lookup reads it again (a language change, tests).
void ResetOnlineTexts();
