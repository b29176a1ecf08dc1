// Army types for the screen's tests, kept apart from the hero page fixture, whose race count
// shares a name with the type tables'.
#include "tests/heroes/hero_screen/army_type_helpers.h"

#include "platform/bytes/bytes.h"
#include "world/types/army_types.h"
#include "world/types/type_records.h"
#include "world/types/type_tables_state.h"

namespace herotest {

void AddScreenArmyType(const char* code, int16_t cost) {
    ArmyTables& armies = GetTypeTablesState().armies;
    ArmyTypeRecord type;
    type.SetU32(ArmyField::Code, tess::bytes::FourCC(code));
    type.SetI16(ArmyField::ArmyPointCost, cost);
    type.SetI16(ArmyField::CombatValue, 10);
    armies.types.push_back(type);
    armies.typeCount = static_cast<int16_t>(armies.types.size());
    ArmyCfgRecord record;
    record.code = tess::bytes::FourCC(code);
    record.codeText = code;
    armies.records.push_back(record);
    armies.armyCount = static_cast<uint16_t>(armies.records.size());
}

int16_t ScreenArmyType(const char* code) {
    return static_cast<int16_t>(FindArmyCfgIndex(tess::bytes::FourCC(code)));
}

void ClearScreenArmyTypes() {
    ResetTypeTablesState();
}

}  // namespace herotest
