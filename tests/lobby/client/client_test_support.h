// Helpers shared by the lobby client tests.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/elements/typed_element.h"

namespace lobbytest {

// An element list as text: strings as they are, binaries as b<size>, sub-lists in brackets.
inline std::string Render(const clDataList& list) {
    std::string text = "[";
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        if (i > 0) text += ",";
        const clData* element = list.ElementAt(i);
        if (element->Type() == DataTypeStr) {
            text += static_cast<const clDataStr*>(element)->Text();
        } else if (element->Type() == DataTypeBin) {
            text += "b" + std::to_string(static_cast<const clDataBin*>(element)->Size());
        } else if (element->Type() == DataTypeList) {
            text += Render(*static_cast<const clDataList*>(element));
        }
    }
    return text + "]";
}

}  // namespace lobbytest
