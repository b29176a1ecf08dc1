// Releasing the battle world's sprite manager and object registry: each is emptied through its
// own operation, then deleted; nothing happens when it does not exist.
#pragma once

void DiscardSpriteManager();
void DiscardObjectRegistry();
