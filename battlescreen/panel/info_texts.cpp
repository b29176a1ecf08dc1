/*
 * Turns a panel element's code into the info box's lines and amounts, then sizes the box and
 * places it near the pointer. The builders read the tooltip level first and return false at level
 * 0 with the caller's InfoText untouched; past that check they clear it and fill it from
 * string-table ids, fixed tables and the current selection, side or hero. A builder's false means
 * there is nothing to show, even though the text may already be cleared. PlacePanelInfo then
 * measures the filled text and gives a screen rectangle with a copy of the text, skipping empty
 * lines and zero amounts.
 */
#include "battlescreen/panel/info_texts.h"

#include <algorithm>

#include "ai/scripts/unit_ai_scripts.h"
#include "battlescreen/panel/info_text_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "world/buildings/production_costs.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/technology/tech_records.h"
#include "world/units/experience.h"
#include "world/units/unit.h"

namespace {

// A missing text becomes an empty line, which the placement then skips. The cut to
// InfoLineCapacity counts bytes.
std::string InfoString(int32_t id) {
    const char* t = GetString(id, nullptr, 0);
    return std::string(t ? t : "").substr(0, InfoLineCapacity);
}

// A string-table text used as a format with the values given; never as a printf format.
std::string Formatted(int32_t id, std::initializer_list<TextArg> args) {
    // The format is cut to the line capacity before the values go in, and the result is cut again
    // because the values can lengthen it.
    std::string out;
    FormatText(out, InfoString(id), args);
    return out.substr(0, InfoLineCapacity);
}

// With no link set the box behaves as at level 2, so the full texts appear.
uint16_t TooltipLevel() {
    const InfoTextLinks& links = GetInfoTextLinks();
    return links.tooltipLevel ? links.tooltipLevel() : 2;
}

// The fallback 65535 equals none of the modes tested below, so no mode restriction applies without
// a link.
uint16_t GameMode() {
    const InfoTextLinks& links = GetInfoTextLinks();
    return links.gameMode ? links.gameMode() : 65535;
}

void Clear(InfoText& info) {
    info = InfoText{};
}

// Amounts are stored in 16 bits, so larger products wrap: 70000 would be kept as 4464.
uint16_t Low16(int64_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

uint32_t Code(const char* text) {
    return tess::bytes::FourCC(text);
}

// Goes negative when the side has more units than its limit; both users clamp it to 0 or more
// before multiplying.
int32_t Room() {
    const SidePopulation p = GetSidePopulation(LocalSide());
    return static_cast<int32_t>(p.limit) - static_cast<int32_t>(p.unitCount);
}

// The price (gold, metal, crystal, stone) that the side pays for code A made from code B.
std::array<int32_t, 4> PriceOf(uint32_t codeA, uint32_t codeB, int side) {
    // The result has the same order as slots 0 to 3 of InfoText::amounts, so one index serves
    // both. Slot 4 has no counterpart here.
    ProductionCost cost;
    GetProductionCost(codeA, codeB, side, cost);
    return {cost.costs[0], cost.costs[1], cost.costs[2], cost.costs[3]};
}

// Commands with a fixed amount: amountIndex picks the slot in InfoText::amounts, and the
// description is shown only at the full level.
struct TitleAmountRow {
    int32_t code, title, amountIndex, amount, description;
};
constexpr TitleAmountRow TitleAmountRows[] = {
    {12, 224, 4, 20, 225}, {25, 222, 4, 20, 223}, {30, 139, 4, 35, 140}, {49, 159, 4, 30, 160},
    {52, 218, 4, 25, 219}, {53, 220, 4, 40, 221}, {57, 161, 4, 40, 162}, {58, 163, 4, 30, 164},
    {59, 165, 4, 40, 166}, {60, 167, 4, 20, 168}, {61, 169, 4, 50, 170}, {62, 171, 4, 40, 172},
    {63, 173, 4, 30, 174}, {64, 175, 4, 50, 176}, {65, 228, 4, 35, 229}, {66, 230, 4, 45, 231},
    {67, 232, 4, 40, 233}, {72, 515, 4, 30, 516}, {77, 775, 4, 30, 776}, {78, 777, 4, 100, 778},
    {79, 820, 4, 40, 821}, {80, 826, 4, 40, 827},
};

// Like TitleAmountRow, with a further text that is shown only while the command is unavailable.
struct ReasonRow {
    int32_t code, title, amountIndex, amount, description, reason;
};
constexpr ReasonRow ReasonRows[] = {
    {69, 509, 4, 40, 511, 510},  {70, 512, 4, 100, 514, 513}, {71, 520, 2, 80, 522, 521},
    {73, 523, 2, 125, 525, 524}, {74, 526, 2, 250, 528, 527}, {75, 529, 4, 40, 531, 530},
};

// Commands priced per selected unit. The price isn't stored in the row: PriceOf works it out for
// codeA made from codeB, and amountIndex picks both the cost that is read and the slot that is
// filled.
struct ChangeRow {
    int32_t code, title, amountIndex;
    const char* codeA;
    const char* codeB;
    int32_t reason;
};
constexpr ChangeRow ChangeRows[] = {
    {44, 106, 2, "AUKX", "AUIX", 111}, {45, 107, 2, "AUXX", "AUKX", 112},
    {46, 105, 1, "AUJX", "AUIX", 110}, {47, 108, 1, "AULX", "AUJX", 113},
    {48, 109, 2, "AUMX", "AUJX", 114}, {55, 507, 1, "AUAX", "AULX", 508},
};

// Gives the title's text id for commands that show nothing else, or -1 so that the caller goes on
// to the other tables.
int32_t TitleOnly(int32_t code) {
    static constexpr std::pair<int32_t, int32_t> Titles[] = {
        {1, 1},    {2, 2},    {3, 3},    {4, 4},    {5, 141},  {6, 5},    {7, 10},
        {8, 11},   {16, 14},  {17, 7},   {18, 6},   {19, 13},  {21, 71},  {27, 70},
        {28, 457}, {31, 8},   {32, 9},   {33, 12},  {34, 459}, {35, 460}, {36, 461},
        {37, 462}, {38, 463}, {39, 464}, {40, 465}, {41, 466}, {42, 20},  {43, 19}};
    for (const auto& [c, t] : Titles)
        if (c == code) return t;
    return -1;
}

}  // namespace

// Returns false without touching `out` when there is nothing to measure. Otherwise the size comes
// first, since both the centring and the edge limits depend on it.
bool PlacePanelInfo(const InfoText& text, int32_t px, int32_t py, int32_t sw, int32_t sh,
                    PlacedInfoBox& out, int (*lineWidth)(const std::string&)) {
    int32_t h = 0, w = 0;
    for (const std::string* line : {&text.line1, &text.line2, &text.line3}) {
        if (line->empty()) continue;
        h += 12;
        w = std::max(w, lineWidth(*line));
    }
    // A zero amount counts as absent, which lets builders store 0 for a command without a cost.
    const int amounts = static_cast<int>(
        std::count_if(text.amounts.begin(), text.amounts.end(), [](uint16_t a) { return a != 0; }));
    if (amounts > 0) {
        // All amounts share one row, 17 high: two of them need a width of 10 + 68 * 2 = 146.
        h += 17;
        w = std::max(w, 10 + 68 * amounts);
    }
    if (w < 1 || h < 1) return false;
    const int32_t W = w + 4, H = h + 4;
    // The usual leftmost position depends on the screen width; widths not listed here use 153.
    const int32_t left = sw == 1024 ? 265 : sw == 1280 ? 393 : sw == 1600 ? 553 : 153;
    const int32_t x0 = px - W / 2 - 10;
    int32_t x = 0;
    // Near the left edge of a wide screen the box skips the left limit and sits at 4. With a width
    // of 1024 and W = 104, a pointer at 100 gives x0 = 38 and so x = 4, while a pointer at 120
    // gives 58, which is raised to 265.
    if (sw >= 1024 && x0 <= 50) {
        x = 4;
    } else {
        x = std::max(x0, left);
        // Applied after the left limit, so the right edge wins when both can't be met.
        x = std::min(x, sw - W - 1);
    }
    const int32_t top = sh - 148;
    // The box goes 26 below the pointer but never starts above the bottom 148 rows. If it would
    // run off the bottom it moves above the pointer, under the same upper limit. With sh = 600 and
    // H = 45, a pointer at 540 gives 566, past the limit of 554, so y becomes 495.
    int32_t y = std::max(py + 26, top);
    if (y > sh - H - 1) y = std::max(py - H, top);
    out.x = static_cast<uint32_t>(x);
    out.y = static_cast<uint32_t>(y);
    out.width = static_cast<uint32_t>(W);
    out.height = static_cast<uint32_t>(H);
    out.text = text;
    return true;
}

bool PlacePanelInfo(const InfoText& text, int32_t px, int32_t py, int32_t sw, int32_t sh,
                    PlacedInfoBox& out) {
    // The lambda captures nothing, as it must to convert to the plain function pointer. Without a
    // display each line measures 0, so only amounts can give the box a width.
    return PlacePanelInfo(text, px, py, sw, sh, out, [](const std::string& line) {
        Display* d = GetDisplay();
        return d ? std::max(0, d->GetTextWidth(2, line.c_str())) : 0;
    });
}

bool PlacePanelInfo(const InfoText& text, PlacedInfoBox& out) {
    Display* d = GetDisplay();
    if (!d) return false;
    int32_t px = 0, py = 0;
    d->GetMousePosition(px, py);
    return PlacePanelInfo(text, px, py, d->GetScreenWidth(), d->GetScreenHeight(), out);
}

// Looks the code up in the title table, then the three row tables, then the switch. No code
// appears in two of these places, so the order doesn't change the result, but a code added to an
// earlier table would hide its later case. Codes found nowhere, such as 11 or 105, return false.
bool BuildCommandInfo(int32_t code, InfoText& info, bool available) {
    const uint16_t level = TooltipLevel();
    if (level == 0) return false;
    Clear(info);
    const bool full = level >= 2;
    if (code < 1 || code > 105) return false;
    // The selection count scales the per-unit prices below.
    const int32_t n = CountSelection();
    if (const int32_t title = TitleOnly(code); title >= 0) {
        info.line1 = InfoString(title);
        return true;
    }
    if (code == 76) {
        info.line1 = InfoString(626);
        info.line2 = InfoString(627);
        return true;
    }
    for (const TitleAmountRow& r : TitleAmountRows) {
        if (r.code != code) continue;
        info.line1 = InfoString(r.title);
        info.amounts[r.amountIndex] = static_cast<uint16_t>(r.amount);
        if (full) info.line2 = InfoString(r.description);
        return true;
    }
    for (const ReasonRow& r : ReasonRows) {
        if (r.code != code) continue;
        info.line1 = InfoString(r.title);
        info.amounts[r.amountIndex] = static_cast<uint16_t>(r.amount);
        if (full) info.line2 = InfoString(r.description);
        if (!available) (full ? info.line3 : info.line2) = InfoString(r.reason);
        return true;
    }
    for (const ChangeRow& r : ChangeRows) {
        if (r.code != code) continue;
        info.line1 = InfoString(r.title);
        const std::array<int32_t, 4> cost = PriceOf(Code(r.codeA), Code(r.codeB), LocalSide());
        // The product is formed in 64 bits before it is cut to 16, so the multiplication itself
        // can't overflow.
        info.amounts[r.amountIndex] = Low16(int64_t{n} * cost[r.amountIndex]);
        if (!available) info.line2 = InfoString(r.reason);
        return true;
    }
    const int side = LocalSide();
    switch (code) {
        case 9:
        case 10:
        case 23:
        case 24:
        case 29:
        case 50:
        case 51: {
            struct Row {
                int32_t code, title, amount, line2, whenAvailable, whenNot;
            };
            // A -1 means no third line in that state; only code 50 has one while available.
            static constexpr Row Rows[] = {
                {9, 149, 40, 150, -1, 151},   {10, 234, 0, 235, -1, 236},
                {23, 213, 100, 214, -1, 215}, {24, 156, 400, 157, -1, 158},
                {29, 116, 0, 117, -1, 118},   {50, 142, 0, 143, 144, 145},
                {51, 152, 200, 153, -1, 154}};
            for (const Row& r : Rows) {
                if (r.code != code) continue;
                info.line1 = InfoString(r.title);
                info.amounts[2] = static_cast<uint16_t>(r.amount);
                info.line2 = InfoString(r.line2);
                int32_t third = available ? r.whenAvailable : r.whenNot;
                // For codes 9 and 23 the unavailable text changes when the side already owns the
                // code tested here: 155 replaces 151, and 216 replaces 215.
                if (!available && code == 9 && PlayerOwnsCode(side, Code("PROD"))) third = 155;
                if (!available && code == 23 && PlayerOwnsCode(side, Code("PDKC"))) third = 216;
                if (third >= 0) info.line3 = InfoString(third);
            }
            return true;
        }
        case 14:
            info.line1 = InfoString(100);
            info.line2 = InfoString(available ? 101 : 115);
            if (available) info.line3 = InfoString(102);
            return true;
        case 22:
            info.line1 = InfoString(96);
            // The amount is 20 for each selected unit, so five units show 100.
            info.amounts[0] = Low16(int64_t{20} * n);
            info.line2 = InfoString(available ? 97 : 99);
            if (available) info.line3 = InfoString(98);
            return true;
        case 54:
            info.line1 = InfoString(134);
            info.line2 = InfoString(available ? 135 : 137);
            info.line3 = InfoString(available ? 136 : 138);
            return true;
        case 13: {
            info.line1 = InfoString(146);
            const std::array<int32_t, 4> cost = PriceOf(Code("AEAX"), Code("AEBX"), side);
            // Priced per full group of four: seven selected units give one price, and fewer than
            // four give 0, which the placement doesn't count.
            info.amounts[2] = Low16(int64_t{n / 4} * cost[2]);
            info.line2 = InfoString(147);
            if (!available) info.line3 = InfoString(148);
            return true;
        }
        case 26:
            info.line1 = InfoString(123);
            info.amounts[2] = Low16(int64_t{5} * n);
            // Both figures follow the selection: three units give an amount of 15 and put 12 into
            // the text.
            info.line2 = Formatted(124, {4 * n});
            if (!available && !PlayerOwnsCode(side, Code("PSAC"))) info.line3 = InfoString(125);
            return true;
        case 20: {
            // At most ten are offered, fewer when the population limit is closer: a limit of 50
            // with 47 units gives 3, hence an amount of 75.
            const int32_t r = std::clamp(Room(), 0, 10);
            info.line1 = InfoString(63);
            if (available) {
                info.amounts[0] = static_cast<uint16_t>(25 * r);
                info.line2 = Formatted(103, {r});
            } else {
                info.line2 = InfoString(PlayerOwnsCode(side, Code("PSLH")) ? 104 : 64);
            }
            return true;
        }
        case 68: {
            const int32_t r = std::clamp(Room(), 0, 8);
            info.line1 = InfoString(517);
            // Unlike code 20, an available command with no room left shows no amount and gives
            // text 673 as the reason; 518 is used when it is unavailable.
            if (available && r > 0) {
                info.amounts[0] = static_cast<uint16_t>(30 * r);
                info.line2 = Formatted(519, {r});
            } else {
                const std::string reason = InfoString(available ? 673 : 518);
                if (full) {
                    info.line2 = InfoString(672);
                    info.line3 = reason;
                } else {
                    info.line2 = reason;
                }
            }
            return true;
        }
        case 100:
        case 101:
        case 102:
        case 103:
        case 104: {
            if (!full) return false;
            // The ids advance by three per code and two of each three are used: code 100 shows 73
            // and 74, code 104 shows 85 and 86.
            const int32_t first = 73 + 3 * (code - 100);
            info.line2 = InfoString(first);
            info.line3 = InfoString(first + 1);
            return true;
        }
        default:
            return false;
    }
}

bool BuildRightPanelInfo(InfoText& info) {
    // Tests for level 2 exactly, so the short level shows nothing here.
    if (TooltipLevel() != 2) return false;
    Clear(info);
    info.line2 = InfoString(15);
    info.line3 = InfoString(16);
    return true;
}

bool BuildLeftPanelInfo(InfoText& info) {
    if (TooltipLevel() != 2) return false;
    Clear(info);
    info.line1 = InfoString(30);
    info.line2 = InfoString(31);
    info.line3 = InfoString(32);
    return true;
}

// The game-wide cases come before the region: mode 3 shows nothing, a battle without heroes has
// its own text, and a hero who isn't alive replaces all the region texts. The hero lookups below
// therefore run only for a living local hero.
bool BuildPortraitAreaInfo(int32_t region, int32_t stat, InfoText& info) {
    const uint16_t level = TooltipLevel();
    if (level == 0) return false;
    Clear(info);
    if (GameMode() == 3) return false;
    if (IsBattleWithoutHeroes()) {
        info.line1 = InfoString(837);
        return true;
    }
    if (!IsLocalHeroAlive()) {
        // In mode 1 the hero text is held back until the start handshake is done.
        if (GameMode() == 1 && !IsBattleStartHandshakeDone()) return false;
        info.line1 = InfoString(33);
        return true;
    }
    // Indexed by stat. Entry 0 is a filler, because stat 0 has its own two-line text below.
    static constexpr int32_t StatTexts[24] = {-1, 38, 40, 39, 41, 42, 43, 46, 48, 47, 50, 44,
                                              45, 51, 49, 52, 53, 54, 55, 56, 57, 59, 58, 60};
    switch (region) {
        case 0:
            if (stat == 0) {
                if (level < 2) return false;
                info.line2 = InfoString(36);
                info.line3 = InfoString(37);
            } else if (stat >= 1 && stat <= 23) {
                info.line1 = InfoString(StatTexts[stat]);
            } else if (stat == 24) {
                info.line1 = "Ice Spells";
            } else if (stat == 25) {
                info.line1 = "Chaos Spells";
            } else if (stat == 26) {
                // Only masteries 1 and 2 have a name; other values show no box.
                const int32_t mastery = GetLocalHeroMastery();
                if (mastery == 1)
                    info.line1 = "Weapons Lore";
                else if (mastery == 2)
                    info.line1 = "General";
                else
                    return false;
            } else {
                return false;
            }
            return true;
        case 1:
            info.line1 = InfoString(11);
            return true;
        case 2:
            info.line1 = InfoString(34);
            return true;
        case 3:
            info.line1 = InfoString(35);
            return true;
        default:
            return false;
    }
}

bool BuildInfoAreaInfo(int32_t area, int32_t sub, InfoText& info) {
    const uint16_t level = TooltipLevel();
    if (level == 0) return false;
    Clear(info);
    const bool full = level >= 2;
    auto fullPair = [&](int32_t a, int32_t b) {
        if (!full) return false;
        info.line2 = InfoString(a);
        if (b >= 0) info.line3 = InfoString(b);
        return true;
    };
    // Areas 0 to 31 name the unit in that selection slot; an empty name means no box.
    if (area >= 0 && area <= 31) {
        info.line1 = GetSelectionSlotName(area).substr(0, InfoLineCapacity);
        return !info.line1.empty();
    }
    if (area == 33) return false;
    if (area >= 34 && area <= 39) return fullPair(21, 22);
    if (area == 40 || area == 41) {
        info.line1 = InfoString(area == 40 ? 211 : 212);
        return true;
    }
    if (area >= 42 && area <= 45) return fullPair(127, 128);
    if (area >= 46 && area <= 53) return fullPair(132, 133);
    if (area >= 54) return fullPair(624, 625);
    // Only negative areas and 32 get this far, so the switch on `sub` serves area 32 alone.
    if (area != 32) return false;
    switch (sub) {
        case 1:
            return fullPair(23, 24);
        case 2:
            return fullPair(29, -1);
        case 4:
            return fullPair(28, -1);
        case 3: {
            const int32_t unitLevel = GetSelectionHeadLevel();
            if (unitLevel < 0) return false;
            // Indexed by the zero-based level, while the text shows the level plus one: level 2
            // appears as 3 with threshold 20. From level 7 on there is no entry, so text 27 is
            // used instead.
            static constexpr int32_t Thresholds[7] = {5, 10, 20, 40, 80, 160, 320};
            info.line2 = Formatted(25, {unitLevel + 1, GetRankLabel(unitLevel)});
            info.line3 = unitLevel >= 7 ? InfoString(27) : Formatted(26, {Thresholds[unitLevel]});
            return true;
        }
        case 5: {
            const int32_t script = GetSelectionAIScript();
            if (script == -1) return false;
            info.line1 = GetAIScriptName(script).substr(0, InfoLineCapacity);
            if (full) {
                LaidOutText lines;
                // The description is broken into lines and only the first two are kept, as the box
                // has no more room below the name.
                LayoutText({GetAIScriptDescription(script)}, 2, 280, 2, false, lines);
                info.line2 = lines[0].substr(0, InfoLineCapacity);
                info.line3 = lines[1].substr(0, InfoLineCapacity);
            }
            return true;
        }
        case 6: {
            const uint32_t status = GetSelectionHeadStatus();
            // Order is priority, since the first matching bit wins: a status of 5 has bits 4 and 1
            // set and shows 472 and 473, not 468 and 469.
            static constexpr struct {
                uint32_t bit;
                int32_t a, b;
            } States[] = {{4, 472, 473},
                          {8, 474, 475},
                          {1, 468, 469},
                          {2, 470, 471},
                          {StatusDiseased, 478, 479},
                          {StatusPoisoned, 476, 477}};
            for (const auto& s : States) {
                if (status & s.bit) {
                    info.line1 = InfoString(s.a);
                    info.line2 = InfoString(s.b);
                    return true;
                }
            }
            return false;
        }
        default:
            return false;
    }
}
