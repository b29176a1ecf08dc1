// Operations of the graphics engine beyond the display object that are not built yet: the memory
// budget, the fonts, the animation sets and the sprite preload. Their minimal bodies are in
// not_yet_built.cpp (with those of the display's own later operations, declared in display.h).
#pragma once

#include <cstdint>
#include <string>

class AnimationManager;

// Sets the cache budgets from the machine's memory.
void SetMemoryBudget();
// The picture-cache limit SetMemoryBudget chose, in bytes.
int32_t GetPictureCacheLimit();

// Reads the font settings and opens the outline fonts; false when that fails.
bool LoadFontSystem(const std::string& fontSettingsFile);
// The width of a text in a font, in pixels.
int16_t GetTextWidth(int16_t font, const char* text);

// The battle world's animation manager, null while there is none; its release and deletion.
AnimationManager* GetAnimationManager();
void ReleaseAnimationManager(AnimationManager* manager);
void DeleteAnimationManager();
// Adds `count` slots to a category (0..6) and moves the bases of the later categories.
void ReserveAnimationSlots(AnimationManager* manager, int16_t category, int16_t count);
// Reads the animation record of `code` into slot `index` of the category.
void LoadAnimation(AnimationManager* manager, int16_t category, int16_t index, uint32_t code);
// Reads the frame pictures of the hero and interface animation sets before a battle.
void PreloadBattleSprites();
