// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cli/given_path.h"

#include "core/platform/file_paths.h"

namespace vask {

std::string GivenPath(const std::string& path) {
  const std::string absolute = files::AbsolutePath(path);
  std::string clean;
  std::size_t start = 0;
  while (start <= absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    std::string part = absolute.substr(start, end - start);
    if (!part.empty() && part != ".") clean += "/" + part;
    start = end + 1;
  }
  return clean.empty() ? "/" : clean;
}

}  // namespace vask
