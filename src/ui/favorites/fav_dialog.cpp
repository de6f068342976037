// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/favorites/fav_dialog.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

#include "core/favorites/favorites_commands.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "ui/kit/dropped_paths.h"
#include "ui/kit/error_box.h"
#include "ui/kit/qt_interaction.h"
#include "ui/kit/qt_text.h"

namespace vask {
namespace {

// Edits the favourites held by the Renamer through a list whose rows share their indexes. Each
// handler changes the Renamer first and then the matching row by hand, so both must keep the same
// order and length. Button clicks and file drops run inside an error box wrapper. Where code
// clears the list or moves the selection, it blocks the list's signals and sets the buttons
// itself.
QString RowText(const std::string& favorite) { return Wide(favorite); }

}  // namespace

// The controls must exist before LayOutControls places them and LetControlsGiveWay receives their
// pointers. Drops get the same error box as the buttons.
TFavDialog::TFavDialog(Renamer& renamer, Interaction& ui, QWidget* parent)
    : EditorDialog(parent), renamer_(renamer), ui_(ui) {
  setObjectName(QStringLiteral("FavDialog"));
  RegisterOwnerWindow(ui_, Owner::FavoritesEditor, this);  // its boxes belong to it
  setWindowTitle(tr("お気に入りの編集"));
  BuildControls();
  LayOutControls();
  LetControlsGiveWay({ListBox1, Button4, Button5});
  AcceptFileDrops(this, [this](const std::vector<std::string>& paths) {
    RunShowingErrors(ui_, Owner::FavoritesEditor, [&] { WMDropFiles(paths); });
  });
}

void TFavDialog::BuildControls() {
  // Made in tab order.
  OKBtn = AddButton("OKBtn", QStringLiteral("OK"), {75, 25});
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setAccessibleName(tr("お気に入り"));
  ListBox1->setMinimumSize(505, 279);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  // Fires on selection changes by mouse or keyboard alike, not just on clicks.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFavDialog::ListBox1Click);

  Button1 = AddButton("Button1", tr("追加(&A)"), {75, 25});
  Button2 = AddButton("Button2", tr("削除(&R)"), {75, 25});
  Button3 = AddButton("Button3", tr("編集(&E)"), {75, 25});
  Button4 = AddButton("Button4", QStringLiteral("↑"), {33, 137});
  Button4->setAccessibleName(tr("上へ移動"));
  Button5 = AddButton("Button5", QStringLiteral("↓"), {33, 137});
  Button5->setAccessibleName(tr("下へ移動"));
  OnClick(Button1, &TFavDialog::Button1Click);
  OnClick(Button2, &TFavDialog::Button2Click);
  OnClick(Button3, &TFavDialog::Button3Click);
  OnClick(Button4, &TFavDialog::Button4Click);
  OnClick(Button5, &TFavDialog::Button5Click);
}

// The designed form in layouts. At the designed font every control has its
// designed place and size; where a larger font or a longer caption needs more
// room, the controls grow and the dialog with them. Resized, the list takes
// or gives the room.
void TFavDialog::LayOutControls() {
  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(5);
  arrows->addWidget(Button4);
  arrows->addWidget(Button5);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);

  // Made with the dialog as parent, the grid becomes its layout and takes over the nested ones.
  // The arrows stand beside the list, and the button row lies under the list's column only.
  auto* form = new QGridLayout(this);
  form->setContentsMargins(8, 8, 9, 7);
  form->setSpacing(6);
  form->addWidget(ListBox1, 0, 0);
  form->addLayout(arrows, 0, 1);
  form->addLayout(buttons, 1, 0);
}

void TFavDialog::FormShow() {
  {
    // Without the blocker, clearing a list with a selected row could run ListBox1Click in the
    // middle of the refill.
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    for (const std::string& favorite : renamer_.Favorites()) ListBox1->addItem(RowText(favorite));
  }
  DisableSelectionButtons();
}

void TFavDialog::ListBox1Click() {
  int k = SelectedIndex();
  if (k < 0) {
    // Only a Ctrl+click takes the selection away; the buttons then follow it.
    DisableSelectionButtons();
    return;
  }
  UpdateArrowButtons();
  Button2->setEnabled(true);
  Button3->setEnabled(true);
  // Read from the Renamer rather than from the row, whose text is a converted form for display and
  // not the path's bytes.
  initial_dir_ = renamer_.Favorites()[static_cast<std::size_t>(k)];
}

void TFavDialog::Button1Click() {
  std::optional<std::string> file = ChooseFile();
  // A cancelled file dialog gives no file and passes without a warning.
  if (file && !AddFolderOfFile(*file)) WarnFavoriteRefused(ui_, Owner::FavoritesEditor, renamer_.Favorites());
}

void TFavDialog::Button2Click() {
  int k = SelectedIndex();
  if (k < 0) return;
  renamer_.RemoveFavorite(static_cast<std::size_t>(k));
  {
    const QSignalBlocker quiet(ListBox1);
    // takeItem hands the item over to the caller, so it has to be deleted here. The line after it
    // clears the current row, so that no neighbour ends up selected and a second click removes
    // nothing.
    delete ListBox1->takeItem(k);
    ListBox1->setCurrentRow(-1);
  }
  DisableSelectionButtons();
}

void TFavDialog::Button3Click() {
  int k = SelectedIndex();
  if (k < 0) return;
  std::optional<std::string> file = ChooseFile();
  if (!file) return;
  std::string folder = files::ExtractFileDir(*file);
  // Taken before the folder is moved into the Renamer, since the string can't be relied on
  // afterwards.
  QString text = RowText(folder);
  // A refused folder leaves the row's text as it was.
  if (!renamer_.ReplaceFavorite(static_cast<std::size_t>(k), std::move(folder))) {
    WarnLineBreakInFolder(ui_, Owner::FavoritesEditor);
    return;
  }
  ListBox1->item(k)->setText(text);
}

void TFavDialog::Button4Click() {
  int k = SelectedIndex();
  if (k > 0) SwapEntries(k, k - 1);
}

void TFavDialog::Button5Click() {
  int k = SelectedIndex();
  if (k >= 0 && k + 1 < ListBox1->count()) SwapEntries(k, k + 1);
}

bool TFavDialog::AddFolderOfFile(const std::string& path) {
  // The favourite is the folder, not the file: "/a/b/c.txt" adds "/a/b".
  std::string folder = files::ExtractFileDir(path);
  QString text = RowText(folder);
  // The row is added only once the Renamer has accepted the folder; otherwise every later index
  // would be off by one.
  if (!renamer_.AddFavorite(std::move(folder))) return false;
  ListBox1->addItem(text);
  return true;
}

void TFavDialog::UpdateArrowButtons() {
  int n = ListBox1->count();
  int k = SelectedIndex();
  // With three rows, the first can only move down, the last only up and the middle one both ways.
  // With no selection k is -1 and both buttons are off.
  Button4->setEnabled(n > 1 && k > 0);
  Button5->setEnabled(n > 1 && k >= 0 && k < n - 1);
}

void TFavDialog::SwapEntries(int i, int j) {
  renamer_.SwapFavorites(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
  // The items stay in place and only their texts change over. Selecting j afterwards keeps the
  // moved favourite selected, so repeated clicks carry it further.
  QString text_i = ListBox1->item(i)->text();
  ListBox1->item(i)->setText(ListBox1->item(j)->text());
  ListBox1->item(j)->setText(text_i);
  SelectRow(j);
  UpdateArrowButtons();
}

void TFavDialog::WMDropFiles(const std::vector<std::string>& paths) {
  bool refused = false;
  for (const std::string& path : paths) {
    if (files::FileExists(path)) {
      // The call stands on the right of |=, which doesn't short-circuit, so later paths are still
      // added after a refusal. One warning at the end covers them all.
      refused |= !AddFolderOfFile(path);
    } else if (files::DirectoryExists(path)) {
      // AddFolderOfFile cuts off the last part of its path, so a made-up file name is appended to
      // keep the dropped folder whole: "/a/b" becomes "/a/b/dummy.dat" and is added as "/a/b". No
      // such file is created.
      refused |= !AddFolderOfFile(path + "/dummy.dat");
    }
  }
  if (refused) WarnFavoriteRefused(ui_, Owner::FavoritesEditor, renamer_.Favorites());
}

int TFavDialog::SelectedIndex() const {
  // Asks for the selection and not the current row, because a row can stay current after
  // Ctrl+click has deselected it.
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TFavDialog::SelectRow(int row) {
  // Keeps ListBox1Click from running, so the caller has to update the buttons itself.
  const QSignalBlocker quiet(ListBox1);
  ListBox1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void TFavDialog::DisableSelectionButtons() {
  for (QPushButton* button : {Button2, Button3, Button4, Button5}) button->setEnabled(false);
}

// A click of `button` runs `handler`; what it throws shows in an error box of the dialog.
void TFavDialog::OnClick(QPushButton* button, void (TFavDialog::*handler)()) {
  // The wrapper keeps exceptions from leaving the slot, as Qt doesn't support throwing through its
  // event loop. With the dialog as context, the connection ends when it is destroyed.
  connect(button, &QPushButton::clicked, this,
          [this, handler] { RunShowingErrors(ui_, Owner::FavoritesEditor, [this, handler] { (this->*handler)(); }); });
}

std::optional<std::string> TFavDialog::ChooseFile() {
  // The starting folder is empty until a favourite has been selected, and it stays the last one
  // after the selection is gone.
  return ui_.ChooseFile(Owner::FavoritesEditor, FilePurpose::FavoriteFolder, initial_dir_);
}

}  // namespace vask
