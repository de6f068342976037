/*
 * Reads the list of favourite folders from a text file, changes it in memory and writes it back.
 * Loading splits the bytes at line feeds, and saving puts a line feed after each entry, so an
 * entry may hold no line break itself. The functions that add or replace an entry check this
 * before they touch the list. The caller owns the list, and no change reaches the disk until
 * SaveFavorites is called.
 */
#include "favorites/favorites_store.h"

#include <utility>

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

// The last line gets its line feed too, which keeps an empty last favourite: "a" and "" are
// written as "a\n\n" and read back as the same two.
bool WriteLines(files::OutputFile& file, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (!file.Write(line) || !file.Write("\n")) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ParseFavorites(std::string_view content) {
  std::vector<std::string> favorites;
  std::string_view rest = content;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Only a carriage return before a line feed belongs to the line end: "a\r\nb\r" gives "a" and
    // "b\r".
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    favorites.emplace_back(line);
  }
  return favorites;
}

std::optional<std::vector<std::string>> LoadFavorites(const std::string& path) {
  if (!files::FileExists(path)) return std::vector<std::string>();
  std::optional<std::string> content = files::ReadWholeFile(path);
  if (!content) return std::nullopt;
  return ParseFavorites(*content);
}

void ReportUnreadableFavorites(Interaction& ui) {
  ShowSaveError(ui, u"お気に入りファイルを読み込めなかったため、\nお気に入りは保存されません。");
}

bool SaveFavorites(const std::string& path, const std::vector<std::string>& favorites, Interaction& ui) {
  // This looks at the permission bits, so a file without any write bit is refused even where
  // opening it would succeed, as for root. A missing file is not read-only and goes on to be
  // created.
  if (files::IsReadOnly(path)) {
    ShowSaveError(ui, kReadOnlyText);
    return false;
  }
  std::optional<files::OutputFile> file = files::OutputFile::Create(path);
  // Closing counts towards success, since a write error may only show up there.
  bool saved = file && WriteLines(*file, favorites) && file->Close();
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
  // An index past the end throws std::out_of_range, but only for a folder that passed the line
  // break check.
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
  if (!current_folder.empty()) AddFavoriteOrWarn(favorites, current_folder, ui, Owner::MainWindow);
}

}  // namespace vask
