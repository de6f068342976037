// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/preview.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/platform/assert.h"
#include "core/platform/file_paths.h"
#include "core/workflow/scan.h"

namespace vask {
namespace {

// The first part of a listing the first rows are looked for in, and how
// many times larger each next part is: a few short scans at most, together
// a fraction of the whole one.
constexpr std::size_t kFirstPart = 8192;
constexpr std::size_t kPartGrowth = 8;

// A folder changed this recently may change again within the same tick of
// the file system's clock, which its stamp would not show.
constexpr std::int64_t kSettledNs = 1'000'000'000;

// True when `stamp`, taken of a folder's path, tells changes of the open
// `folder`: it is that folder, and it last changed well before now.
bool StampTrusted(const files::FileStamp& stamp, const files::FolderHandle& folder) {
  return files::IdentityOf(folder) == stamp.File && stamp.ChangedNs < files::NowNs() - kSettledNs;
}

// The entries of `entries` in the order a scan lists its rows (its files,
// then its folders), so that the rows of its first entries are the scan's
// first rows: the order a scan under no rules leaves them in.
files::PackedListing InScanOrder(FolderEntries& entries, const std::stop_token& stop) {
  RuleState none;
  none.CompileRules();
  return ScanEntries(entries, std::move(entries.Listing), none, {stop, {}}).Listing;
}

// The first `count` entries of `listing`.
files::PackedListing FirstEntries(const files::PackedListing& listing, std::size_t count) {
  files::PackedListing first;
  for (std::size_t i = 0; i < count && i < listing.Size(); ++i) first.Add(listing.Name(i), listing.IsFolder(i));
  return first;
}

}  // namespace

RuleState PreviewRules(const RuleState& table, std::u16string_view before, std::u16string_view after, int selected) {
  VASK_ASSERT(selected < table.RuleCount());
  RuleState rules = table;
  if (!before.empty()) {
    if (selected >= 0) {
      rules.ChangeRule(selected, before, after);
    } else {
      rules.AppendRule(before, after);  // a full table previews without it
    }
  }
  rules.CompileRules();
  return rules;
}

std::shared_ptr<const PreviewSource> ReadPreviewSource(const std::string& folder,
                                                       const std::vector<std::string>& own_files,
                                                       const std::stop_token& stop) {
  std::optional<files::FileStamp> stamp = files::StampOf(folder);  // before the read: a change meanwhile shows
  std::optional<FolderEntries> entries = ReadFolderEntries(folder, own_files, {stop, {}});
  if (!entries || stop.stop_requested()) return nullptr;
  entries->Listing = InScanOrder(*entries, stop);
  if (stop.stop_requested()) return nullptr;
  if (stamp && !StampTrusted(*stamp, entries->Folder)) stamp.reset();
  return std::make_shared<const PreviewSource>(
      PreviewSource{.Entries = std::move(*entries), .OwnFilePaths = own_files, .Stamp = stamp});
}

bool SourceCurrent(const PreviewSource& source, const std::string& folder, const std::vector<std::string>& own_files) {
  return source.Stamp && files::AbsolutePath(folder) == source.Entries.Path && own_files == source.OwnFilePaths &&
         files::StampOf(folder) == source.Stamp;
}

std::unique_ptr<CandidateList> PreviewFirstRows(const PreviewSource& source, const RuleState& rules,
                                                const WorkControl& control) {
  const files::PackedListing& listing = source.Entries.Listing;
  for (std::size_t part = kFirstPart; part <= listing.Size() / 2; part *= kPartGrowth) {
    ScannedRows scanned = ScanEntries(source.Entries, FirstEntries(listing, part), rules, control);
    if (scanned.Stopped) return nullptr;
    if (scanned.Rows.size() < kPreviewRows) continue;
    scanned.Rows.resize(kPreviewRows);
    auto list = std::make_unique<CandidateList>();
    list->Replace(source.Entries.Path, std::move(scanned.Folder), std::move(scanned.Rows));  // nothing predicted
    return list;
  }
  return nullptr;
}

std::unique_ptr<CandidateList> PreviewRows(const PreviewSource& source, const RuleState& rules,
                                           const WorkControl& control) {
  ScannedRows scanned = ScanEntries(source.Entries, source.Entries.Listing, rules, control);
  if (scanned.Stopped) return nullptr;
  auto list = std::make_unique<CandidateList>();
  list->Replace(source.Entries.Path, std::move(scanned.Folder), std::move(scanned.Rows), std::move(scanned.Listing));
  list->ProtectOwnFiles(std::move(scanned.Own));
  list->PredictedFailures();  // every prediction made here, off the window's thread
  if (control.Stop.stop_requested()) return nullptr;
  return list;
}

}  // namespace vask
