// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/favorites/favorites_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <memory>

#include "core/platform/assert.h"
#include "core/platform/file_identity.h"
#include "ui/kit/qt_text.h"

namespace vask {
namespace {

using SharedFavorites = std::shared_ptr<const std::vector<std::string>>;

void RemoveFavoriteEntries(QMenu* menu) {
  const QList<QAction*> actions = menu->actions();
  for (qsizetype i = kFixedFavoritesMenuItems; i < actions.size(); ++i) {
    menu->removeAction(actions[i]);
    if (QMenu* rest = actions[i]->menu(); rest && rest->parent() == menu) rest->deleteLater();
    if (actions[i]->parent() == menu) actions[i]->deleteLater();
  }
}

// The caption of a favourite: its text as it is, "&" included (no access key).
QString EntryCaption(const std::string& favorite) { return Wide(favorite).replace(u'&', QStringLiteral("&&")); }

// How many entries fit on the screen of `menu` below `items_above` other
// items, with a row for the rest: at least one.
int EntriesThatFit(const QMenu* menu, int row_height, int items_above) {
  const int height = menu->screen()->availableGeometry().height();
  return std::max(1, height / std::max(1, row_height) - items_above - 2);
}

// Adds to `menu` the entries of favourites `first`... that fit, and when
// more are left a submenu that says how many and shows them when opened.
void AddEntries(QMenu* menu, const SharedFavorites& favorites, std::size_t first, int fit,
                const std::function<void(int)>& on_chosen) {
  const std::size_t end = std::min(favorites->size(), first + static_cast<std::size_t>(fit));
  for (std::size_t i = first; i < end; ++i) {
    QAction* entry = menu->addAction(EntryCaption((*favorites)[i]));
    entry->setEnabled(files::DirectoryExists((*favorites)[i]));
    QObject::connect(entry, &QAction::triggered, menu, [on_chosen, i] { on_chosen(static_cast<int>(i)); });
  }
  if (end == favorites->size()) return;
  auto* rest = new QMenu(
      QCoreApplication::translate("FavoritesMenu", "ほか %1 件").arg(static_cast<qulonglong>(favorites->size() - end)),
      menu);
  rest->setObjectName(QStringLiteral("FavoritesRest"));
  menu->addMenu(rest);
  const int rest_fit = EntriesThatFit(rest, menu->actionGeometry(menu->actions().constFirst()).height(), 0);
  QObject::connect(rest, &QMenu::aboutToShow, rest, [rest, favorites, end, rest_fit, on_chosen] {
    if (rest->isEmpty()) AddEntries(rest, favorites, end, rest_fit, on_chosen);
  });
}

}  // namespace

void RebuildFavoritesMenu(QMenu* menu, const std::vector<std::string>& favorites,
                          const std::function<void(int)>& on_chosen) {
  VASK_ASSERT(menu->actions().size() >= kFixedFavoritesMenuItems);
  RemoveFavoriteEntries(menu);
  if (favorites.empty()) return;
  const int row_height = menu->actionGeometry(menu->actions().constFirst()).height();
  const int fit = EntriesThatFit(menu, row_height, kFixedFavoritesMenuItems);
  AddEntries(menu, std::make_shared<const std::vector<std::string>>(favorites), 0, fit, on_chosen);
}

}  // namespace vask
