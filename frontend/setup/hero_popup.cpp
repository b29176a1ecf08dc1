// The hero popup: the question to the slot's machine, its answer built from that machine's hero,
// and the answer shown in window 296 on the machine that asked.

#include "frontend/setup/hero_popup.h"

#include <algorithm>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/setup/computer_page.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "heroes/sheet/talent_table.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/program_status.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

constexpr int32_t PopupX = 137;
constexpr int32_t PopupY = 57;
constexpr int32_t PopupDepth = 33300;
constexpr int32_t Centred = 1;
constexpr int32_t HeroModeGroup = 234;
// The text shown in place of the mode when the reply's HeroModeShown word is zero.
constexpr int32_t HeroModeUnknown = 6;
constexpr int32_t PopupPageTexts = 224;
constexpr int32_t HeroModeLine = 12;
// Compared as an unsigned value; read as a signed 16-bit number it would be -1.
constexpr uint16_t NoneChosen = 65535;

// The hero record's speciality flags and codes.
constexpr size_t SpecialityTakenOffset = 4978;
constexpr size_t SpecialityCodeOffset = 4986;
constexpr int SpecialitySlots = 8;

// 16-bit values copied from the hero record, by reply offset.
struct Copied {
    size_t reply;
    size_t record;
};
// In each pair the reply offset comes first: {50, 74} copies bytes 74 and 75 of the record to 50
// and 51 of the reply. Reply bytes not covered here are stored by BuildHeroInfoReply itself or
// stay zero.
constexpr Copied Words[] = {
    {28, 36},  {30, 38},  {32, 42},  {34, 44},    {36, 46},    {38, 48},  {40, 4976},
    {42, 50},  {44, 56},  {46, 62},  {48, 68},    {50, 74},    {52, 80},  {54, 86},
    {56, 92},  {58, 98},  {60, 104}, {62, 110},   {64, 116},   {66, 122}, {68, 128},
    {80, 134}, {82, 140}, {84, 146}, {86, 152},   {88, 158},   {90, 164}, {92, 170},
    {94, 176}, {96, 182}, {98, 188}, {108, 5188}, {110, 5192},
};
// The reply offsets shown by statistic labels 0-23.
constexpr size_t StatisticOffsets[StatisticLabelCount] = {
    50, 52, 54, 60, 62, 58, 56, 66, 64, 68, 42, 46, 44, 48, 80, 82, 84, 86, 92, 94, 96, 88, 90, 98};

// Specialities that come in steps: the popup shows how many.
bool IsCountedSpeciality(int32_t code) {
    // Seen from the code itself, the counted ones are 17 and 60 to 63.
    const int32_t base = code - 2;
    return base == 15 || (base >= 58 && base <= 61);
}

std::string PopupText(int32_t group, int32_t n) {
    InterfaceSystem* ui = GetInterfaceSystem();
    // Without an interface system or a text the result is empty, because a std::string must not be
    // built from a null pointer.
    const char* text = ui ? ui->GetInterfaceText(group, n) : nullptr;
    return text ? text : "";
}

std::string PopupStringText(int32_t id) {
    const char* text = GetString(id, nullptr, 0);
    return text ? text : "";
}

int16_t Word(const uint8_t* reply, size_t offset) {
    return static_cast<int16_t>(LoadU16(reply + offset));
}

// A class or profession as the popup names it: string 294 for none chosen.
std::string ChosenName(uint16_t value, const std::string& name) {
    return value == NoneChosen ? PopupStringText(StringDefaultPersonality) : name;
}

// The hero's own face when its name is a plain file name and the faces archive holds it, else
// the numbered portrait.
std::string PortraitFile(const std::string& name, int16_t portrait) {
    if (!name.empty() && tess::files::IsSafeFileName(name)) {
        // A hero named Arda is looked up as ArdaHeroPic_Panel.bmp; if the archive lacks it,
        // portrait 12 gives HeroPic12_Panel.bmp.
        const std::string own = FormatText("%sHeroPic_Panel.bmp", {TextArg(name)});
        const int slot = GetHeroFacesArchive();
        ArchiveManager* archives = GetArchiveManager();
        if (slot >= 0 && archives != nullptr && archives->ArchiveSlotHasEntry(slot, own))
            return own;
    }
    return FormatText("HeroPic%d_Panel.bmp", {TextArg(static_cast<int>(portrait))});
}

// Expects a full-size reply, which HandleHeroInfoReply has checked. It keeps a copy, then opens
// the window or refills the one already open.
void ShowReply(const uint8_t* reply) {
    ComputerPageState& p = GetGameSetupState().computerPage;
    std::copy_n(reply, HeroInfoReplySize, p.shownReply.begin());
    p.replyShown = 1;
    const uint32_t askedAt = LoadU32(reply + hero_reply::AskedAt);
    // The time is this machine's own, sent with the question and returned unchanged, so the two
    // clocks need not agree. Unsigned subtraction also holds across a wrap: asked at 0xFFFFFFF0
    // and answered at 0x10 gives 32 ms.
    p.answerMs = static_cast<int32_t>(NetTimeNow() - askedAt);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    const int32_t w = HeroInfoWindowId;
    // Opening and the modal step happen once; a further answer only rewrites the controls. If the
    // window cannot be opened, no control is touched.
    if (!ui->IsWindowOpen(w)) {
        if (!ui->OpenWindow(w, PopupX, PopupY, PopupDepth, ComputerHeroPageEvent)) return;
        ui->MakeTopWindowModal();
    }
    GetGameSetupState().computerPage.callbackEnabled = 1;
    ui->SetControlState(w, cpuctl::Close, 0, state::Normal);
    ui->SetControlText(w, cpuctl::PopupTitle, 0, PopupStringText(StringHeroInfoTitle).c_str());

    tess::bytes::ByteReader r(reply, hero_offset::NameSize, "message 3035");
    const std::string name = r.Text(hero_offset::NameSize, "name");
    if (Display* d = GetDisplay()) {
        const std::string file = PortraitFile(name, Word(reply, hero_reply::Portrait));
        d->SetPictureFile(HeroPortraitPictureId, file.c_str());
    }
    auto centred = [&](int32_t control, int32_t instance, const std::string& text) {
        ui->SetLabelAlignment(w, control, instance, Centred);
        ui->SetControlText(w, control, instance, text.c_str());
    };
    centred(cpuctl::HeroName, 0, name);
    const int16_t mode = Word(reply, hero_reply::HeroMode);
    centred(cpuctl::Lines, HeroModeLine,
            PopupText(HeroModeGroup,
                      Word(reply, hero_reply::HeroModeShown) != 0 ? mode : HeroModeUnknown));
    // Captions take texts 4 to 6 of the group whose texts 0 to 3 are the patterns for the four
    // lines below.
    for (int32_t k = 0; k < 3; ++k) centred(cpuctl::Captions, k, PopupText(PopupPageTexts, 4 + k));
    centred(cpuctl::AnswerTime, 0,
            FormatText(PopupStringText(StringAnswerTime), {TextArg(p.answerMs)}));

    const int16_t race = Word(reply, hero_reply::Race);
    // Class and profession are read unsigned so that 65535 matches NoneChosen; the name lookups
    // get them as signed values.
    const uint16_t heroClass = LoadU16(reply + hero_reply::Class);
    const uint16_t profession = LoadU16(reply + hero_reply::Profession);
    const std::string lines[4] = {
        HeroRaceName(race),
        ChosenName(heroClass, HeroClassName(static_cast<int16_t>(heroClass), race)),
        ChosenName(profession, HeroProfessionName(static_cast<int16_t>(profession), race)),
        std::to_string(Word(reply, hero_reply::Level)),
    };
    for (int32_t k = 0; k < 4; ++k) {
        ui->SetControlText(w, cpuctl::Lines, k,
                           FormatText(PopupText(PopupPageTexts, k), {TextArg(lines[k])}).c_str());
    }
    for (int32_t k = 0; k < StatisticLabelCount; ++k) {
        // Label 0, for example, shows the word at reply offset 50, which came from offset 74 of
        // the hero record.
        const std::string value = std::to_string(Word(reply, StatisticOffsets[k]));
        ui->SetControlText(w, cpuctl::Statistics, k, value.c_str());
    }
    centred(cpuctl::Speciality, 0,
            HeroSpecialityText(static_cast<int32_t>(LoadU32(reply + hero_reply::Speciality)),
                               LoadU32(reply + hero_reply::SpecialityCount)));
    ui->MarkWindowDirty(w);
}

}  // namespace

// Runs on the machine that was asked and packs its hero into the fixed layout that ShowReply
// reads. Offsets on the two sides have to change together.
std::vector<uint8_t> BuildHeroInfoReply(const HeroRecordBytes& hero, int32_t requester,
                                        uint32_t askedAt) {
    // The zero fill also ends the name: at most 19 characters are copied, so the last of the 20
    // bytes stays 0.
    std::vector<uint8_t> reply(HeroInfoReplySize, 0);
    // The name as a terminated text inside its 20 bytes.
    for (size_t i = 0; i + 1 < hero_offset::NameSize && hero[hero_offset::Name + i] != 0; ++i)
        reply[i] = hero[hero_offset::Name + i];
    tess::bytes::StoreU32(reply.data() + 20, LoadU32(hero.data() + 28));
    tess::bytes::StoreU32(reply.data() + 24, LoadU32(hero.data() + 32));
    for (const Copied& c : Words)
        tess::bytes::StoreU16(reply.data() + c.reply, LoadU16(hero.data() + c.record));
    // Stays -1 when no speciality is taken, and HeroSpecialityText turns that into an empty text.
    int32_t shown = -1;
    uint32_t count = 0;
    for (int k = 0; k < SpecialitySlots; ++k) {
        // Flag and code of one slot are found by the same k: for k = 3 the flag is at 4981 and the
        // code at 4986 + 6 = 4992.
        if (hero[SpecialityTakenOffset + static_cast<size_t>(k)] == 0) continue;
        const int32_t code =
            static_cast<int16_t>(LoadU16(hero.data() + SpecialityCodeOffset + 2 * k));
        // The last taken slot wins, while the count adds 4 for each counted one. Taken codes 17
        // and then 60 give code 60 and count 8.
        shown = code;
        if (IsCountedSpeciality(code)) count += 4;
    }
    tess::bytes::StoreU32(reply.data() + hero_reply::Speciality, static_cast<uint32_t>(shown));
    tess::bytes::StoreU32(reply.data() + hero_reply::SpecialityCount, count);
    // Requester and time are handed back as received: the first lets the asking machine know its
    // own answer, the second lets it measure the delay.
    tess::bytes::StoreU32(reply.data() + hero_reply::Requester, static_cast<uint32_t>(requester));
    tess::bytes::StoreU32(reply.data() + hero_reply::AskedAt, askedAt);
    return reply;
}

std::string HeroSpecialityText(int32_t code, uint32_t count) {
    // The code arrives in a message, so it is checked before it indexes the table.
    if (code < 0 || code >= SpecialityCount) return {};
    // The count is shown only for specialities that come in steps, as in "name (8)"; for others it
    // is ignored.
    const std::string& name = GetSpecialityRecord(code).name;
    if (!IsCountedSpeciality(code)) return name;
    return FormatText("%s (%d)", {TextArg(name), TextArg(static_cast<int64_t>(count))});
}

void SetHeroInfoOpen(uint8_t open) {
    GetGameSetupState().computerPage.heroInfoOpen = open != 0;
}

// A computer slot is shown directly from this machine. For a person's slot only the question is
// sent, and the popup appears when HandleHeroInfoReply gets the answer.
void OpenHeroInfo(int slot) {
    if (slot < 0 || slot >= SetupSlotCount) return;
    GameSetupState& s = GetGameSetupState();
    SetHeroInfoOpen(1);
    s.computerPage.replyShown = 0;
    const int32_t kind = s.slotKind[static_cast<size_t>(slot)];
    if (kind == SlotComputer) {
        OpenComputerHeroPage(slot);
        return;
    }
    if (kind != SlotHuman) return;
    s.computerPage.heroInfoSlot = slot;
    // The question is 12 bytes: session slot at 0, asked slot at 4, two filler bytes at 6 and the
    // clock at 8. HandleHeroInfoRequest reads it at these same offsets.
    tess::bytes::ByteWriter w;
    w.I32(RefreshLocalSessionSlot());
    w.I16(static_cast<int16_t>(slot));
    w.U16(0);
    w.U32(NetTimeNow());
    SendSetupToAll(SetupHeroInfoRequest, w.Take(), true);
}

// Clearing the mark as well as closing the window matters: an answer still on its way is then
// dropped and does not open the popup again.
void CloseHeroInfo() {
    SetHeroInfoOpen(0);
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(HeroInfoWindowId);
}

void HandleHeroInfoRequest(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < HeroInfoRequestSize) return;
    const GameSetupState& s = GetGameSetupState();
    const int16_t asked = static_cast<int16_t>(LoadU16(payload + 4));
    // The question goes out to all, and only the machine sitting in the asked slot replies.
    if (s.localSetupSlot < 0 || asked != s.localSetupSlot) return;
    // The answer goes to the machine that sent the question, whatever the payload names.
    const int sender = SetupMessageSender();
    if (sender < 0) return;
    const int32_t requester = static_cast<int32_t>(LoadU32(payload));
    SendSetupToSessionSlot(sender, SetupHeroInfoReply,
                           BuildHeroInfoReply(s.hero, requester, LoadU32(payload + 8)));
}

void HandleHeroInfoReply(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < HeroInfoReplySize) return;
    const GameSetupState& s = GetGameSetupState();
    const int32_t requester = static_cast<int32_t>(LoadU32(payload + hero_reply::Requester));
    // An answer counts only while the popup is wanted here and when it names this machine as the
    // one that asked.
    if (!s.computerPage.heroInfoOpen || requester != RefreshLocalSessionSlot()) return;
    ShowReply(payload);
}

// Each machine gets both handlers, as it may ask about others and be asked about its own hero.
void InstallHeroPopupHandlers() {
    SetNetCodeHandler(SetupHeroInfoRequest, HandleHeroInfoRequest);
    SetNetCodeHandler(SetupHeroInfoReply, HandleHeroInfoReply);
}
