// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choices of the オプション menu that change what a scan proposes. With
// none of them on, a scan works as it always has.

namespace vask {

struct ScanOptions {
  bool NameOnly = false;    // 拡張子を含めない: the rules see names without their last extension
  bool Subfolders = false;  // サブフォルダも含める: the files of every folder below are listed too
  bool Folders = false;     // フォルダも含める: folders whose names the rules change are rows too
  friend bool operator==(const ScanOptions&, const ScanOptions&) = default;
};

}  // namespace vask
