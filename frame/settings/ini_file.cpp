/*
 * Keeps a settings file in memory as numbered sections, each with a list of keys and a parallel
 * list of values, and writes it back as text. Parse fills the lists, the getters look up a section
 * and then a key in it, and SetString edits or appends and marks the object as changed. Save does
 * nothing without that mark and a path, and rebuilds the whole file from the lists. Section 0
 * holds the lines before the first header. The index lists and lastSection_ must stay in step,
 * since all lookups rely on them.
 */
#include "frame/settings/ini_file.h"

#include <climits>

#include "frame/texts/text_lines.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace {

// The result is a view into the caller's text and is valid only as long as that text is unchanged.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// The step only sizes the first reservation of the section lists; values below 1 are raised to 1.
IniFile::IniFile(int growthStep) : growthStep_(growthStep < 1 ? 1 : growthStep) {}

IniFile::~IniFile() {
    if (saveOnDestroy_) Save(backupOnDestroy_);
}

bool IniFile::Load(std::string_view fileName, bool saveOnDestroy, bool create, bool ignoreCase,
                   bool backupOnDestroy) {
    std::string path = tess::files::GetWorkingFolder();
    path += '\\';
    path += fileName;
    return Parse(path, saveOnDestroy, create, ignoreCase, backupOnDestroy);
}

// Both lists grow together, so that one section index is valid in keys_ and values_ alike.
void IniFile::AddSection() {
    keys_.push_back(std::make_unique<StringArray>());
    values_.push_back(std::make_unique<StringArray>());
}

bool IniFile::Parse(std::string_view path, bool saveOnDestroy, bool create, bool ignoreCase,
                    bool backupOnDestroy) {
    // A non-empty path means that a file is loaded. Clear also drops the change mark and the
    // backup name, which would otherwise be applied to the new file.
    if (!path_.IsEmpty()) {
        Save(false);
        Clear();
    }
    saveOnDestroy_ = saveOnDestroy;
    ignoreCase_ = ignoreCase;
    backupOnDestroy_ = backupOnDestroy;

    TextLines file;
    if (create) {
        if (!tess::files::WriteFileAtomically(path, "", 0)) return false;
    } else if (!file.Load(path)) {
        return false;
    }

    // The path is set only after the file was opened or created; after a failure it stays empty,
    // and Save then writes nothing.
    path_ = StringHolder(path);
    keys_.clear();
    values_.clear();
    keys_.reserve(static_cast<size_t>(growthStep_));
    values_.reserve(static_cast<size_t>(growthStep_));
    // Section 0 exists before any header is read, so keys at the top of the file have a place.
    // lastSection_ is an index, not a count.
    AddSection();
    lastSection_ = 0;
    StringHolder pendingName;

    // Whole lines: a long value (a web address, say) must come back intact when the file is saved.
    std::string raw;
    while (file.ReadLine(raw)) {
        std::string_view line = Trim(raw);
        if (line.empty() || line.substr(0, 2) == "//") continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            ++lastSection_;
            AddSection();
            pendingName = StringHolder(line.substr(1, line.size() - 2));
            continue;
        }
        // Without "=" the key is the whole line. With several, "a=b=c" gives the key "a" and the
        // value "b=c".
        size_t equals = line.find('=');
        StringHolder key(line.substr(0, equals));
        StringHolder value(equals == std::string_view::npos ? std::string_view()
                                                            : line.substr(equals + 1));
        keys_[static_cast<size_t>(lastSection_)]->Add(key);
        values_[static_cast<size_t>(lastSection_)]->Add(value);
        // A section gets its name with its first key, so a header without keys keeps none.
        sectionNames_.SetAt(lastSection_, pendingName);
    }
    return true;
}

int IniFile::FindSection(const StringHolder& name) const {
    for (int s = 0; s <= lastSection_; ++s) {
        if (sectionNames_.At(s).Compare(name, ignoreCase_) == 0) return s;
    }
    return -1;
}

int IniFile::FindKey(int section, const StringHolder& key) const {
    // Before anything is loaded lastSection_ is 0 while keys_ is empty, so the size test is needed
    // to refuse section 0.
    if (section < 0 || section > lastSection_ || static_cast<size_t>(section) >= keys_.size())
        return -1;
    const StringArray& keys = *keys_[static_cast<size_t>(section)];
    // Searching from the end makes the last of several equal keys win.
    for (int k = keys.Count() - 1; k >= 0; --k) {
        if (keys.At(k).Compare(key, ignoreCase_) == 0) return k;
    }
    return -1;
}

StringHolder IniFile::GetString(StringHolder section, StringHolder key,
                                StringHolder defaultValue) const {
    int s = FindSection(section);
    if (s < 0) return defaultValue;
    int k = FindKey(s, key);
    if (k < 0) return defaultValue;
    const StringHolder& value = values_[static_cast<size_t>(s)]->At(k);
    // Only the returned text is cut; the stored value keeps its comment for the next save. "5 ;
    // note" gives "5 " with the blank, and a default value is returned uncut.
    int comment = value.Find(";");
    return comment < 0 ? value : value.Left(comment);
}

int32_t IniFile::GetInt(StringHolder section, StringHolder key, StringHolder defaultText) const {
    StringHolder text = GetString(std::move(section), std::move(key), std::move(defaultText));
    std::string_view v = text.View();
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t' || v[i] == '\n' || v[i] == '\r' ||
                            v[i] == '\v' || v[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    int64_t n = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
        // Digits stop adding once n exceeds INT32_MAX, which keeps the 64-bit number from
        // overflowing: "99999999999" stops at 9999999999 and is then limited to 2147483647. The
        // remaining digits are still skipped.
        if (n <= INT32_MAX) n = n * 10 + (v[i] - '0');
        ++i;
    }
    if (negative) n = -n;
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < INT32_MIN) n = INT32_MIN;
    return static_cast<int32_t>(n);
}

void IniFile::SetString(StringHolder section, StringHolder key, StringHolder value) {
    // A new or cleared object has no section 0 yet, and the section lookup counts it as present.
    if (keys_.empty()) AddSection();
    int s = FindSection(section);
    if (s < 0) {
        ++lastSection_;
        while (keys_.size() <= static_cast<size_t>(lastSection_)) AddSection();
        sectionNames_.SetAt(lastSection_, section);
        s = lastSection_;
        changed_ = true;
    }
    StringArray& keys = *keys_[static_cast<size_t>(s)];
    StringArray& values = *values_[static_cast<size_t>(s)];
    int k = FindKey(s, key);
    if (k < 0) {
        keys.Add(key);
        values.Add(value);
        changed_ = true;
        return;
    }
    // With ignore-case on, replacing "on" by "ON" is stored but does not by itself cause a save.
    if (values.At(k).Compare(value, ignoreCase_) != 0) changed_ = true;
    values.SetAt(k, value);
}

StringHolder IniFile::MakeBackupName() const {
    // Backups are "<path>.<number>"; the next one takes the largest number found plus one.
    std::string_view path = path_.View();
    // The found names are compared with the file name alone, so the folder part is removed here.
    size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string pattern(path);
    pattern += ".*";
    long highest = 0;
    for (const tess::files::FoundFile& found : tess::files::FindFiles(pattern)) {
        std::string_view candidate = found.name;
        if (found.isFolder || candidate.size() <= name.size() + 1) continue;
        if (!tess::bytes::EqualsNoCase(candidate.substr(0, name.size()), name)) continue;
        if (candidate[name.size()] != '.') continue;
        std::string_view digits = candidate.substr(name.size() + 1);
        bool allDigits = digits.size() <= 9;
        long number = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                allDigits = false;
            else
                number = number * 10 + (c - '0');
        }
        if (allDigits && number > highest) highest = number;
    }
    StringHolder backup;
    // The number has at least three digits: after a highest backup of 7 the next ends in ".008",
    // and after 999 in ".1000".
    backup.Format("%s.%.3ld", path_.Text(), highest + 1);
    return backup;
}

StringHolder IniFile::Save(bool makeBackup) {
    if (!changed_ || path_.IsEmpty()) return {};
    StringHolder madeBackup;
    // The copy must be made before the write below replaces the old content. The backup name is
    // chosen once per loaded file, so later saves reuse it, and a failed copy does not stop the
    // save.
    if (makeBackup) {
        if (backupName_.IsEmpty()) backupName_ = MakeBackupName();
        if (tess::files::CopyFile(path_.View(), backupName_.View(), false))
            madeBackup = backupName_;
    }
    std::string content;
    for (int s = 0; s <= lastSection_ && static_cast<size_t>(s) < keys_.size(); ++s) {
        const StringHolder& name = sectionNames_.At(s);
        if (!name.IsEmpty()) {
            content += '[';
            content += name.View();
            content += "]\n";
        }
        const StringArray& keys = *keys_[static_cast<size_t>(s)];
        const StringArray& values = *values_[static_cast<size_t>(s)];
        for (int k = 0; k < keys.Count(); ++k) {
            // A line that was read without "=" comes back with one: "abc" is written as "abc=".
            if (!keys.At(k).IsEmpty()) {
                content += keys.At(k).View();
                content += '=';
            }
            content += values.At(k).View();
            content += '\n';
        }
    }
    // The change mark is not cleared by a successful write, so a later Save writes the file again.
    if (!tess::files::WriteFileAtomically(path_.View(), content.data(), content.size())) return {};
    return madeBackup;
}

void IniFile::Clear() {
    keys_.clear();
    values_.clear();
    sectionNames_ = StringArray();
    path_ = StringHolder();
    // The backup name belongs to the file that was loaded; the next file makes its own.
    backupName_ = StringHolder();
    lastSection_ = 0;
    changed_ = false;
}
