// The help texts as the world's army texts read them (world/placement/help_text_source.h).
#pragma once

void InstallHelpTextSource();
