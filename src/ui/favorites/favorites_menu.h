// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The favourite entries of the "お気に入り(&F)" submenu.

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace vask {

// The number of fixed items ahead of the favourite entries: "お気に入りの追加",
// "現在のフォルダを追加", "お気に入りの整理" and a separator.
inline constexpr int kFixedFavoritesMenuItems = 4;

// Replaces every item after the fixed ones by one entry per favourite, in
// order, as many as fit on the screen: the rest go to a submenu "ほか N 件"
// after them, which shows as many again when opened, and so on, so that a
// menu of any number of favourites opens at once. An entry is enabled only
// when its favourite names an existing folder; choosing the entry of
// favourite i calls `on_chosen(i)`.
void RebuildFavoritesMenu(QMenu* menu, const std::vector<std::string>& favorites,
                          const std::function<void(int)>& on_chosen);

}  // namespace vask
