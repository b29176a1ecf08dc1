// What a refused training, product or gift says on the battle's message line: the room, a price
// or a stock (by resource, in the side record's order gold, metal, crystal, stone), a requirement
// or a product already had. Texts of the string table; each stays on the line for a few seconds.
#pragma once

#include "messages/screen_messages.h"

inline constexpr int NoRoomForUnitText = 970;
inline constexpr int ShortOfResourceText[4] = {971, 972, 973, 974};
inline constexpr int ProductNeedsMoreText = 975;
inline constexpr int ProductOwnedText = 976;
inline constexpr int ProductInHandText = 977;
inline constexpr int GiftUnchosenText = 978;
inline constexpr int RefusalTextSeconds = 4;

inline void SayRefusal(int textId) {
    GetScreenMessages().showTextLine(textId, 0, RefusalTextSeconds);
}
