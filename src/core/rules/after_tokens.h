// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tokens in the after text of a rule, expanded for each name into the
// replacement format before the engine reads it:
//
//   ${#}, ${#:WIDTH}, ${#:WIDTH:START}, ${#:WIDTH:START:STEP}
//                    a counter: the name's number in the batch, from START
//                    (1) by STEP (1), zero-padded to WIDTH (1) digits
//   ${mtime:FORMAT}  the file's modification time, FORMAT as strftime's
//   ${exif:FORMAT}   the time its photo was taken, else its modification time
//
// The engine's Perl-style format reads each of these as plain text, so a
// table without them means what it meant before. A token is read only where
// the format reads a $-placeholder: "\${#}" and "$${#}" stay text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/translation.h"

namespace vask {

class FileDates;

// What the tokens stand for, for one name.
struct TokenValues {
  // The name's place among the names numbered, from 0. nullopt while the
  // names to number are still being found: a counter then gives CounterMark.
  std::optional<std::int64_t> Number;
  // The file's dates; nullptr gives the placeholders kModifiedPlaceholder and
  // kTakenPlaceholder (a sample name without a file).
  FileDates* Dates = nullptr;
};

// What a counter gives while the names to number are being found: one
// private-use character, which no rule's pattern is written for.
inline constexpr char16_t kCounterMarkLead = 0xDB80;  // U+F0000 in UTF-16
inline constexpr char16_t kCounterMarkTrail = 0xDC00;
inline constexpr char32_t kCounterMark = 0xF0000;

// Marked for translation; translated where they are shown (context "AfterTokens").
inline constexpr std::u16string_view kModifiedPlaceholder = VASK_TR_NOOP("AfterTokens", "〈更新日時〉");
inline constexpr std::u16string_view kTakenPlaceholder = VASK_TR_NOOP("AfterTokens", "〈撮影日時〉");

// The after text of one rule with its tokens read.
class AfterText {
 public:
  struct Counter {
    int Width = 1;
    std::int64_t Start = 1;
    std::int64_t Step = 1;
    bool operator==(const Counter&) const = default;
  };
  struct Date {
    bool Taken = false;   // ${exif:...}, else ${mtime:...}
    std::wstring Format;  // for wcsftime
  };
  struct Piece {
    std::u16string Text;  // format text before the token
    std::optional<Counter> CounterToken;
    std::optional<Date> DateToken;
  };

  AfterText() = default;
  // Reads `format` (an after text without line feeds; as the engine does, up
  // to its first U+0000). Throws std::runtime_error for a malformed token,
  // whose text for the user CheckAfterText gives.
  explicit AfterText(std::u16string format);

  bool HasTokens() const { return !pieces_.empty(); }
  bool HasCounter() const { return has_counter_; }
  bool HasDates() const { return has_dates_; }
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
};

// The user's text for the first malformed token of an after text (as
// stored, line feeds and all), or an empty text when its tokens are all well
// formed.
std::u16string CheckAfterText(std::u16string_view after);

// The error text the table editor shows for a rule: the engine's for a
// pattern it rejects (CheckPattern of `before`), else the one of a malformed token in the
// after text; empty for a rule that compiles.
std::u16string CheckRuleTexts(std::u16string_view before, std::u16string_view after);

// True when `text` holds the counter mark.
bool HoldsCounterMark(std::u16string_view text);

// `name` (in the code page of file names, UTF-8 or other) with every counter
// mark replaced by the digits of `counter` for `number`.
std::string FillCounterMarks(std::string name, const AfterText::Counter& counter, std::int64_t number);
// True when the name holds the counter mark, as its UTF-8 bytes.
bool NameHoldsCounterMark(std::string_view name);

// The digits of a counter for `number` (from 0).
std::u16string CounterDigits(const AfterText::Counter& counter, std::int64_t number);

}  // namespace vask
