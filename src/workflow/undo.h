#pragma once
// The undo: lists the reverse of every rename of the last batch as checked
// candidate rows, which the rename command then carries out.

#include "workflow/batch_rename.h"

namespace vask {

// The undo command: after asking, replaces the rows by the last batch's
// renames turned round, in the folder of that batch. Renames nothing itself.
void ListLastBatch(BatchContext& context);

}  // namespace vask
