#include "table_editor/table_files.h"

#include "platform/files.h"

namespace vask {

bool IsTableFileName(std::string_view path) {
  std::string name = files::ExtractFileName(path);
  std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.substr(dot) == ".vsk";
}

void FallBackToDefaultTable(RuleState& rules, TableFileContext& context) {
  if (files::FileExists(context.TableFilePath)) return;
  context.TableFilePath = context.DefaultTablePath;
  files::CreateEmptyFileIfMissing(context.TableFilePath);
  LoadRuleTable(rules, context);
  context.Ui.MessageBox(Owner::None, u"設定ファイルが存在しなかったため、作成しました。", u"情報", Buttons::Ok,
                        Icon::Information);
}

}  // namespace vask
