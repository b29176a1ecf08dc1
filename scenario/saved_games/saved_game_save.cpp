/*
 * Builds the plain content of the running battle in memory, scrambles it and puts it in the
 * current hero's saved game file. SaveGame drives the work: path and folder first, then the header
 * with its summary, then the chunks from their owners, and the disk last, so a battle that cannot
 * be written never reaches the file. The order of the chunks is a contract with WalkSavedGame,
 * which refuses a required chunk out of its place. SaveGame leaves the reason for a failure in one
 * shared string that GetSavedGameError gives out. Two small queries test whether the file opens
 * and read its header alone.
 */
#include <signal.h>

#include <cstring>

#include "frame/clock/game_clock.h"
#include "frame/settings/program_options.h"
#include "frame/system/random_numbers.h"
#include "frame/system/safe_file_name.h"
#include "frame/system/user_folders.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/retinue/retinue_state.h"
#include "map/displays/on_map_displays.h"
#include "map/fog/fog_of_war.h"
#include "map/map_state.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "platform/files/files.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "records/loading_progress.h"
#include "records/options_record.h"
#include "records/player_sides.h"
#include "records/saved_game_stream.h"
#include "scenario/battle/battle_world.h"
#include "scenario/battle/computer_player_steps.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "scenario/saved_games/game_state_block.h"
#include "scenario/saved_games/save_scrambling.h"
#include "scenario/saved_games/saved_games.h"
#include "scenario/saved_games/saved_keyboard_block.h"
#include "world/conversion/group_effects.h"
#include "world/heroes/expertise_slots.h"
#include "world/objects/object_registry.h"
#include "world/sprites/sprite_manager.h"

namespace {

// Temporary files that a save killed before its rename left beside the saved game: those of
// processes that no longer run.
void RemoveStaleTemporaryFiles(const std::string& folder, const std::string& name) {
    // The process number is read from right behind this prefix: for "Hero.ZV2" the file
    // ".Hero.ZV2.tmp412" gives 412.
    const std::string prefix = "." + name + ".tmp";
    for (const tess::files::FoundFile& f : tess::files::FindFiles(folder + "/" + prefix + "*")) {
        if (f.isFolder || f.name.size() <= prefix.size()) continue;
        const long pid = std::strtol(f.name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH counts as
        // gone: EPERM means that the process runs under another user, so its file stays. The test
        // for pid <= 0 must come first, because kill takes 0 and negative numbers as process
        // groups.
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            tess::files::DeleteFile(folder + "/" + f.name);
        }
    }
}

}  // namespace

std::string& SavedGameErrorText() {
    // Built at the first call and kept until the program ends, so the references handed out stay
    // valid.
    static std::string error;
    return error;
}

const std::string& GetSavedGameError() {
    return SavedGameErrorText();
}

std::string SavedGameFileName(const std::string& heroName) {
    if (heroName.empty() || heroName == "." || heroName == "..") return {};
    std::string name = heroName;
    MakeSafeFileName(name);
    for (char& c : name) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would fall
        // below 0x20 and turn into "_" too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    name += ".ZV2";
    // A name that still fails after the cleaning becomes empty, which SavedGamePath passes on as a
    // refusal.
    return tess::files::IsSafeFileName(name) ? name : std::string();
}

std::string SavedGamePath() {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    const char* text = reinterpret_cast<const char*>(hero.data() + HeroNameOffset);
    // At most 20 bytes are read, so a name that fills them needs no closing zero: a five-letter
    // name gives 5, a full one 20.
    const std::string name = SavedGameFileName(std::string(text, strnlen(text, 20)));
    if (name.empty()) return {};
    return GetSavedGamesFolder() + "/" + name;
}

SavedGameHeader MakeSavedGameHeader() {
    SavedGameHeader h;
    const uint16_t mode = GetGameMode();
    h.gameMode = mode;
    h.clock = GetGameClock();
    h.randomNumber = static_cast<uint16_t>(RollDice(1, 32000, 0));
    h.playerCount = 1;
    h.localPlayer = static_cast<uint16_t>(GetLocalPlayerIndex());
    // Without a map view these fields keep their defaults; BuildSavedGameContent then refuses the
    // save.
    if (const MapView* view = GetMapView()) {
        h.resolution = ResolutionCode(view->screenWidth);
        h.viewCentreX = static_cast<int16_t>(GetViewCenterX(view));
        h.viewCentreY = static_cast<int16_t>(GetViewCenterY(view));
    }
    // A countdown that has run out is kept as none: loaded back it would raise its flag again.
    if (IsMapTimerRunning()) {
        h.timerElapsed = GetMapTimerElapsed();
        h.timerDuration = GetMapTimerDuration();
        h.timerEvent = GetMapTimerEvent();
    }
    SaveMapCounter(h.mapCounter.data());
    return h;
}

bool BuildSavedGameContent(const SavedGameHeader& header, std::vector<uint8_t>& out,
                           std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const MapView* view = GetMapView();
    ObjectRegistry* registry = GetObjectRegistry();
    SpriteManager* sprites = GetSpriteManager();
    if (view == nullptr || registry == nullptr || sprites == nullptr) {
        return fail("no battle is running");
    }
    tess::bytes::ByteWriter w;
    header.Write(w);
    MemorySavedGameStream stream;
    // The header's bytes become the start of the stream's buffer. The reserve comes after this
    // assignment, which may replace the buffer along with its capacity.
    stream.Written() = w.Take();
    // The fog layers and the game-state block alone take 1.3 MB.
    stream.Written().reserve(size_t{2} << 20);
    if (!WriteCampaignChunk(stream) || !WriteMapSettingsChunk(stream)) {
        return fail("the campaign block or the map settings cannot be written");
    }
    {
        GameStateBlock block = CaptureGameState();
        tess::bytes::ByteWriter b;
        b.U32(SaveTag("SGDC"));
        // The size field counts the chunk header as well as the body: a body of 100 bytes behind a
        // header of 8 would give 108.
        b.U32(static_cast<uint32_t>(save_body::GameState + SaveChunkHeaderSize));
        block.Write(b);
        stream.Write(b.Buffer().data(), b.Size());
    }
    if (!SaveKeyboardBlock(stream) || !playersteps::SaveComputerPlayers(stream)) {
        return fail("the control groups or the computer players cannot be written");
    }
    {
        tess::bytes::ByteWriter m;
        WriteMapChunk(view, m);
        stream.Write(m.Buffer().data(), m.Size());
    }
    // The registry must come before the objects and the events after them: the walk looks for
    // object groups right behind "SDIS" and takes the first tag of another kind as their end.
    if (!registry->SaveRegistryChunk(stream)) return fail("the object registry cannot be written");
    if (!sprites->VisitAllSprites(stream)) return fail("an object cannot be written");
    if (!WriteEventStateChunk(stream) || !SaveRetinue(stream) || !SaveWeather(stream) ||
        !SaveFogLayers(stream)) {
        return fail("the events, retinue, weather or fog cannot be written");
    }
    {
        tess::bytes::ByteWriter g;
        WriteGroupEffectChunk(g);
        g.U32(SaveTag("SGPS"));
        g.U32(static_cast<uint32_t>(save_body::Specialities + SaveChunkHeaderSize));
        uint8_t slots[save_body::SpecialitySlots];
        WriteSideSpecialitySlots(slots);
        g.Bytes(slots, sizeof slots);
        // The advanced options the battle runs under go back into force with it.
        WriteAdvancedOptionsRecord(g, GetProgramOptions().advanced);
        stream.Write(g.Buffer().data(), g.Size());
    }
    // Only complete content is handed over; after a failure above, `out` is as the caller gave it.
    out = std::move(stream.Written());
    return true;
}

bool SaveGame() {
    SavedGameErrorText().clear();
    const std::string path = SavedGamePath();
    if (path.empty()) {
        SavedGameErrorText() = "the hero's name cannot name a saved game";
        return false;
    }
    const std::string folder = GetSavedGamesFolder();
    if (!tess::files::CreateFolders(folder)) {
        SavedGameErrorText() = "the folder \"" + folder + "\" cannot be created";
        return false;
    }
    // SavedGamePath joins folder and name with one "/", so behind a folder of 10 characters the
    // name starts at index 11.
    const std::string name = path.substr(folder.size() + 1);
    RemoveStaleTemporaryFiles(folder, name);
    std::vector<uint8_t> plain;
    SavedGameHeader header = MakeSavedGameHeader();
    FillSavedGameSummary(header);
    // The content is complete before the writer begins, so a failure here leaves the saved game
    // file alone; the error text is already set by the call.
    if (!BuildSavedGameContent(header, plain, &SavedGameErrorText())) return false;
    const std::vector<uint8_t> scrambled = ScrambleSaveContent(plain.data(), plain.size());
    tess::files::AtomicFileWriter writer;
    if (!writer.Begin(path) || !writer.Write(scrambled.data(), scrambled.size()) ||
        !writer.Commit()) {
        SavedGameErrorText() =
            path + ": cannot be written (" + std::strerror(writer.LastError()) + ")";
        return false;
    }
    return true;
}

bool SavedGameExists() {
    const std::string path = SavedGamePath();
    // Tests only that the file opens; whether its content is whole shows when it is read.
    return !path.empty() && tess::files::CanOpenForReading(path);
}

bool ReadSavedGameHeader(SavedGameHeader& out) {
    const std::string path = SavedGamePath();
    if (path.empty()) return false;
    // Scrambled content can only be read in whole blocks, so the count is rounded up: a header of
    // 100 bytes in blocks of 64 would need (100 + 63) / 64 = 2. On disk each block also carries
    // its check bytes, which the read length below adds.
    const size_t blocks = (SavedGameHeaderSize + ScrambleBlockSize - 1) / ScrambleBlockSize;
    std::vector<uint8_t> scrambled;
    if (!tess::files::ReadFileStart(path, scrambled,
                                    blocks * (ScrambleBlockSize + ScrambleCheckSize))) {
        return false;
    }
    std::vector<uint8_t> plain;
    if (!UnscrambleSaveContent(scrambled.data(), scrambled.size(), plain, SavedGameHeaderSize)) {
        return false;
    }
    tess::bytes::ByteReader r(plain.data(), plain.size(), path);
    return out.Read(r);
}
