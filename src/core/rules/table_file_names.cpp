// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/table_file_names.h"

#include "core/platform/file_paths.h"

namespace vask {

bool IsTableFileName(std::string_view path) {
  std::string name = files::ExtractFileName(path);
  std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.substr(dot) == ".vsk";
}

}  // namespace vask
