#include "favorites/favorites_store.h"

#include <utility>

#include "platform/codepage.h"
#include "platform/files.h"

namespace vask {
namespace {

constexpr std::u16string_view kErrorCaption = u"エラー";
constexpr std::u16string_view kReadOnlyText =
    u"お気に入りファイルが読み取り専用となっているため、\n保存されませんでした。";
constexpr std::u16string_view kNotSavedText = u"お気に入りファイルを保存できませんでした。";

void ShowSaveError(Interaction& ui, std::u16string_view text) {
  ui.MessageBox(Owner::MainWindow, text, kErrorCaption, Buttons::Ok, Icon::Error);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined.append(line).append("\n");
  return joined;
}

}  // namespace

std::vector<std::string> ParseFavorites(std::string_view content) {
  std::vector<std::string> favorites;
  std::string_view rest = content;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    favorites.emplace_back(line);
  }
  return favorites;
}

std::optional<std::vector<std::string>> LoadFavorites(const std::string& path) {
  files::FileRead read = files::ReadSmallFile(path, files::kMaxOwnFileBytes);
  if (read.Status == files::FileStatus::Missing) return std::vector<std::string>();
  if (read.Status != files::FileStatus::Done) return std::nullopt;
  return ParseFavorites(read.Bytes);
}

void ReportUnreadableFavorites(Interaction& ui, const std::string& path) {
  ShowSaveError(ui, u"お気に入りファイルを読み込めなかったため、\nお気に入りは保存されません。\n" + codepage::ToWide(path));
}

bool SaveFavorites(const std::string& path, const std::vector<std::string>& favorites, Interaction& ui) {
  // Nothing to keep: a folder the user cannot write is no error then.
  if (favorites.empty() && !files::IdentityOf(path)) return true;
  if (files::IsReadOnly(path)) {
    ShowSaveError(ui, kReadOnlyText);
    return false;
  }
  const bool saved = files::ReplaceFileAtomically(path, JoinLines(favorites));
  if (!saved) ShowSaveError(ui, kNotSavedText);
  return saved;
}

bool FitsOnOneLine(std::string_view folder) { return folder.find_first_of("\r\n") == std::string_view::npos; }

bool AddFavorite(std::vector<std::string>& favorites, std::string folder) {
  if (!FitsOnOneLine(folder)) return false;
  favorites.push_back(std::move(folder));
  return true;
}

bool ReplaceFavorite(std::vector<std::string>& favorites, std::size_t index, std::string folder) {
  if (!FitsOnOneLine(folder)) return false;
  favorites.at(index) = std::move(folder);
  return true;
}

void WarnLineBreakInFolder(Interaction& ui, Owner owner) {
  ui.MessageBox(owner, u"改行を含むフォルダはお気に入りに追加できません。", u"警告", Buttons::Ok, Icon::Warning);
}

bool AddFavoriteOrWarn(std::vector<std::string>& favorites, std::string folder, Interaction& ui, Owner owner) {
  if (AddFavorite(favorites, std::move(folder))) return true;
  WarnLineBreakInFolder(ui, owner);
  return false;
}

void AddFolderOfChosenFile(std::vector<std::string>& favorites, FileDialog& dialog, Interaction& ui) {
  if (!ui.ExecuteFileDialog(Owner::MainWindow, dialog)) return;
  AddFavoriteOrWarn(favorites, files::ExtractFileDir(dialog.FileName), ui, Owner::MainWindow);
}

void AddCurrentFolder(std::vector<std::string>& favorites, const std::string& current_folder, Interaction& ui) {
  if (current_folder.size() > 1) AddFavoriteOrWarn(favorites, current_folder, ui, Owner::MainWindow);
}

}  // namespace vask
