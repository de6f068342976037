// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tokens in the after text of a rule, expanded for each name into the
// replacement format before the engine reads it:
//
//   ${#:WIDTH:START:STEP:ORDER}
//                    a counter: the name's number among the names its rule
//                    numbers in ORDER (name), from START (1) by STEP (1),
//                    zero-padded to WIDTH (1) digits; the fields from the
//                    right may be left out, ORDER also alone after WIDTH
//   ${mtime:FORMAT}  the file's modification time, FORMAT as strftime's
//   ${exif:FORMAT}   the time its photo was taken, else its modification time
//   ${dir}, ${dir:N} the name of the file's folder, or of the folder N levels up
//   ${num:WIDTH}, ${num:WIDTH:+N}, ${num:WIDTH:-N}
//                    the number the rule matched, N added, zero-padded
//   ${tr:ID}         the text the rule matched through an ICU transform
//   ${tag:NAME}, ${tag:NAME:WIDTH}
//                    a tag of the music file, a number tag zero-padded
//
// The engine's Perl-style format reads each of these as plain text, so a
// table without them means what it meant before. A token is read only where
// the format reads a $-placeholder: "\${#}" and "$${#}" stay text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/translation.h"
#include "core/rules/token_marks.h"

namespace vask {

class FileDates;
class FileTags;

// The orders a counter numbers the names of its rule in: natural order of
// the names, by modification time, by the time taken, by size, or as listed.
enum class CounterOrder : std::uint8_t { Name, Modified, Taken, Size, List };
inline constexpr int kCounterOrders = 5;

// The place of the number of `rule`'s counters in `order` in TokenValues::RuleNumbers.
inline std::size_t CounterSlot(int rule, CounterOrder order) {
  return static_cast<std::size_t>(rule) * kCounterOrders + static_cast<std::size_t>(order);
}

// A compiled rule (by its place among them) whose counters number in `Order`.
struct CounterUse {
  int Rule = 0;
  CounterOrder Order = CounterOrder::Name;
};

// What the tokens stand for, for one name.
struct TokenValues {
  // One number, from 0, for every counter (the test line shows the first).
  // Without it and without RuleNumbers, a counter gives its rule's mark
  // (kCounterMark + rule): the names to number are still being found.
  std::optional<std::int64_t> Number = std::nullopt;
  // The file's dates; nullptr gives the placeholders kModifiedPlaceholder and
  // kTakenPlaceholder (a sample name without a file).
  FileDates* Dates = nullptr;
  // By CounterSlot: the name's place among the names its rule numbers in
  // that order, from 0 (negative for none).
  std::span<const std::int64_t> RuleNumbers = {};
  // The file's music tags; nullptr gives kTagPlaceholder.
  FileTags* Tags = nullptr;
  // The path of the file's folder, in the code page of file names; nullopt
  // gives kFolderPlaceholder.
  std::optional<std::string_view> Folder = std::nullopt;
  // Set by the rules for each rule and each match: the rule's place among
  // the compiled rules, and the code points it matched.
  int Rule = 0;
  std::u32string_view Match = {};
};

// Marked for translation; translated where they are shown (context "AfterTokens").
inline constexpr std::u16string_view kModifiedPlaceholder = VASK_TR_NOOP("AfterTokens", "〈更新日時〉");
inline constexpr std::u16string_view kTakenPlaceholder = VASK_TR_NOOP("AfterTokens", "〈撮影日時〉");
inline constexpr std::u16string_view kFolderPlaceholder = VASK_TR_NOOP("AfterTokens", "〈フォルダ〉");
inline constexpr std::u16string_view kTagPlaceholder = VASK_TR_NOOP("AfterTokens", "〈タグ〉");

// The after text of one rule with its tokens read.
class AfterText {
 public:
  struct Counter {
    int Width = 1;
    std::int64_t Start = 1;
    std::int64_t Step = 1;
    CounterOrder Order = CounterOrder::Name;
    bool operator==(const Counter&) const = default;
  };
  struct Date {
    bool Taken = false;   // ${exif:...}, else ${mtime:...}
    std::wstring Format;  // for wcsftime
  };
  struct Folder {
    int Levels = 1;  // 1: the file's own folder
  };
  struct Number {
    int Width = 1;
    std::int64_t Add = 0;
  };
  struct Transform {
    std::u16string Id;  // an ICU transform ID that ICU knows
  };
  struct Tag {
    std::string Name;  // as the token names it: artist, track...
    int Width = 0;     // a number tag's, 0 for none
  };
  struct Piece {
    std::u16string Text;  // format text before the token
    std::optional<Counter> CounterToken;
    std::optional<Date> DateToken;
    std::optional<Folder> FolderToken;
    std::optional<Number> NumberToken;
    std::optional<Transform> TransformToken;
    std::optional<Tag> TagToken;
  };

  AfterText() = default;
  // Reads `format` (an after text without line feeds; as the engine does, up
  // to its first U+0000). Throws std::runtime_error for a malformed token,
  // whose text for the user CheckAfterText gives.
  explicit AfterText(std::u16string format);

  bool HasTokens() const { return !pieces_.empty(); }
  bool HasCounter() const { return has_counter_; }
  bool HasDates() const { return has_dates_; }
  bool HasTags() const { return has_tags_; }
  // True when a token stands for the text matched (${num}, ${tr}): the
  // format is then expanded for each match.
  bool ReadsMatch() const { return reads_match_; }
  // The orders the counters of this text number in, each once.
  std::vector<CounterOrder> CounterOrders() const;
  // The counter of every counter token when they are all alike and the
  // format holds no counter mark of its own; nullopt otherwise.
  std::optional<Counter> SoleCounter() const;
  // The format as the engine reads it: as written, its case escapes in
  // Perl's order (PerlCaseOrder).
  const std::u16string& Format() const { return format_; }

  // The format with every token replaced by its value, escaped so that the
  // engine reads the value as plain text. Throws std::runtime_error when a
  // date the format asks for is missing.
  std::u16string Expand(const TokenValues& values) const;
  // Expand into `format`, whose room is reused.
  void Expand(const TokenValues& values, std::u16string& format) const;

 private:
  std::u16string format_;
  std::vector<Piece> pieces_;  // empty when the format holds no token
  std::u16string tail_;        // format text after the last token
  bool has_counter_ = false;
  bool has_dates_ = false;
  bool has_tags_ = false;
  bool reads_match_ = false;
};

// The user's text for the first malformed token of an after text (as
// stored, line feeds and all), or an empty text when its tokens are all well
// formed.
std::u16string CheckAfterText(std::u16string_view after);

// The error text the table editor shows for a rule: the engine's for a
// pattern it rejects (CheckPattern of `before`), else the one of a malformed token in the
// after text; empty for a rule that compiles.
std::u16string CheckRuleTexts(std::u16string_view before, std::u16string_view after);

// The digits of a counter for `number` (from 0).
std::u16string CounterDigits(const AfterText::Counter& counter, std::int64_t number);

}  // namespace vask
