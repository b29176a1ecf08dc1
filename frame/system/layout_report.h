// Where the program drew its texts and dialog frames, for the whole-program tests to check a
// screen's layout: with the environment variable TESSARUND_LAYOUT_REPORT naming a file, each owner
// (a window's control, a battle dialog) notes the texts it draws, with their boxes and the box each
// belongs in, and the file is rewritten whenever what is noted changes. Without the variable every
// call returns at once and nothing is kept. The drawing threads note; the main thread forgets
// what a closed window or dialog drew.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* LayoutReportVariable = "TESSARUND_LAYOUT_REPORT";

struct LayoutBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

bool LayoutReportOn();

// `owner` draws again: what it noted before is dropped. Names carry no spaces.
void BeginLayoutOwner(const std::string& owner);
// A text drawn in `box`, which lies in `in` (its control, its row, its dialog).
void NoteLayoutText(const std::string& owner, LayoutBox box, LayoutBox in, const char* text);
// A dialog's frame picture covering `frame`, drawn for a dialog of box `dialog`.
void NoteLayoutFrame(const std::string& owner, LayoutBox frame, LayoutBox dialog);
// A box (a dialog) drawn at `box` that must lie inside `within` (the battlefield's view above
// the panel).
void NoteLayoutBox(const std::string& owner, LayoutBox box, LayoutBox within);
// Writes the report when what the owner noted since BeginLayoutOwner differs from before.
void EndLayoutOwner(const std::string& owner);
// Drops every owner whose name starts with `prefix`, and writes the report.
void ForgetLayoutOwners(const std::string& prefix);
