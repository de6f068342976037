// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What became of a read or a write of one of the program's own files.

namespace vask::files {

enum class FileStatus {
  Done,        // read or written
  Missing,     // nothing is at the path
  NotRegular,  // a folder, FIFO, device or socket (or, where links are refused, a link): left alone
  TooLarge,    // larger than the program ever uses
  ReadOnly,    // its mode has no write bit
  Failed,      // the system refused; the file is as it was
};

}  // namespace vask::files
