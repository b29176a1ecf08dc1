/*
 * Converts a saved game's header between its fields and a fixed byte layout, and gathers what the
 * load dialogs show. FillSavedGameSummary composes the title from the current hero and the
 * battle's name, stamps the local time, and shrinks the middle of the screen picture to a preview
 * with a frame drawn over it. Write and Read go through the fields in the same order, so both
 * sequences have to change together with the offsets in save_header. The game mode must be set
 * before the summary is filled, since it selects the battle's name.
 */
#include "scenario/saved_games/saved_game_header.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "map/map_state.h"
#include "map/view/view_geometry.h"
#include "records/hero_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"

using namespace save_header;

void SavedGameHeader::Write(tess::bytes::ByteWriter& w) const {
    const size_t start = w.Size();
    w.U16(gameMode);
    w.Zeros(2);
    w.U32(clock);
    w.U16(randomNumber);
    w.U16(playerCount);
    w.U16(localPlayer);
    w.U16(resolution);
    w.U16(3);
    w.I16(viewCentreX);
    w.I16(viewCentreY);
    w.Zeros(2);
    w.U32(timerElapsed);
    w.U32(timerDuration);
    w.I16(timerEvent);
    w.U8(1);
    w.Zeros(1);
    w.Bytes(mapCounter.data(), mapCounter.size());
    // The buffer has the full size whatever the preview holds: a short preview is padded with
    // black and a long one is cut, so the summary still lands at its offset.
    std::vector<uint8_t> pixels(PreviewSize, 0);
    for (size_t i = 0; i < preview.size() && 2 * i + 1 < pixels.size(); ++i) {
        tess::bytes::StoreU16(pixels.data() + 2 * i, preview[i]);
    }
    w.Bytes(pixels.data(), pixels.size());
    w.Text(summary, SummarySize);
    w.Text(date.substr(0, DateMaxLength), DateSize);
    (void)start;
}

bool SavedGameHeader::Read(tess::bytes::ByteReader& r) {
    if (r.Remaining() < SavedGameHeaderSize) {
        r.Fail("header", "the header is cut short");
        return false;
    }
    const size_t start = r.Offset();
    // Fields are gathered in a local header and moved over at the end, so a failed read leaves
    // this object as it was.
    SavedGameHeader h;
    h.gameMode = r.U16("game mode");
    r.Skip(2, "reserved");
    h.clock = r.U32("clock");
    h.randomNumber = r.U16("random number");
    h.playerCount = r.U16("player count");
    h.localPlayer = r.U16("local player");
    h.resolution = r.U16("resolution");
    r.U16("constant");
    h.viewCentreX = r.I16("view centre x");
    h.viewCentreY = r.I16("view centre y");
    r.Skip(2, "reserved");
    h.timerElapsed = r.U32("countdown elapsed");
    h.timerDuration = r.U32("countdown duration");
    h.timerEvent = r.I16("countdown event");
    // Covers the byte 1 and the zero byte after it; neither this nor the constant 3 above is
    // checked.
    r.Skip(2, "constant");
    r.Bytes(h.mapCounter.data(), h.mapCounter.size(), "map counter");
    std::vector<uint8_t> pixels(PreviewSize);
    r.Bytes(pixels.data(), pixels.size(), "preview");
    for (size_t i = 0; i < h.preview.size(); ++i)
        h.preview[i] = tess::bytes::LoadU16(&pixels[2 * i]);
    h.summary = r.Text(SummarySize, "summary");
    h.date = r.Text(DateSize, "date");
    // The offset check catches a field list that no longer adds up to SavedGameHeaderSize.
    if (!r.Ok() || r.Offset() != start + SavedGameHeaderSize) return false;
    *this = std::move(h);
    return true;
}

// Unlisted widths share code 0 with 800, so 1440 comes back from ResolutionWidth as 800.
uint16_t ResolutionCode(int screenWidth) {
    switch (screenWidth) {
        case 1600:
            return 3;
        case 1280:
            return 2;
        case 1024:
            return 1;
        default:
            return 0;
    }
}

int ResolutionWidth(uint16_t code) {
    static constexpr int Widths[] = {800, 1024, 1280, 1600};
    return code < 4 ? Widths[code] : 0;
}

// The pitch counts 16-bit pixels, not bytes. A null image gives an all-black preview of full size.
std::vector<uint16_t> MakeSavedGamePreview(const uint16_t* pixels, int width, int height,
                                           int pitchPixels, int left, int top, bool is555) {
    std::vector<uint16_t> out(size_t{PreviewWidth} * PreviewHeight, 0);
    if (pixels == nullptr) return out;
    // 5-5-5 keeps red at bit 10 and five bits of green; 5-6-5 keeps red at bit 11 and six bits of
    // green. Blue is the low five bits in both.
    const int greenBits = is555 ? 5 : 6;
    const int redShift = is555 ? 10 : 11;
    const uint16_t greenMask = is555 ? 0x1F : 0x3F;
    for (int row = 0; row < PreviewHeight; ++row) {
        for (int col = 0; col < PreviewWidth; ++col) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int x = left + 2 * col + dx, y = top + 2 * row + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    const uint16_t p = pixels[static_cast<size_t>(y) * pitchPixels + x];
                    // Each channel is widened to eight bits before summing, so both formats
                    // average on one scale: full green is 31 << 3 = 248 from 5-5-5 and 63 << 2 =
                    // 252 from 5-6-5.
                    r += ((p >> redShift) & 0x1F) << 3;
                    g += ((p >> 5) & greenMask) << (8 - greenBits);
                    b += (p & 0x1F) << 3;
                    ++n;
                }
            }
            // A block that lies even partly outside the image stays black, so the divisions by 4
            // below always have four samples.
            if (n < 4) continue;
            r /= 4;
            g /= 4;
            b /= 4;
            out[static_cast<size_t>(row) * PreviewWidth + col] =
                static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        }
    }
    return out;
}

// What the battle is, after the hero's name: the campaign event or province, the random map's
// text, or the scenario's name.
std::string SavedGameBattleName(uint16_t gameMode) {
    // In mode 2 an active event's title takes precedence over the province's name; with neither,
    // the name is empty.
    if (gameMode == 2) {
        const CampaignFlowState& flow = GetCampaignFlow();
        if (flow.state.eventActive != 0) return flow.state.eventTitle;
        ProvinceRecord province;
        return GetCurrentProvince(province) ? province.name : std::string();
    }
    const BattleState& battle = GetBattleState();
    if (battle.randomMap != 0) {
        char text[SummarySize] = {};
        const char* random = GetString(287, text, static_cast<int16_t>(sizeof text));
        return random ? random : "";
    }
    return battle.mapSettings.Name();
}

void FillSavedGameSummary(SavedGameHeader& header) {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    const char* name = reinterpret_cast<const char*>(hero.data() + HeroNameOffset);
    // The name is read up to its zero byte or 20 bytes, whichever comes first, so it need not be
    // terminated.
    const std::string heroName(name, strnlen(name, 20));
    header.summary = heroName + "  -  " + SavedGameBattleName(header.gameMode);
    // Leaves at most 127 characters, one byte less than the field.
    if (header.summary.size() >= SummarySize) header.summary.resize(SummarySize - 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[DateSize] = {};
    std::strftime(date, DateMaxLength + 1, "%H:%M:%S  -  %a, %b %d, %Y", &local);
    header.date = date;

    // A full-size black preview is set first, so the early returns below still leave one that fits
    // the header.
    header.preview.assign(size_t{PreviewWidth} * PreviewHeight, 0);
    Display* display = GetDisplay();
    const MapView* view = GetMapView();
    if (display == nullptr || view == nullptr) return;
    // The sampled rectangle is twice the preview's size, so subtracting one preview width from the
    // middle centres it: a view 1024 wide gives 512 - 242 = 270, and columns 270 to 753 are read.
    // A view narrower than 484 gives a negative left, which MakeSavedGamePreview tolerates.
    const int left = GetViewPixelWidth(view) / 2 - PreviewWidth;
    const int top = GetViewPixelHeight(view) / 2 - PreviewHeight;
    display->HideMouseCursor();
    display->AcquireDisplayLock();
    int32_t pitch = 0;
    if (const uint8_t* pixels = display->LockPicture(0, nullptr, &pitch)) {
        if (tess::display::Surface* s = display->GetPictureSurface(0)) {
            header.preview = MakeSavedGamePreview(reinterpret_cast<const uint16_t*>(pixels),
                                                  s->Width(), s->Height(), pitch / 2, left, top,
                                                  display->IsPixelFormat555());
        }
        display->UnlockPicture(0);
    }
    display->ReleaseDisplayLock();
    display->ShowMouseCursor();

    // The frame the load dialogs show the preview in: its pixels that are not black cover the
    // preview.
    constexpr int32_t FramePicture = 126;
    // Without the frame picture the preview keeps the plain screen image.
    if (!display->EnsurePictureLoaded(FramePicture)) return;
    const tess::display::Surface* frame = display->GetPictureSurface(FramePicture);
    pitch = 0;
    const uint8_t* framePixels = display->LockPicture(FramePicture, nullptr, &pitch);
    if (framePixels == nullptr || frame == nullptr) return;
    const bool is555 = display->IsPixelFormat555();
    // The frame is laid from the top left corner and clipped to the preview, so a larger picture
    // cannot write past its rows.
    const int width = std::min<int>(frame->Width(), PreviewWidth);
    const int height = std::min<int>(frame->Height(), PreviewHeight);
    for (int row = 0; row < height; ++row) {
        const auto* line =
            reinterpret_cast<const uint16_t*>(framePixels + static_cast<size_t>(row) * pitch);
        for (int col = 0; col < width; ++col) {
            // The top bit of a 5-5-5 pixel carries no colour; masking it lets black be recognised
            // even when that bit is set.
            const uint16_t p = line[col] & (is555 ? 0x7FFF : 0xFFFF);
            if (p == 0) continue;
            // Doubling moves red and green up one bit into their 5-6-5 places while blue stays:
            // 0x7FFF becomes 0xFFC0 + 0x1F = 0xFFDF. PreviewPixelForDisplay turns that back into
            // 0x7FFF.
            header.preview[static_cast<size_t>(row) * PreviewWidth + col] =
                is555 ? static_cast<uint16_t>(2 * (p & 0x7FE0) + (p & 0x001F)) : p;
        }
    }
    display->UnlockPicture(FramePicture);
    display->UnloadPicture(FramePicture);
}
