// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file of a folder opened and read for what it holds (the readers of
// photo dates and music tags), never blocking and never following a link.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vask {

// The file `name` of the open folder `folder` (or AT_FDCWD) opened for
// reading, its status in `status`; -1 when it is not a regular file (a FIFO
// would block, a device never end) or cannot be opened. Links are not followed.
int OpenRegularFile(int folder, const std::string& name, struct stat& status);

// Reads up to `size` bytes of `fd` from `offset` into `bytes`, fewer at its
// end; false on an error.
bool ReadBytesAt(int fd, off_t offset, std::size_t size, std::vector<unsigned char>& bytes);

}  // namespace vask
