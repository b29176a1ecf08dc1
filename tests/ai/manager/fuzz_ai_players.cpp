// Feeds any bytes to the reader of the computer players' saved-game chunks, with players in
// slots 1 and 4: it may refuse them, and never reads outside them or leaves a task without its
// owner.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ai/ai_state.h"
#include "ai/manager/ai_manager.h"
#include "ai/players/ai_player.h"
#include "records/loading_progress.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/sides/side_records.h"

namespace {
class BytesStream : public SavedGameStream {
public:
    BytesStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Write(const void*, size_t) override { return false; }
    bool Read(void* out, size_t n) override {
        if (size_ - offset_ < n) return false;
        std::memcpy(out, data_ + offset_, n);
        offset_ += n;
        return true;
    }
    void Close() override {}

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int side : {1, 4}) {
        SetSidePresent(side, true);
        SetSideComputerControlled(side, true);
        GetSideRecord(side)->race = 0;
    }
    CreateAIManager();
    BytesStream stream(data, size);
    LoadAIPlayers(stream);
    for (int side : {1, 4}) {
        const AIPlayer* p = GetAIManager()->Player(side);
        for (const UnitTask* t = p->tasks; t != nullptr; t = t->next) {
            bool owned = false;
            for (const OwnObjectNode* n = p->ownObjects; n != nullptr; n = n->next)
                owned |= n->task == t;
            if (!owned) std::abort();
        }
        if (p->unitKindCount > AIUnitKindCount || p->personalityPath.size() >= 260) std::abort();
    }
    FreeAIManager();
    return 0;
}
