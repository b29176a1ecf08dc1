/*
 * Points the world's help text source at the title, description and requirement getters of the
 * command help.
 */
#include "dialogs/help/help_texts_install.h"

#include "dialogs/help/help_texts.h"
#include "world/placement/help_text_source.h"

void InstallHelpTextSource() {
    HelpTextSource& source = GetHelpTextSource();
    source.title = &GetHelpTitle;
    source.description = &GetHelpDescription;
    source.requirement = &GetHelpRequirement;
}
