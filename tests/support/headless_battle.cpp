/*
 * Runs a whole battle without a window, so that a test can play a scenario or a random map from a
 * seed and read how it ended. Preparing makes a temporary folder of links to the sample install,
 * points the environment at it and installs a clock that moves only when stepped. Starting resets
 * the game's global state, opens archives and a loopback session, sets up the sides and puts a
 * recorder in front of the message handlers. Each step then advances the clock, ticks the game and
 * copies the recorder's findings into the result. Nearly everything here is process-wide state, so
 * restoring has to undo it in a fixed order.
 */
#include "tests/support/headless_battle.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "ai/ai_state.h"
#include "ai/manager/ai_manager.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "battlescreen/battle_screen_state.h"
#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/victory_conditions_dialog.h"
#include "frame/archives/archive_manager.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "frontend/setup/computer_page.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/new_hero.h"
#include "interface/interface_types.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/system/system_facts.h"
#include "program/entry_state.h"
#include "program/main_loop.h"
#include "records/computer_heroes.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_table.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"
#include "scenario/files/scenario_setup_readers.h"
#include "scenario/game_data.h"
#include "scenario/outcome/battle_outcome.h"
#include "scenario/random_maps/random_map.h"
#include "world/handlers/world_handlers.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/types/type_tables_state.h"
#include "worldmessages/object_creation.h"

#ifndef TESS_SAMPLE_INSTALL_DIR
#error "TESS_SAMPLE_INSTALL_DIR must name the built sample install folder"
#endif

namespace headless {

namespace fs = std::filesystem;

namespace {

constexpr int FirstCode = 0;
constexpr int LastCode = 1023;
// Clock time per step; Step runs the background pump and the screen tick on every second one, so
// once per 50 ms.
constexpr uint32_t StepMs = 25;

// What one recorder gathers. The originals are indexed by message code, and a null entry means the
// code had no handler to replace.
struct Recording {
    std::array<NetCodeHandler, LastCode + 1> originals{};
    uint64_t hash = 1469598103934665603ull;
    uint64_t count = 0;
    int winner = -1;
    std::vector<RecordedMessage>* log = nullptr;
};
// The handlers are plain functions without a context argument, so RecordAndRun finds its recorder
// here. Null while no recorder lives.
Recording* recording = nullptr;

// The xor-then-multiply step of FNV-1a. The result depends on the order of the bytes, so the same
// messages in another order give another hash; the multiplication wraps modulo 2^64.
void Fold(uint64_t& h, uint8_t byte) {
    h = (h ^ byte) * 1099511628211ull;
}

// Stands in for each replaced handler: it notes the message first, then passes it on unchanged, so
// the battle runs as it would without a recorder.
void RecordAndRun(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    if (recording == nullptr || header.code < FirstCode || header.code > LastCode) return;
    Recording& r = *recording;
    const auto code = static_cast<uint16_t>(header.code);
    // Low byte first, by shifting, so that the hash does not depend on the machine's byte order:
    // code 300 folds in 44, then 1.
    Fold(r.hash, static_cast<uint8_t>(code));
    Fold(r.hash, static_cast<uint8_t>(code >> 8));
    for (size_t i = 0; i < size; ++i) Fold(r.hash, payload[i]);
    ++r.count;
    // The log gets its own copy of the bytes, because the payload belongs to the caller.
    if (r.log != nullptr) {
        r.log->push_back(
            {header.code, GetGameClock(), std::vector<uint8_t>(payload, payload + size)});
    }
    // The third byte must be there and nonzero for the message to name a winner; the first two
    // bytes hold the side. Read as signed, 0xFFFF becomes -1, which Step takes as no winner.
    if (header.code == NetCodeBattleOutcome && size >= 3 && payload[2] != 0) {
        r.winner = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    }
    if (NetCodeHandler original = r.originals[static_cast<size_t>(header.code)]) {
        original(header, payload, size);
    }
}

// A 450 MHz processor, so that nothing waits for a clock measurement.
tess::system::FixedSystemFacts& FixedFacts() {
    // Static, because the frame state keeps a pointer to it that outlasts the call.
    static tess::system::FixedSystemFacts facts = [] {
        tess::system::FixedSystemFacts f;
        f.processorMHz = 450.0f;
        return f;
    }();
    return facts;
}

// Run by both Start and Restore, so that nothing of one battle is carried into the next or into
// other tests of the same process.
void ResetBattleWorldState() {
    ResetBattleState();
    ResetBattleScreenState();
    ResetEventTable();
    ResetMapState();
    ResetSidesState();
    EmptyObjectPools();
    ResetWorldObjectsState();
    ResetAIState();
    ResetOutcome();
}

// What the set-up takes from the scenario for each side: its starting resources, its proposed
// computer level and its computer player's personality.
void TakeScenarioSetup(const std::string& scenario, int players) {
    // Cleared before anything is read, so a scenario that cannot be read leaves the reset settings
    // and not those of an earlier battle.
    ResetComputerHeroSettings();
    std::vector<uint8_t> plain;
    std::string reason;
    if (!ReadScenarioSetupBytes(scenario, plain, reason)) return;
    std::array<uint8_t, SetupSideRecordsSize> sideBytes{};
    if (ReadScenarioSideRecords(plain, sideBytes)) {
        tess::bytes::ByteReader in(sideBytes.data(), sideBytes.size(), "SIDH");
        for (int side = 0; side < players; ++side) {
            SideRecord read;
            SideRecord* r = GetSideRecord(side);
            // The records lie one after another, so after a failed read the position of the next
            // is unknown; the remaining sides keep what they have.
            if (!read.Read(in) || r == nullptr) break;
            // The level goes in first because SetStartingResources is handed this record.
            r->startingLevel = read.startingLevel;
            SetStartingResources(*r, side);
            // A level of 0 in the scenario proposes nothing and leaves the side's level alone.
            if (read.aiLevel != 0) r->aiLevel = read.aiLevel;
        }
    }
    std::array<uint8_t, SetupSlotRecordsSize> records{};
    if (!ReadScenarioAISettings(plain, records)) return;
    tess::bytes::ByteReader in(records.data(), records.size(), "SAIH");
    // Each record is read whole to bring the reader to the next one, but only the personality is
    // taken over.
    for (ComputerHeroSettings& s : GetComputerHeroSettings()) {
        ComputerHeroSettings read;
        if (!ReadComputerHeroSettings(in, read)) break;
        s.personalityFile = read.personalityFile;
    }
}

}  // namespace

// --- MessageRecorder ---------------------------------------------------------------------------

MessageRecorder::MessageRecorder(std::vector<RecordedMessage>* log) {
    // One state is shared by all recorders, so only one may live at a time: a second would clear
    // it and save RecordAndRun itself as an original, which would then call itself without end.
    static Recording state;
    state = Recording{};
    state.log = log;
    recording = &state;
    for (int code = FirstCode; code <= LastCode; ++code) {
        NetCodeInfo* info = FindNetCodeInfo(static_cast<int16_t>(code));
        // Codes without a handler stay as they are, so their messages are neither hashed nor
        // counted.
        if (info == nullptr || info->handler == nullptr) continue;
        state.originals[static_cast<size_t>(code)] = info->handler;
        info->handler = RecordAndRun;
    }
}

MessageRecorder::~MessageRecorder() {
    for (int code = FirstCode; code <= LastCode; ++code) {
        NetCodeInfo* info = FindNetCodeInfo(static_cast<int16_t>(code));
        // Only entries that still hold RecordAndRun are put back; a handler installed in the
        // meantime stays.
        if (info != nullptr && info->handler == RecordAndRun) {
            info->handler = recording->originals[static_cast<size_t>(code)];
        }
    }
    recording = nullptr;
}

// This and the two getters below read through the shared pointer, so they may be called only while
// the recorder lives.
uint64_t MessageRecorder::Hash() const {
    return recording->hash;
}
uint64_t MessageRecorder::Count() const {
    return recording->count;
}
int MessageRecorder::Winner() const {
    return recording->winner;
}

// --- HeadlessBattle ----------------------------------------------------------------------------

HeadlessBattle::HeadlessBattle() {
    Prepare();
}

HeadlessBattle::~HeadlessBattle() {
    Restore();
}

void HeadlessBattle::Prepare() {
    std::string pattern = (fs::temp_directory_path() / "tessheadless-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, hence the modifiable string.
    root_ = ::mkdtemp(pattern.data());
    previous_ = fs::current_path();
    const fs::path install(TESS_SAMPLE_INSTALL_DIR);
    fs::create_directories(root_ / "game");
    if (fs::exists(install)) {
        for (const auto& entry : fs::directory_iterator(install)) {
            // Each entry is linked by itself into a real folder, so a new file made at the top
            // level lands in the temporary folder and not in the install.
            fs::create_symlink(entry.path(), root_ / "game" / entry.path().filename());
        }
    }
    fs::current_path(root_ / "game");
    for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const char* value = ::getenv(name);
        // An unset variable is kept as nullopt, apart from an empty one, so that Restore can unset
        // it again.
        savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    fs::create_directories(root_ / "home" / "Documents");
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (root_ / "home" / "Documents").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "home" / ".config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root_ / "home" / ".cache").c_str(), 1);
    // The clock is a member of this object, so Restore has to uninstall it before the object goes.
    tess::clock::InstallClock(&clock_);
}

void HeadlessBattle::Restore() {
    // First, while the message table still holds the replaced handlers and before
    // ResetMessagesState touches it.
    recorder_.reset();
    // Set as soon as the session exists, so a Start that failed after that point is cleaned up
    // here too.
    if (started_) {
        FreeBattleWorld(true);
        FreeNetSession();
    }
    ResetBattleWorldState();
    ResetTypeTablesState();
    ResetGameDataState();
    ResetFrameState();
    ResetMessagesState();
    tess::clock::InstallClock(nullptr);
    for (const auto& [name, value] : savedEnv_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    // The working folder lies inside root_, so it is left before the removal. The error_code forms
    // keep a failure from throwing out of the destructor.
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(root_, ec);
}

// Returns false with the reason in the result's report. The order matters: the resets come first,
// since what follows fills the state they clear.
bool HeadlessBattle::Start(const BattleOptions& options) {
    result_ = BattleResult{};
    auto fail = [this](const std::string& why) {
        result_.report = why;
        return false;
    };
    if (!options.randomMap &&
        !fs::exists(fs::path(TESS_SAMPLE_INSTALL_DIR) / "Scenario" / (options.scenario + ".SCN")))
        return fail("the sample install has no scenario " + options.scenario);

    ResetFrameState();
    GetFrameState().system.facts = &FixedFacts();
    ResetTypeTablesState();
    ResetGameDataState();
    ResetMessagesState();
    ResetBattleWorldState();
    CreateStartupLog();
    GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
    if (!GetArchiveManager()->InitArchiveManager()) return fail("no archive manager");
    CreateUserFolders(1);
    // The texts, as the program's start-up loads them: the set-up reads content names there.
    LoadStringTable();
    for (const std::string& archive : {std::string("Terrain.rsq"), std::string("SoundFX.rsq"),
                                       GetLanguageFolder() + "GameSpeech.rsq"}) {
        if (GetArchiveManager()->OpenArchive(archive, false, false) < 0)
            return fail("cannot open " + archive);
    }
    if (options.unitScripts) LoadAIScriptList();
    // Every roll of the battle comes from the seed.
    SeedGameRandom(options.seed);
    // The set-up has a generator of its own; with both seeded and the clock stepped by hand, a run
    // can be repeated and its message hash compared.
    SeedSetupRandom(options.seed);
    SetGameSpeed(options.speed);

    platform::session::SessionOptions session;
    session.transports = &loopback_;
    session.broadcastAddress = platform::session::LoopbackAddress();
    platform::session::SessionGuid app;
    app.bytes[0] = 0x35;
    if (!CreateNetSession(app, session)) return fail("no session");
    started_ = true;
    if (options.randomMap) return StartRandomMap(options);

    ScenarioHeader header;
    std::string reason;
    if (!ReadScenarioHeaderByName(options.scenario, header, reason)) return fail(reason);
    // A header that names one player still gives two sides.
    const int players = std::clamp(header.PlayerCount(), 2, PlayableSides);
    ApplySinglePlayerSetup(players);
    // With an idle person, side 0 stays uncontrolled and the computer plays from side 1 on;
    // otherwise it plays side 0 as well.
    const int firstComputerSide = options.idlePersonOnSideZero ? 1 : 0;
    for (int side = firstComputerSide; side < players; ++side)
        SetSideComputerControlled(side, true);
    TakeScenarioSetup(options.scenario, players);
    InstallWorldHandlers();
    // Side 0 is this machine's: its hero is the current hero.
    HeroRecord hero;
    hero.name = "Ann";
    hero.level = 1;
    const std::vector<uint8_t> heroBytes = HeroRecordToBytes(hero);
    HeroRecordBytes& current = GetCurrentHeroRecord();
    current.fill(0);
    // Copies no more than the smaller of the two sizes; the rest of the record stays zero from the
    // fill above.
    std::copy_n(heroBytes.begin(), std::min(heroBytes.size(), current.size()), current.begin());
    if (!StartScenarioGame(options.scenario)) return fail(GetBattleState().lastError);
    CreatePendingObjects();
    for (int side = firstComputerSide; side < players; ++side) {
        SideRecord* r = GetSideRecord(side);
        if (r == nullptr) continue;
        // A negative option keeps the scenario's level. An option of 0 does not stay 0, since the
        // check below turns it into 3.
        if (options.level >= 0) r->aiLevel = static_cast<uint16_t>(options.level);
        // The set-up leaves the person's side at level 0; played by the computer it plays as
        // the others do.
        if (r->aiLevel == 0) r->aiLevel = 3;
    }
    // Made only after the start-up objects exist, so the hash and the count cover the battle's
    // steps and not its set-up.
    recorder_ = std::make_unique<MessageRecorder>(options.keepMessages ? &result_.log : nullptr);
    startGameMs_ = GetGameClock();
    steps_ = 0;
    return true;
}

// Start's second half for a random map, called once the session exists. options.randomMap must be
// set, as it is read unchecked.
bool HeadlessBattle::StartRandomMap(const BattleOptions& options) {
    const RandomMapChoice& m = *options.randomMap;
    const int players = std::clamp(options.players, 2, PlayableSides);
    ApplySinglePlayerSetup(players);
    // The set-up's rules after its reset: fog, shroud, the extra neutral buildings and the
    // whole technology.
    auto& rules = GetBattleGameRules();
    rules.fill(0);
    tess::bytes::StoreU16(rules.data() + game_rules::Fog, 1);
    rules[game_rules::Shroud] = 1;
    rules[game_rules::ExtraNeutral] = 1;
    tess::bytes::StoreU16(rules.data() + game_rules::TechnologyLimit, 5);
    ResetComputerHeroSettings();
    // The personality the set-up gives a random map's computer players.
    GiveRandomMapPersonalities();
    for (int side = 0; side < players; ++side) {
        SideRecord* r = GetSideRecord(side);
        r->race = 0;
        const bool computer = side > 0 || !options.idlePersonOnSideZero;
        SetSideComputerControlled(side, computer);
        // An idle person gets 0, a computer side the option's level, or 2 when that is negative;
        // an option of 0 is raised to 3 on the next line.
        r->aiLevel = static_cast<uint16_t>(!computer ? 0 : options.level >= 0 ? options.level : 2);
        if (computer && r->aiLevel == 0) r->aiLevel = 3;
    }
    InstallWorldHandlers();
    // Side 0's hero as the creation pages make it, of the side's race.
    HeroRecord hero;
    hero.name = "Ann";
    hero.race = 0;
    ApplyNewHeroDefaults(hero);
    const std::vector<uint8_t> heroBytes = HeroRecordToBytes(hero);
    HeroRecordBytes& current = GetCurrentHeroRecord();
    current.fill(0);
    std::copy_n(heroBytes.begin(), std::min(heroBytes.size(), current.size()), current.begin());
    // The size choice 0 to 3 becomes an edge of 64, 128, 192 or 256; a choice outside is clamped,
    // so 7 also gives 256.
    if (!StartRandomMapGame(64 * (std::clamp(m.size, 0, 3) + 1), m.structures, m.climate,
                            m.placements, m.resources))
        return [this] {
            result_.report = GetBattleState().lastError;
            return false;
        }();
    CreatePendingObjects();
    recorder_ = std::make_unique<MessageRecorder>(options.keepMessages ? &result_.log : nullptr);
    startGameMs_ = GetGameClock();
    steps_ = 0;
    return true;
}

// One 25 ms step; returns whether the battle is decided. The clock moves before the tick, so that
// the game sees the new time.
bool HeadlessBattle::Step() {
    if (!started_) return false;
    clock_.Advance(StepMs);
    const uint32_t now = tess::clock::TimeGetTime();
    GameTick(now);
    if (++steps_ % 2 == 0) {
        BackgroundPump();
        InterfaceEvent tick;
        tick.code = ev::Tick;
        BattleScreenHandler(&tick);
    }
    // The conditions shown at the start hold the game until someone closes them.
    if (MapView* view = GetMapView()) {
        if (dynamic_cast<VictoryConditionsDialog*>(GetMapCursorObject(view)) != nullptr)
            CloseActiveDialog();
    }
    result_.ticks = steps_;
    // Measured on the game's clock from the end of Start, not as steps times 25.
    result_.gameMs = GetGameClock() - startGameMs_;
    if (recorder_) {
        result_.messageHash = recorder_->Hash();
        result_.messages = recorder_->Count();
        if (recorder_->Winner() >= 0) {
            result_.decided = true;
            result_.winner = recorder_->Winner();
        }
    }
    // A lost local side ends the events' checks: the last side standing has won.
    if (!result_.decided && GetEventsState().localOutcomeDecided) {
        int standing = -1, count = 0;
        for (int side = 0; side < PlayableSides; ++side) {
            if (IsSidePresent(side) && !IsSideOut(side)) {
                standing = side;
                ++count;
            }
        }
        // Exactly one side must remain; with none or several standing, the battle stays undecided.
        if (count == 1) {
            result_.decided = true;
            result_.winner = standing;
        }
    }
    return result_.decided;
}

// The limit is tested before each step, so the last step may pass it. The report gives whole
// seconds: 90500 ms reads as 90 s.
const BattleResult& HeadlessBattle::RunUntilDecided(uint32_t maxGameMs) {
    while (started_ && !result_.decided && result_.gameMs < maxGameMs) Step();
    Count();
    if (started_ && !result_.decided) {
        result_.report = "undecided after " + std::to_string(result_.gameMs / 1000) +
                         " s of game time: " + CountsText();
    }
    return result_;
}

void HeadlessBattle::RunFor(uint32_t gameMs) {
    // Counted from the time already played, so two calls with 1000 run to about 2000 ms, unless
    // the battle is decided sooner.
    const uint32_t until = result_.gameMs + gameMs;
    while (started_ && !result_.decided && result_.gameMs < until) Step();
    Count();
}

// Counts afresh from the registry's list of each side. Step does not do this, so the counts are
// current only after a call that runs it.
void HeadlessBattle::Count() {
    const ObjectRegistry* registry = GetObjectRegistry();
    for (int side = 0; side < 6; ++side) {
        SideCounts& c = result_.sides[static_cast<size_t>(side)];
        c = SideCounts{};
        c.out = IsSideOut(side);
        if (registry == nullptr) continue;
        for (const WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            // Inactive objects are still linked in the side's list but do not count.
            if (o->inactive != 0) continue;
            if (o->kind == ObjectKindUnitValue) ++c.units;
            if (o->kind == ObjectKindBuildingValue) ++c.buildings;
        }
    }
}

const BattleResult& HeadlessBattle::Result() {
    Count();
    return result_;
}

// Gives text such as "side 1: 4 units, 2 buildings (out); " for each side present, after
// refreshing the counts.
std::string HeadlessBattle::CountsText() {
    Count();
    std::ostringstream out;
    for (int side = 0; side < 6; ++side) {
        if (!IsSidePresent(side)) continue;
        const SideCounts& c = result_.sides[static_cast<size_t>(side)];
        out << "side " << side << ": " << c.units << " units, " << c.buildings << " buildings"
            << (c.out ? " (out)" : "") << "; ";
    }
    return out.str();
}

}  // namespace headless
