// The hero code stores the current hero in the online hero store through the world's link; the
// statistics window paints its page through the interface's paint callback.
#include <cstdint>

#include "interface/paint_handlers.h"
#include "online/store/hero_store.h"
#include "online/store/hero_store_windows.h"
#include "online/store/player_statistics.h"
#include "world/heroes/online_hero_store_link.h"

void InstallOnlineHeroStoreLink() {
    OnlineHeroStoreLink& link = GetOnlineHeroStoreLink();
    link.isOnlinePlay = online::IsOnlineHeroStoreInUse;
    link.storeHero = online::StoreCurrentHeroOnline;
    link.deleteHero = online::DeleteCurrentHeroOnline;
}

void InstallOnlineStorePaint() {
    RegisterPaintHandler(online::PlayerStatisticsPaint,
                         [](const int32_t*) { online::DrawPlayerStatistics(); });
    RegisterPaintHandler(online::HeroStoreRowsPaint, [](const int32_t* record) {
        online::DrawHeroStoreRow(record[2], record[3], record[1]);
    });
}
