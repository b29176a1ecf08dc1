// The program installs the world's message handlers at start-up: each code of the moves,
// actions, hold warnings, combat, resources and technology has its handler.

#include "world/handlers/world_handlers.h"

#include <gtest/gtest.h>

#include "messages/dispatch/net_message.h"

namespace {

TEST(WorldHandlers, EveryWorldCodeHasItsHandlerAfterInstalling) {
    const int16_t codes[] = {251, 261, 310, 311, 312, 322, 451, 509, 510, 518, 530, 598};
    for (int16_t code : codes) {
        if (NetCodeInfo* info = FindNetCodeInfo(code)) info->handler = nullptr;
    }
    InstallWorldHandlers();
    for (int16_t code : codes) {
        const NetCodeInfo* info = FindNetCodeInfo(code);
        ASSERT_NE(info, nullptr) << code;
        EXPECT_TRUE(static_cast<bool>(info->handler)) << code;
    }
}

}  // namespace
