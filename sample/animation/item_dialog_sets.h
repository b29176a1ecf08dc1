// The hero items dialog's sets: its framed panel with the fifteen slot wells ("EMDD") and the item
// icons ("IDLG": one row per item type, one column per picture variant), and the item piles on the
// map ("IMAP").
#pragma once

#include "sample/animation/sample_sets.h"

namespace sampleanim {

void AddItemDialogSets(SampleSets& out);

}  // namespace sampleanim
