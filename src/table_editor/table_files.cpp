/*
 * Recognises a table file by its name's ending alone, without opening or reading it.
 */
#include "table_editor/table_files.h"

#include "platform/files.h"

namespace vask {

bool IsTableFileName(std::string_view path) {
  std::string name = files::ExtractFileName(path);
  std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.substr(dot) == ".vsk";
}

}  // namespace vask
