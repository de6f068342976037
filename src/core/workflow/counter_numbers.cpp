// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/counter_numbers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <numeric>
#include <optional>

#include "core/platform/assert.h"
#include "core/platform/codepage.h"
#include "core/platform/music_tags.h"
#include "core/workflow/natural_order.h"

namespace vask {
namespace {

// What a row is numbered by in `order` besides its name: its file's
// modification time (in nanoseconds), its size, the time its photo was
// taken (as read, in seconds); 0 for a file that cannot be read.
std::int64_t OrderKey(CounterOrder order, const CandidateRow& row, const CounterFiles& files, std::size_t i) {
  if (order == CounterOrder::Taken) {
    std::optional<FileDates> own;
    FileDates& dates = files.Dates ? (*files.Dates)[i] : own.emplace(files.Folder, row.OldName.str());
    if (!dates.Taken()) return 0;
    std::tm taken = *dates.Taken();
    return static_cast<std::int64_t>(::timegm(&taken));
  }
  struct stat status {};
  if (::fstatat(files.Folder, row.OldName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (order == CounterOrder::Size) return static_cast<std::int64_t>(status.st_size);
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

// The rows that `use`'s rule numbers, in the order of its counter.
std::vector<std::size_t> NumberedInOrder(const std::vector<CandidateRow>& rows, const CounterUse& use,
                                         const CounterFiles& files, const PartsRunner& run) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (NameHoldsCounterMarkOf(rows[i].NewName, use.Rule)) order.push_back(i);
  }
  if (use.Order == CounterOrder::List) return order;  // the rows are in list order
  const auto by_name = [&](std::size_t a, std::size_t b) { return NaturallyBefore(rows[a].OldName, rows[b].OldName); };
  if (use.Order == CounterOrder::Name) {
    // Names numbered with leading zeros, as cameras and scanners write them,
    // are listed in natural order already.
    if (!std::is_sorted(order.begin(), order.end(), by_name)) std::sort(order.begin(), order.end(), by_name);
    return order;
  }
  std::vector<std::int64_t> keys(rows.size());
  run([&](std::size_t part, std::size_t parts) {
    for (std::size_t k = order.size() * part / parts; k < order.size() * (part + 1) / parts; ++k)
      keys[order[k]] = OrderKey(use.Order, rows[order[k]], files, order[k]);
  });
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return keys[a] != keys[b] ? keys[a] < keys[b] : by_name(a, b); });
  return order;
}

}  // namespace

void NumberCounterRows(std::vector<CandidateRow>& rows, const RuleState& rules, const CounterFiles& files,
                       const PartsRunner& run) {
  VASK_ASSERT(!files.Dates || files.Dates->size() == rows.size());
  const std::vector<CounterUse> uses = rules.CountersInUse();
  const std::size_t count = rows.size();
  // numbers[u * count + i]: row i's place among the rows of uses[u], or -1.
  std::vector<std::int64_t> numbers(uses.size() * count, -1);
  for (std::size_t u = 0; u < uses.size(); ++u) {
    const std::vector<std::size_t> order = NumberedInOrder(rows, uses[u], files, run);
    for (std::size_t k = 0; k < order.size(); ++k) numbers[u * count + order[k]] = static_cast<std::int64_t>(k);
  }
  const int last_rule = rules.ValidRuleCount() - 1;
  const std::optional<AfterText::Counter> last_counter = rules.LastRuleCounter();
  const bool fill = last_counter && uses.size() == 1 && codepage::IsUtf8();
  const bool reads_tags = rules.UsesTags();
  run([&](std::size_t part, std::size_t parts) {
    std::vector<std::int64_t> rule_numbers(CounterSlot(last_rule + 1, CounterOrder::Name), -1);
    for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) {
      CandidateRow& row = rows[i];
      if (!NameHoldsCounterMark(row.NewName)) continue;  // no counter of any rule is in its name
      if (fill && !NameHoldsCounterMark(row.OldName)) {
        if (numbers[i] < 0) continue;
        const std::u16string digits = CounterDigits(*last_counter, numbers[i]);
        row.NewName = FillCounterMarks(row.NewName.str(), last_rule, std::string(digits.begin(), digits.end()));
        continue;
      }
      for (std::size_t u = 0; u < uses.size(); ++u)
        rule_numbers[CounterSlot(uses[u].Rule, uses[u].Order)] = numbers[u * count + i];
      std::optional<FileTags> tags;
      if (reads_tags) tags.emplace(files.Folder, row.OldName.str());
      row.NewName = rules.TransformName(row.OldName, {.Number = std::nullopt,
                                                      .Dates = files.Dates ? &(*files.Dates)[i] : nullptr,
                                                      .RuleNumbers = rule_numbers,
                                                      .Tags = tags ? &*tags : nullptr,
                                                      .Folder = files.FolderPath});
    }
  });
  std::erase_if(rows, [](const CandidateRow& row) { return row.NewName == row.OldName; });
}

}  // namespace vask
