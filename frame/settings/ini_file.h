// IniFile: a settings file held in memory as sections of key and value lines.
//
// Format: "[name]" starts a section (lines before the first header belong to an unnamed section
// 0); any other line is key=value, split at the first "=" (blanks around it are part of key and
// value), or a key with an empty value. Lines are trimmed of blanks and tabs; empty lines and
// lines beginning with "//" are dropped and not written back. In values a ";" starts a comment.
// Section names, keys and changed values compare without regard to case while ignore-case is on.
//
// The file is read even when it is read-only; it is written back through an atomic replacement
// (a crash during a save leaves the old file), optionally after a copy of the old file is kept
// as a numbered backup "<path>.001", "<path>.002", ... A file this process may not write is left
// as it is: the save fails and the changes stay in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/texts/string_holder.h"

class IniFile {
public:
    explicit IniFile(int growthStep = 4);
    // Saves first when save-on-destroy is set (with a backup when backup-on-destroy is set).
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Parse with the path "<working folder>\<fileName>".
    bool Load(std::string_view fileName, bool saveOnDestroy, bool create, bool ignoreCase,
              bool backupOnDestroy);
    // Loads a file. A file already loaded is first saved (without a backup) and the object
    // emptied. With `create` the file is created empty, or emptied; otherwise it must exist.
    // False when the file cannot be read (or, with `create`, written); the object is then empty.
    bool Parse(std::string_view path, bool saveOnDestroy, bool create, bool ignoreCase,
               bool backupOnDestroy);

    // The key's value cut before its first ";", or `defaultValue` when section or key is absent.
    StringHolder GetString(StringHolder section, StringHolder key, StringHolder defaultValue) const;
    // The decimal number at the start of GetString(section, key, defaultText); 0 for text that
    // does not start with one.
    int32_t GetInt(StringHolder section, StringHolder key, StringHolder defaultText) const;
    // Sets a value, adding the section and the key when absent.
    void SetString(StringHolder section, StringHolder key, StringHolder value);
    void SetValue(StringHolder section, StringHolder key, StringHolder value) {
        SetString(std::move(section), std::move(key), std::move(value));
    }
    // Writes the file when anything was changed since it was loaded; returns the backup file's
    // name, or an empty text when no backup was made or nothing was written.
    StringHolder Save(bool makeBackup);

    // The first section of that name, or -1.
    int FindSection(const StringHolder& name) const;
    // The last key of that name in the section (a key given twice yields its last value), or -1.
    int FindKey(int section, const StringHolder& key) const;
    // Frees all sections and forgets the file.
    void Clear();

    bool IsChanged() const { return changed_; }
    const StringHolder& Path() const { return path_; }
    int LastSectionIndex() const { return lastSection_; }

private:
    void AddSection();
    StringHolder MakeBackupName() const;

    std::vector<std::unique_ptr<StringArray>> keys_;    // per section index
    std::vector<std::unique_ptr<StringArray>> values_;  // parallel to keys_
    StringArray sectionNames_;
    int lastSection_ = 0;
    int growthStep_;
    bool ignoreCase_ = true;
    bool saveOnDestroy_ = false;
    bool backupOnDestroy_ = false;
    bool changed_ = false;
    StringHolder backupName_;
    StringHolder path_;
};
