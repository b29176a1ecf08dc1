// A string table in the current folder's "English/GAME.TXT" whose text n reads "Tn", with some
// texts replaced by the lines a test needs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

inline void WriteNumberedStringTable(const std::string& extraLines) {
    std::filesystem::create_directories("English");
    std::ofstream table("English/GAME.TXT");
    table << "1000\n";
    for (int id = 1; id < 1000; ++id) {
        char line[32];
        std::snprintf(line, sizeof line, "[%04d] T%d\n", id, id);
        table << line;
    }
    table << extraLines;
}
