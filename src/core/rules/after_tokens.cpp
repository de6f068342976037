// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/after_tokens.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <utility>

#include <unicode/utf16.h>

#include "core/platform/photo_date.h"
#include "core/platform/translation.h"
#include "core/platform/utf16.h"
#include "core/rules/case_escapes.h"
#include "core/rules/compiled_rules.h"
#include "core/rules/rule_engine.h"
#include "core/rules/rule_state.h"

namespace vask {
namespace {

constexpr int kMaxWidth = 20;
constexpr std::int64_t kMaxStartOrStep = 999'999'999;
constexpr std::size_t kMaxDateFormat = 64;
// The conversions of strftime a date format may use: all but those that give
// a line break or a tab (%n, %t) and the ones glibc does not know.
constexpr std::u16string_view kDateConversions = u"aAbBcCdDeFgGhHIjklmMpPrRsSTuUVwWxXyYzZ%";
constexpr std::u16string_view kDateFlags = u"-_0^#";

// A malformed token; what() is for logs, Text for the user.
class TokenError : public std::runtime_error {
 public:
  explicit TokenError(std::u16string text) : std::runtime_error("malformed token"), text_(std::move(text)) {}
  const std::u16string& Text() const { return text_; }

 private:
  std::u16string text_;
};

// The token as a message shows it: its start when it is long.
std::u16string Shown(std::u16string_view token) {
  constexpr std::size_t kShown = 24;
  if (token.size() <= kShown) return std::u16string(token);
  return std::u16string(token.substr(0, kShown)) + u"…";
}

[[noreturn]] void Refuse(std::u16string_view message, std::u16string_view token) {
  throw TokenError(std::u16string(message) + u": " + Shown(token));
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }
bool IsNameStart(char16_t unit) { return unit >= u'a' && unit <= u'z'; }
bool IsNamePart(char16_t unit) { return IsNameStart(unit) || IsDigit(unit) || unit == u'_'; }

// A field of a counter: digits only, its value held at a bound past every
// limit; nullopt for anything but digits.
std::optional<std::int64_t> CounterField(std::u16string_view field) {
  if (field.empty() || !std::all_of(field.begin(), field.end(), IsDigit)) return std::nullopt;
  std::int64_t value = 0;
  for (char16_t unit : field) value = std::min<std::int64_t>(value * 10 + (unit - u'0'), kMaxStartOrStep + 1);
  return value;
}

// The counter of `token`, whose arguments (after "${#") are `arguments`.
AfterText::Counter ReadCounter(std::u16string_view arguments, std::u16string_view token) {
  AfterText::Counter counter;
  if (arguments.empty()) return counter;
  if (arguments.front() != u':') Refuse(VASK_TR("AfterTokens", "連番の書式が正しくありません"), token);
  std::vector<std::int64_t> fields;
  std::u16string_view rest = arguments.substr(1);
  while (true) {
    const std::size_t colon = rest.find(u':');
    const auto field = CounterField(rest.substr(0, colon));
    if (!field || fields.size() == 3) Refuse(VASK_TR("AfterTokens", "連番の書式が正しくありません"), token);
    fields.push_back(*field);
    if (colon == std::u16string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  if (fields[0] < 1 || fields[0] > kMaxWidth) Refuse(VASK_TR("AfterTokens", "連番の桁数は1から20までです"), token);
  counter.Width = static_cast<int>(fields[0]);
  if (fields.size() > 1) counter.Start = fields[1];
  if (fields.size() > 2) counter.Step = fields[2];
  if (counter.Start > kMaxStartOrStep || counter.Step < 1 || counter.Step > kMaxStartOrStep)
    Refuse(VASK_TR("AfterTokens", "連番の開始値は0から999999999まで、増分は1から999999999までです"), token);
  return counter;
}

std::wstring WideText(std::u16string_view text) {
  std::wstring wide;
  utf16::ForEachCodePoint(
      text, [&](char32_t point) { wide.push_back(static_cast<wchar_t>(U_IS_SURROGATE(point) ? 0xFFFD : point)); });
  return wide;
}

// The date of `token`, whose format is `format`.
AfterText::Date ReadDate(bool taken, std::u16string_view format, std::u16string_view token) {
  if (format.empty()) Refuse(VASK_TR("AfterTokens", "日付の書式がありません"), token);
  if (format.size() > kMaxDateFormat) Refuse(VASK_TR("AfterTokens", "日付の書式は64文字までです"), token);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    const std::size_t start = i++;
    if (i < format.size() && kDateFlags.find(format[i]) != std::u16string_view::npos) ++i;
    if (i < format.size() && (format[i] == u'E' || format[i] == u'O')) ++i;
    if (i >= format.size() || kDateConversions.find(format[i]) == std::u16string_view::npos)
      Refuse(VASK_TR("AfterTokens", "日付の書式に使えない指定があります"), format.substr(start, i + 1 - start));
  }
  return {.Taken = taken, .Format = WideText(format)};
}

// A token read from a format: where it ends and what it stands for.
struct ReadTokenResult {
  std::size_t End;
  AfterText::Piece Piece;
};

// The token whose "${" starts at `at`, or nullopt for text that is no token:
// group references such as ${1}, the engine's ${MATCH} and the like, and an
// unknown name that is never closed. Throws TokenError for a malformed one.
std::optional<ReadTokenResult> ReadToken(std::u16string_view text, std::size_t at) {
  const std::size_t name_start = at + 2;
  std::size_t name_end = name_start;
  if (name_end < text.size() && text[name_end] == u'#') {
    ++name_end;
  } else {
    if (name_end >= text.size() || !IsNameStart(text[name_end])) return std::nullopt;
    while (name_end < text.size() && IsNamePart(text[name_end])) ++name_end;
  }
  const std::u16string_view name = text.substr(name_start, name_end - name_start);
  const bool known = name == u"#" || name == u"mtime" || name == u"exif";
  const std::size_t close = text.find(u'}', name_end);
  if (!known && (name_end >= text.size() || (text[name_end] != u':' && text[name_end] != u'}') ||
                 close == std::u16string_view::npos))
    return std::nullopt;
  if (close == std::u16string_view::npos) Refuse(VASK_TR("AfterTokens", "トークンが閉じていません"), text.substr(at));
  const std::u16string_view token = text.substr(at, close + 1 - at);
  if (!known) Refuse(VASK_TR("AfterTokens", "不明なトークンです"), token);
  const std::u16string_view arguments = text.substr(name_end, close - name_end);
  ReadTokenResult result{.End = close + 1, .Piece = {}};
  if (name == u"#") {
    result.Piece.CounterToken = ReadCounter(arguments, token);
  } else {
    if (arguments.empty() || arguments.front() != u':') Refuse(VASK_TR("AfterTokens", "日付の書式がありません"), token);
    result.Piece.DateToken = ReadDate(name == u"exif", arguments.substr(1), token);
  }
  return result;
}

// Appends `point` so that the engine's format reads it as itself: an ASCII
// character as a hexadecimal escape (never a placeholder, an escape, a digit
// that lengthens a group number before it, or a name of the engine's), any
// other character as it is.
void AppendLiteral(std::u16string& format, char32_t point) {
  if (point < 0x80) {
    constexpr char16_t kHex[] = u"0123456789ABCDEF";
    format += u"\\x{";
    format.push_back(kHex[point >> 4]);
    format.push_back(kHex[point & 0xF]);
    format.push_back(u'}');
  } else {
    utf16::Append(point, format);
  }
}

void AppendLiteral(std::u16string& format, std::u16string_view text) {
  utf16::ForEachCodePoint(text, [&](char32_t point) { AppendLiteral(format, point); });
}

void AppendDate(std::u16string& format, const AfterText::Date& date, FileDates& dates) {
  const std::optional<std::tm>& time = date.Taken ? dates.Taken() : dates.Modified();
  if (!time) throw std::runtime_error("the file has no date");
  // Room for the longest result a rule may give; a date format of 64
  // characters stays far below it.
  std::wstring text(kMaxResultLength + 1, L'\0');
  text.resize(std::wcsftime(text.data(), text.size(), date.Format.c_str(), &*time));
  for (wchar_t point : text) AppendLiteral(format, static_cast<char32_t>(point));
}

}  // namespace

AfterText::AfterText(std::u16string format) : format_(PerlCaseOrder(std::move(format))) {
  const std::u16string_view text(format_.c_str());  // the engine reads up to the first U+0000
  std::size_t literal = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == u'\\') {  // an escape: the next character is never a placeholder
      i += 2;
      continue;
    }
    if (text[i] != u'$' || i + 1 >= text.size()) {
      ++i;
      continue;
    }
    const char16_t next = text[i + 1];
    if (next == u'$') {  // "$$" is a dollar sign
      i += 2;
    } else if (next == u'+' && i + 2 < text.size() && text[i + 2] == u'{') {  // a named group, "$+{name}"
      const std::size_t close = text.find(u'}', i + 3);
      i = close == std::u16string_view::npos ? i + 1 : close + 1;
    } else if (next != u'{') {
      ++i;
    } else if (auto token = ReadToken(text, i)) {
      token->Piece.Text = text.substr(literal, i - literal);
      has_counter_ = has_counter_ || token->Piece.CounterToken.has_value();
      has_dates_ = has_dates_ || token->Piece.DateToken.has_value();
      pieces_.push_back(std::move(token->Piece));
      i = literal = token->End;
    } else {
      ++i;
    }
  }
  if (!pieces_.empty()) tail_ = text.substr(literal);
}

std::u16string AfterText::Expand(const TokenValues& values) const {
  std::u16string format;
  Expand(values, format);
  return format;
}

void AfterText::Expand(const TokenValues& values, std::u16string& format) const {
  if (pieces_.empty()) {
    format = format_;
    return;
  }
  format.clear();
  for (const Piece& piece : pieces_) {
    format += piece.Text;
    if (piece.CounterToken) {
      if (values.Number) {
        AppendLiteral(format, CounterDigits(*piece.CounterToken, *values.Number));
      } else {
        format.push_back(kCounterMarkLead);
        format.push_back(kCounterMarkTrail);
      }
    } else if (values.Dates) {
      AppendDate(format, *piece.DateToken, *values.Dates);
    } else {
      AppendLiteral(format,
                    Translate("AfterTokens", piece.DateToken->Taken ? kTakenPlaceholder : kModifiedPlaceholder));
    }
  }
  format += tail_;
}

std::optional<AfterText::Counter> AfterText::SoleCounter() const {
  std::optional<Counter> sole;
  for (const Piece& piece : pieces_) {
    if (!piece.CounterToken) continue;
    if (sole && !(*sole == *piece.CounterToken)) return std::nullopt;
    sole = piece.CounterToken;
  }
  if (HoldsCounterMark(format_)) return std::nullopt;
  return sole;
}

bool HoldsCounterMark(std::u16string_view text) {
  constexpr char16_t kMark[] = {kCounterMarkLead, kCounterMarkTrail};
  return text.find(std::u16string_view(kMark, 2)) != std::u16string_view::npos;
}

namespace {
constexpr std::string_view kUtf8Mark = "\xF3\xB0\x80\x80";  // U+F0000
}  // namespace

bool NameHoldsCounterMark(std::string_view name) { return name.find(kUtf8Mark) != std::string_view::npos; }

std::string FillCounterMarks(std::string name, const AfterText::Counter& counter, std::int64_t number) {
  const std::u16string digits = CounterDigits(counter, number);
  const std::string ascii(digits.begin(), digits.end());
  for (std::size_t at = name.find(kUtf8Mark); at != std::string::npos; at = name.find(kUtf8Mark, at + ascii.size()))
    name.replace(at, kUtf8Mark.size(), ascii);
  return name;
}

std::u16string CheckAfterText(std::u16string_view after) {
  try {
    const AfterText read(StripLineFeeds(after));
    return {};
  } catch (const TokenError& error) {
    return error.Text();
  }
}

std::u16string CheckRuleTexts(std::u16string_view before, std::u16string_view after) {
  std::u16string error = CheckPattern(before);
  return error.empty() ? CheckAfterText(after) : error;
}

std::u16string CounterDigits(const AfterText::Counter& counter, std::int64_t number) {
  const std::string digits = std::to_string(counter.Start + number * counter.Step);
  std::u16string padded(static_cast<std::size_t>(std::max<int>(counter.Width - static_cast<int>(digits.size()), 0)),
                        u'0');
  padded.append(digits.begin(), digits.end());
  return padded;
}

}  // namespace vask
