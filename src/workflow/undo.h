#pragma once
// The undo: lists the reverse of every rename of the last batch as checked
// candidate rows, last rename first, which the rename command then carries
// out. In that order each file can go back to its name even when the batch
// moved one file onto a name it had freed from another.

#include "workflow/batch_rename.h"

namespace vask {

// The undo command: after asking, replaces the rows by the last batch's
// renames turned round, in the folder of that batch. Renames nothing itself.
void ListLastBatch(BatchContext& context);

}  // namespace vask
