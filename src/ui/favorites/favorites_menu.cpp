// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/favorites/favorites_menu.h"

#include <QAction>
#include <QMenu>

#include "core/platform/files.h"
#include "ui/kit/qt_text.h"

namespace vask {
namespace {

void RemoveFavoriteEntries(QMenu* menu) {
  const QList<QAction*> actions = menu->actions();
  for (qsizetype i = kFixedFavoritesMenuItems; i < actions.size(); ++i) {
    menu->removeAction(actions[i]);
    if (actions[i]->parent() == menu) actions[i]->deleteLater();
  }
}

// The caption of a favourite: its text as it is, "&" included (no access key).
QString EntryCaption(const std::string& favorite) { return Wide(favorite).replace(u'&', QStringLiteral("&&")); }

}  // namespace

void RebuildFavoritesMenu(QMenu* menu, const std::vector<std::string>& favorites,
                          const std::function<void(int)>& on_chosen) {
  RemoveFavoriteEntries(menu);
  for (int i = 0; i < static_cast<int>(favorites.size()); ++i) {
    QAction* entry = menu->addAction(EntryCaption(favorites[i]));
    entry->setEnabled(files::DirectoryExists(favorites[i]));
    QObject::connect(entry, &QAction::triggered, menu, [on_chosen, i] { on_chosen(i); });
  }
}

}  // namespace vask
