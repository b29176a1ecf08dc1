// Feeds bytes to the online hero store as the service's answers: each of the five hero slots and
// the two statistics records reads the input, and the store then works on what it kept. Nothing
// may crash or read out of bounds, and a slot holds a hero only when the bytes pass the checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "online/store/hero_store.h"

namespace {

uint32_t next = 1;
uint32_t Number() {
    return next++;
}

const online::PersistentRequests Requests = {
    [](const char*, int32_t, int32_t) { return Number(); },
    [](const char*, int32_t, int32_t, const void*, uint32_t) { return Number(); },
    [](const char*, const char*, int32_t, int32_t) { return Number(); },
    [](const char*, int32_t, int32_t, const void*, uint32_t) { return Number(); },
};

void Receive(const char*, const online::HeroStoreStats&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    online::SetPersistentRequests(&Requests);
    online::OnlineHeroStore store;
    next = 1;
    store.Begin();
    const uint32_t length = static_cast<uint32_t>(size);
    for (uint32_t request = 1; request <= 6; ++request) store.OnRead(request, data, length);
    store.RequestPlayerStats("Other", Receive);
    store.OnRead(next - 1, data, length);
    for (int slot = 0; slot < online::HeroSlotCount; ++slot) {
        HeroRecordBytes hero{};
        if (store.GetSlot(slot, hero) && !online::IsAcceptableStoredHero(hero.data(), hero.size()))
            std::abort();
        if (store.IsSlotUsed(slot)) store.StoreInSlot(slot, hero);
    }
    store.OnWrite(next - 1, true);
    store.End();
    return 0;
}
