// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/own_files.h"
#include "core/platform/file_paths.h"

#include <algorithm>

namespace vask {
namespace {

// How many links in a row are followed from an own file's path.
constexpr int kMostLinks = 8;

// The length of the random part of a save's temporary name.
constexpr std::size_t kTemporaryRandom = 6;

// True when `name` is a temporary name a save of `own` writes under.
bool IsTemporaryOf(std::string_view name, std::string_view own) {
  return name.size() == own.size() + 2 + kTemporaryRandom && name[0] == '.' && name.substr(1, own.size()) == own &&
         name[own.size() + 1] == '.';
}

}  // namespace

OwnFiles OwnFiles::In(const files::FolderHandle& folder, const std::vector<std::string>& paths) {
  OwnFiles own;
  const std::optional<files::FileIdentity> here = files::IdentityOf(folder);
  if (!here) return own;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    std::optional<std::string> place = path;
    for (int link = 0; place && link <= kMostLinks; ++link) {
      own.AddPlace(*here, *place);
      own.AddIdentity(*here, files::IdentityOfEntry(*place));
      place = files::LinkTarget(*place);
    }
    const std::optional<files::FileIdentity> file = files::IdentityOf(path);
    own.AddIdentity(*here, file);
    if (file == here) own.whole_folder_ = true;
  }
  return own;
}

void OwnFiles::AddPlace(const files::FileIdentity& folder, const std::string& path) {
  const std::string name = files::ExtractFileName(path);
  if (name.empty() || std::find(names_.begin(), names_.end(), name) != names_.end()) return;
  const std::string parent = files::ExtractFileDir(path);
  if (files::IdentityOf(parent.empty() ? std::string(".") : parent) == folder) names_.push_back(name);
}

void OwnFiles::AddIdentity(const files::FileIdentity& folder, const std::optional<files::FileIdentity>& file) {
  // Only a file on the folder's device can be an entry of it.
  if (!file || file->Device != folder.Device || file == folder) return;
  if (std::find(identities_.begin(), identities_.end(), *file) == identities_.end()) identities_.push_back(*file);
}

bool OwnFiles::IsOwnName(std::string_view name) const {
  if (whole_folder_) return true;
  return std::any_of(names_.begin(), names_.end(),
                     [&](const std::string& own) { return name == own || IsTemporaryOf(name, own); });
}

bool OwnFiles::IsOwnFile(const files::FileIdentity& file) const {
  return whole_folder_ || std::find(identities_.begin(), identities_.end(), file) != identities_.end();
}

bool OwnFiles::Touches(std::string_view old_name, std::string_view new_name,
                       const std::optional<files::FileIdentity>& file) const {
  return IsOwnName(old_name) || IsOwnName(new_name) || (file && IsOwnFile(*file));
}

std::vector<std::uint64_t> OwnFiles::Inodes() const {
  std::vector<std::uint64_t> inodes;
  for (const files::FileIdentity& identity : identities_) inodes.push_back(identity.Inode);
  return inodes;
}

}  // namespace vask
