/*
 * Owns the single HeroesState, built on first use; a reset replaces it, so references obtained
 * earlier become invalid.
 */
#include "heroes/heroes_state.h"

#include <memory>

namespace {

std::unique_ptr<HeroesState>& Slot() {
    static std::unique_ptr<HeroesState> state = std::make_unique<HeroesState>();
    return state;
}

}  // namespace

HeroesState& GetHeroesState() {
    return *Slot();
}

void ResetHeroesState() {
    Slot() = std::make_unique<HeroesState>();
}
