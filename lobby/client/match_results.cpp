/*
 * Collects numbered result values per player for one match and encodes them as nested lists for
 * sending. SetPlayerResult finds or creates the player's entry and passes the value to Set, which
 * also keeps a summary of the fields used. The match-level Encode writes two numbers, then one
 * sub-list per player built by that player's own Encode.
 */
#include "lobby/client/match_results.h"

#include <cstring>
#include <new>

clPlayerResults::clPlayerResults(const char* name) {
    // Longer names are cut to leave room for the terminator. name must not be null;
    // SetPlayerResult substitutes an empty text.
    const std::size_t length = strnlen(name, sizeof name_ - 1);
    std::memcpy(name_, name, length);
    name_[length] = '\0';
}

bool clPlayerResults::Set(std::uint32_t field, std::int32_t value) {
    try {
        // Stored before the summary changes, so a failed allocation leaves the summary as it was.
        // Setting a field again replaces its value.
        values_[field] = value;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (field > highestField_) highestField_ = field;
    const std::uint32_t bit = 1u << (field % 32);
    // Counts a field once: from a zeroed summary, setting fields 0, 3 and 3 gives count 2, mask 9
    // and highest 3.
    if ((fieldMask_ & bit) == 0) ++fieldCount_;
    fieldMask_ |= bit;
    return true;
}

bool clPlayerResults::Encode(clDataList& list) const {
    list.DeleteAll();
    clDataList values;
    // Values go out without their field numbers.
    for (const auto& [field, value] : values_) {
        if (!values.AddInt(value)) return false;
    }
    // The counts go out in the signed decimal form the protocol uses for every number.
    return list.AddString(name_) && list.AddInt(static_cast<std::int32_t>(highestField_)) &&
           list.AddInt(static_cast<std::int32_t>(fieldCount_)) &&
           list.AddInt(static_cast<std::int32_t>(fieldMask_)) && list.AddList(values);
}

bool clMatchResults::SetPlayerResult(const char* playerName, std::uint32_t field,
                                     std::int32_t value) {
    const char* name = playerName != nullptr ? playerName : "";
    clPlayerResults* entry = nullptr;
    try {
        const Name key(name);
        entry = players_.Find(key);
        if (entry == nullptr) {
            entry = new clPlayerResults(name);
            if (entry == nullptr || !players_.Insert(key, entry)) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return entry->Set(field, value);
}

bool clMatchResults::Encode(clDataList& list) const {
    list.DeleteAll();
    if (!list.AddInt(static_cast<std::int32_t>(matchNumber_)) ||
        !list.AddInt(static_cast<std::int32_t>(second_))) {
        return false;
    }
    auto& players = const_cast<clPointerMap<Name, clPlayerResults*>&>(players_);
    clDataList scratch;
    for (auto position = players.Begin(); position != players.End(); ++position) {
        // Reusing scratch works because the player's Encode empties it first.
        if (!position->second->Encode(scratch) || !list.AddList(scratch)) return false;
    }
    return true;
}
