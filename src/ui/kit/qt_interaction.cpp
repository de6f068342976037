// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/qt_interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "ui/kit/file_manager.h"
#include "ui/kit/qt_text.h"

namespace vask {
namespace {

std::size_t Slot(Owner owner) { return static_cast<std::size_t>(owner); }

QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The buttons of a box, first one the default, with the answer each gives.
struct BoxButton {
  const char* label;  // marked with QT_TRANSLATE_NOOP, translated when shown
  QMessageBox::ButtonRole role;
  Answer answer;
};

constexpr const char* kOk = QT_TRANSLATE_NOOP("QtInteraction", "OK");
constexpr const char* kCancel = QT_TRANSLATE_NOOP("QtInteraction", "キャンセル");
constexpr const char* kYes = QT_TRANSLATE_NOOP("QtInteraction", "はい");
constexpr const char* kNo = QT_TRANSLATE_NOOP("QtInteraction", "いいえ");

QString Tr(const char* text) { return QCoreApplication::translate("QtInteraction", text); }

std::vector<BoxButton> ButtonsOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {{kOk, QMessageBox::AcceptRole, Answer::Ok}};
    case Buttons::OkCancel:
      return {{kOk, QMessageBox::AcceptRole, Answer::Ok}, {kCancel, QMessageBox::RejectRole, Answer::Cancel}};
    case Buttons::YesNo: return {{kYes, QMessageBox::YesRole, Answer::Yes}, {kNo, QMessageBox::NoRole, Answer::No}};
    case Buttons::YesNoCancel:
      return {{kYes, QMessageBox::YesRole, Answer::Yes},
              {kNo, QMessageBox::NoRole, Answer::No},
              {kCancel, QMessageBox::RejectRole, Answer::Cancel}};
  }
  return {};
}

// The Qt form of the paths that survive the trip to QString, in order.
QStringList QtPaths(const std::vector<std::string>& paths) {
  QStringList list;
  for (const std::string& path : paths) {
    if (auto qt = QtPath(path)) list.append(*qt);
  }
  return list;
}

QString PatternsOf(const QString& patterns) {
  QStringList list;
  for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
    QString trimmed = pattern.trimmed();
    list.append(trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
  }
  return list.join(u' ');
}

// The settings a file dialog of `purpose` starts with in the window of `owner`.
// True for a path in the system's own file systems, /proc, /sys and /dev:
// a dialog never opens there by itself.
bool IsSystemPath(const std::string& path) {
  for (const std::string root : {"/proc", "/sys", "/dev"}) {
    if (path == root || path.starts_with(root + "/")) return true;
  }
  return false;
}

// The icons and types of a file dialog's entries told by their names alone:
// the desktop's own would read a file to know its type, and reading some
// files (/proc/kmsg, a device) waits without end.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QFileIconProvider::type(info);
    return mime_types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
  }

 private:
  QMimeDatabase mime_types_;
};

FileDialog DialogFor(Owner owner, FilePurpose purpose) {
  FileDialog dialog;
  switch (purpose) {
    case FilePurpose::ScanFolder:
    case FilePurpose::FavoriteFolder:
      // The favourites editor lists every file without naming a filter.
      if (owner != Owner::FavoritesEditor)
        dialog.Filter = Tr(QT_TRANSLATE_NOOP("QtInteraction", "すべてのファイル(*.*)")).toStdU16String() + u"|*.*";
      if (owner == Owner::MainWindow) dialog.DefaultExt = u"vsk";
      break;
    case FilePurpose::OpenTable:
    case FilePurpose::SaveTable:
      dialog.Mode = purpose == FilePurpose::SaveTable ? FileDialog::Kind::Save : FileDialog::Kind::Open;
      dialog.Filter = Tr(QT_TRANSLATE_NOOP("QtInteraction", "テーブルファイル(*.vsk)")).toStdU16String() + u"|*.vsk";
      dialog.DefaultExt = u"vsk";
      break;
  }
  return dialog;
}

}  // namespace

void QtInteraction::SetOwnerWindow(Owner owner, QWidget* window) {
  if (owner != Owner::None) owners_[Slot(owner)] = window;
}

QWidget* QtInteraction::OwnerWindow(Owner owner) const { return owners_[Slot(owner)].data(); }

void RegisterOwnerWindow(Interaction& ui, Owner owner, QWidget* window) {
  if (auto* qt = dynamic_cast<QtInteraction*>(&ui)) qt->SetOwnerWindow(owner, window);
}

Answer QtInteraction::MessageBox(Owner owner, std::u16string_view text, std::u16string_view caption, Buttons buttons,
                                 Icon icon) {
  QMessageBox box(QtIcon(icon), Wide(caption), Wide(text), QMessageBox::NoButton, OwnerWindow(owner));
  std::vector<std::pair<QAbstractButton*, Answer>> answers;
  for (const BoxButton& button : ButtonsOf(buttons)) {
    QPushButton* added = box.addButton(Tr(button.label), button.role);
    if (answers.empty()) box.setDefaultButton(added);
    answers.emplace_back(added, button.answer);
  }
  // Escape and the close button give the last button: Cancel, No, or the only OK.
  box.setEscapeButton(answers.back().first);
  box.exec();
  for (const auto& [button, answer] : answers) {
    if (box.clickedButton() == button) return answer;
  }
  return ClosedAnswer(buttons);
}

void QtInteraction::ShowMessage(std::u16string_view text) {
  QMessageBox box(QMessageBox::NoIcon, program_title_, Wide(text), QMessageBox::NoButton, QApplication::activeWindow());
  box.setDefaultButton(box.addButton(Tr(kOk), QMessageBox::AcceptRole));
  box.exec();
}

FileDialog& QtInteraction::Dialog(Owner owner, FilePurpose purpose) {
  return dialogs_.try_emplace({owner, purpose}, DialogFor(owner, purpose)).first->second;
}

void QtInteraction::OfferFile(Owner owner, FilePurpose purpose, const std::string& path) {
  Dialog(owner, purpose).FileName = path;
}

std::optional<std::string> QtInteraction::ChooseFile(Owner owner, FilePurpose purpose, const std::string& initial_dir) {
  FileDialog& dialog = Dialog(owner, purpose);
  dialog.InitialDir = initial_dir;
  // The favourites' dialogs start without a name: each asks for a new folder.
  if (purpose == FilePurpose::FavoriteFolder) dialog.FileName.clear();
  if (!ExecuteFileDialog(owner, dialog)) return std::nullopt;
  return dialog.FileName;
}

bool QtInteraction::ExecuteFileDialog(Owner owner, FileDialog& dialog) {
  NameOnlyIconProvider icons;  // outlives the dialog, which uses it to its end
  QFileDialog window(OwnerWindow(owner));
  bool save = dialog.Mode == FileDialog::Kind::Save;
  window.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A typed name need not exist; saving over a file asks first.
  window.setFileMode(QFileDialog::AnyFile);
  window.setOption(QFileDialog::HideNameFilterDetails);
  QString filters = QtNameFilters(dialog.Filter);
  if (!filters.isEmpty()) window.setNameFilter(filters);
  window.setDefaultSuffix(Wide(dialog.DefaultExt));
  window.setIconProvider(&icons);
  if (!dialog.InitialDir.empty() && !IsSystemPath(dialog.InitialDir))
    window.setDirectory(QFile::decodeName(QByteArray::fromStdString(dialog.InitialDir)));
  if (!dialog.FileName.empty() && !IsSystemPath(dialog.FileName))
    window.selectFile(QFile::decodeName(QByteArray::fromStdString(dialog.FileName)));
  if (window.exec() != QDialog::Accepted || window.selectedFiles().isEmpty()) return false;
  dialog.FileName = QFile::encodeName(window.selectedFiles().first()).toStdString();
  return true;
}

ShellAction QtInteraction::ChooseShellAction(Owner owner, const std::vector<std::string>& paths) {
  if (paths.empty()) return ShellAction::None;
  QMenu menu(OwnerWindow(owner));
  QAction* open = menu.addAction(Tr(QT_TRANSLATE_NOOP("QtInteraction", "開く(&O)")));
  QAction* show = menu.addAction(Tr(QT_TRANSLATE_NOOP("QtInteraction", "フォルダを開く(&F)")));
  QAction* copy = menu.addAction(Tr(QT_TRANSLATE_NOOP("QtInteraction", "パスをコピー(&C)")));
  menu.addSeparator();
  QAction* trash = menu.addAction(Tr(QT_TRANSLATE_NOOP("QtInteraction", "ごみ箱に移動(&D)")));
  menu.setDefaultAction(open);
  QAction* chosen = menu.exec(QCursor::pos());
  if (chosen == open) return ShellAction::Open;
  if (chosen == show) return ShellAction::ShowInFolder;
  if (chosen == copy) return ShellAction::CopyPath;
  if (chosen == trash) return ShellAction::MoveToTrash;
  return ShellAction::None;
}

bool QtInteraction::OpenWithDefaultApplication(const std::vector<std::string>& paths) {
  QStringList files = QtPaths(paths);
  bool all = files.size() == static_cast<qsizetype>(paths.size());
  for (const QString& file : files) all = QDesktopServices::openUrl(QUrl::fromLocalFile(file)) && all;
  return all;
}

bool QtInteraction::ShowInFileManager(const std::vector<std::string>& paths) {
  QStringList files = QtPaths(paths);
  bool all = files.size() == static_cast<qsizetype>(paths.size());
  return vask::ShowInFileManager(files) && all;
}

void QtInteraction::CopyPaths(const std::vector<std::string>& paths) {
  QGuiApplication::clipboard()->setText(QtPaths(paths).join(u'\n'));
}

std::vector<std::string> QtInteraction::MoveToTrash(const std::vector<std::string>& paths) {
  // The home trash lives in the data folder, which Qt expects to exist.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  std::vector<std::string> moved;
  for (const std::string& path : paths) {
    auto qt = QtPath(path);
    if (qt && QFile::moveToTrash(*qt)) moved.push_back(path);
  }
  return moved;
}

QString QtNameFilters(std::u16string_view filter) {
  QStringList parts = Wide(filter).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters.append(parts[i] + QStringLiteral(" (") + PatternsOf(parts[i + 1]) + u')');
  }
  return filters.join(QStringLiteral(";;"));
}

std::optional<QString> QtPath(const std::string& path) {
  QByteArray bytes = QByteArray::fromStdString(path);
  QString qt = QFile::decodeName(bytes);
  if (QFile::encodeName(qt) != bytes) return std::nullopt;
  return qt;
}

}  // namespace vask
