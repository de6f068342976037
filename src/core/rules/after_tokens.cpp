// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/after_tokens.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include <unicode/translit.h>
#include <unicode/utf16.h>

#include "core/platform/assert.h"
#include "core/platform/codepage.h"
#include "core/platform/music_tags.h"
#include "core/platform/photo_date.h"
#include "core/platform/translation.h"
#include "core/platform/utf16.h"
#include "core/rules/case_escapes.h"
#include "core/rules/compiled_rules.h"
#include "core/rules/rule_engine.h"
#include "core/rules/rule_state.h"
#include "core/rules/transform_reach.h"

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

// The order a counter's last field names, or nullopt for another text.
std::optional<CounterOrder> ReadOrder(std::u16string_view field) {
  if (field == u"name") return CounterOrder::Name;
  if (field == u"mtime") return CounterOrder::Modified;
  if (field == u"exif") return CounterOrder::Taken;
  if (field == u"size") return CounterOrder::Size;
  if (field == u"list") return CounterOrder::List;
  return std::nullopt;
}

// The fields of a token's arguments (after its name), split at each colon;
// an empty list for no arguments, nullopt when they do not start with a colon.
std::optional<std::vector<std::u16string_view>> Fields(std::u16string_view arguments) {
  std::vector<std::u16string_view> fields;
  if (arguments.empty()) return fields;
  if (arguments.front() != u':') return std::nullopt;
  std::u16string_view rest = arguments.substr(1);
  while (true) {
    const std::size_t colon = rest.find(u':');
    fields.push_back(rest.substr(0, colon));
    if (colon == std::u16string_view::npos) return fields;
    rest = rest.substr(colon + 1);
  }
}

// The counter of `token`, whose arguments (after "${#") are `arguments`.
AfterText::Counter ReadCounter(std::u16string_view arguments, std::u16string_view token) {
  AfterText::Counter counter;
  const auto fields = Fields(arguments);
  if (!fields) Refuse(VASK_TR("AfterTokens", "連番の書式が正しくありません"), token);
  if (fields->empty()) return counter;
  std::vector<std::int64_t> numbers;
  for (std::size_t i = 0; i < fields->size(); ++i) {
    const auto order = i > 0 && i + 1 == fields->size() ? ReadOrder((*fields)[i]) : std::nullopt;
    const auto field = CounterField((*fields)[i]);
    if (order) {
      counter.Order = *order;
    } else if (!field || numbers.size() == 3) {
      Refuse(VASK_TR("AfterTokens", "連番の書式が正しくありません"), token);
    } else {
      numbers.push_back(*field);
    }
  }
  if (numbers[0] < 1 || numbers[0] > kMaxWidth) Refuse(VASK_TR("AfterTokens", "連番の桁数は1から20までです"), token);
  counter.Width = static_cast<int>(numbers[0]);
  if (numbers.size() > 1) counter.Start = numbers[1];
  if (numbers.size() > 2) counter.Step = numbers[2];
  if (counter.Start > kMaxStartOrStep || counter.Step < 1 || counter.Step > kMaxStartOrStep)
    Refuse(VASK_TR("AfterTokens", "連番の開始値は0から999999999まで、増分は1から999999999までです"), token);
  return counter;
}

// The width of a ${num} or ${tag} token: 1 to 20 digits.
int ReadWidth(std::u16string_view field, std::u16string_view token) {
  const auto width = CounterField(field);
  if (!width || *width < 1 || *width > kMaxWidth) Refuse(VASK_TR("AfterTokens", "桁数は1から20までです"), token);
  return static_cast<int>(*width);
}

AfterText::Folder ReadFolder(std::u16string_view arguments, std::u16string_view token) {
  constexpr std::int64_t kMostLevels = 64;
  const auto fields = Fields(arguments);
  if (!fields || fields->size() > 1) Refuse(VASK_TR("AfterTokens", "フォルダの書式が正しくありません"), token);
  if (fields->empty()) return {};
  const auto levels = CounterField(fields->front());
  if (!levels || *levels < 1 || *levels > kMostLevels)
    Refuse(VASK_TR("AfterTokens", "フォルダの階層は1から64までです"), token);
  return {.Levels = static_cast<int>(*levels)};
}

AfterText::Number ReadNumber(std::u16string_view arguments, std::u16string_view token) {
  const auto fields = Fields(arguments);
  if (!fields || fields->size() > 2) Refuse(VASK_TR("AfterTokens", "数値の書式が正しくありません"), token);
  AfterText::Number number;
  if (fields->empty()) return number;
  number.Width = ReadWidth(fields->front(), token);
  if (fields->size() == 1) return number;
  const std::u16string_view add = (*fields)[1];
  const auto amount = add.empty() ? std::nullopt : CounterField(add.substr(1));
  if (!amount || (add.front() != u'+' && add.front() != u'-') || *amount > kMaxStartOrStep)
    Refuse(VASK_TR("AfterTokens", "数値に足す数は+Nか-Nで、Nは999999999までです"), token);
  number.Add = add.front() == u'-' ? -*amount : *amount;
  return number;
}

// An ICU transform made on this thread, and the texts it leaves alone.
struct ThreadTransform {
  std::unique_ptr<icu::Transliterator> Transliterator;
  TransformReach Reach;
};

// The transform of an ICU transform ID, or nullptr when ICU knows none.
std::unique_ptr<ThreadTransform> MakeTransform(const std::u16string& id) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  const icu::UnicodeString name(false, id.data(), static_cast<int32_t>(id.size()));
  std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(name, UTRANS_FORWARD, where, status));
  if (U_FAILURE(status) || !made) return nullptr;
  TransformReach reach(*made);
  return std::make_unique<ThreadTransform>(ThreadTransform{std::move(made), std::move(reach)});
}

// A transform for each ICU transform ID, made once on each thread: ICU does
// not let threads share one.
const ThreadTransform* ThreadTransformOf(const std::u16string& id) {
  thread_local std::unordered_map<std::u16string, std::unique_ptr<ThreadTransform>> made;
  const auto found = made.find(id);
  if (found != made.end()) return found->second.get();
  return made.emplace(id, MakeTransform(id)).first->second.get();
}

AfterText::Transform ReadTransform(std::u16string_view arguments, std::u16string_view token) {
  constexpr std::size_t kLongestId = 256;
  if (arguments.size() < 2 || arguments.front() != u':')
    Refuse(VASK_TR("AfterTokens", "変換の名前がありません"), token);
  AfterText::Transform transform{.Id = std::u16string(arguments.substr(1))};
  if (transform.Id.size() > kLongestId || !ThreadTransformOf(transform.Id))
    Refuse(VASK_TR("AfterTokens", "ICUが知らない変換です"), token);
  return transform;
}

AfterText::Tag ReadTag(std::u16string_view arguments, std::u16string_view token) {
  const auto fields = Fields(arguments);
  if (!fields || fields->empty() || fields->size() > 2)
    Refuse(VASK_TR("AfterTokens", "タグの書式が正しくありません"), token);
  const std::u16string_view name = fields->front();
  const auto tag = MusicTagNamed(std::string(name.begin(), name.end()));
  if (!tag || std::any_of(name.begin(), name.end(), [](char16_t unit) { return unit > 0x7F; }))
    Refuse(VASK_TR("AfterTokens", "不明なタグです"), token);
  AfterText::Tag read{.Name = std::string(name.begin(), name.end()), .Width = 0};
  if (fields->size() == 2) {
    if (!IsNumberTag(*tag)) Refuse(VASK_TR("AfterTokens", "桁数は番号のタグにだけ付けられます"), token);
    read.Width = ReadWidth((*fields)[1], token);
  }
  return read;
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
  const bool known = name == u"#" || name == u"mtime" || name == u"exif" || name == u"dir" || name == u"num" ||
                     name == u"tr" || name == u"tag";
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
  } else if (name == u"dir") {
    result.Piece.FolderToken = ReadFolder(arguments, token);
  } else if (name == u"num") {
    result.Piece.NumberToken = ReadNumber(arguments, token);
  } else if (name == u"tr") {
    result.Piece.TransformToken = ReadTransform(arguments, token);
  } else if (name == u"tag") {
    result.Piece.TagToken = ReadTag(arguments, token);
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

// Writes the mark of a token with no value for this name. A name the code
// page cannot hold the mark in is left to the rules that need no value.
void AppendMissing(std::u16string& format, char32_t mark) {
  if (!codepage::IsUtf8()) throw std::runtime_error("a token has no value for the name");
  utf16::Append(mark, format);
}

std::u16string ZeroPadded(std::uint64_t value, int width) {
  const std::string digits = std::to_string(value);
  std::u16string padded(static_cast<std::size_t>(std::max<int>(width - static_cast<int>(digits.size()), 0)), u'0');
  padded.append(digits.begin(), digits.end());
  return padded;
}

// The value of the digits `match` is made of (ASCII or full width), or
// nullopt when it holds anything else or is no number a name would hold.
std::optional<std::int64_t> MatchedNumber(std::u32string_view match) {
  constexpr std::size_t kMostDigits = 18;
  if (match.empty() || match.size() > kMostDigits) return std::nullopt;
  std::int64_t value = 0;
  for (char32_t point : match) {
    int digit = -1;
    if (point >= U'0' && point <= U'9') digit = static_cast<int>(point - U'0');
    if (point >= U'０' && point <= U'９') digit = static_cast<int>(point - U'０');
    if (digit < 0) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

void AppendNumber(std::u16string& format, const AfterText::Number& number, std::u32string_view match) {
  const auto value = MatchedNumber(match);
  if (!value || *value + number.Add < 0) return AppendMissing(format, kNoNumberMark);
  AppendLiteral(format, ZeroPadded(static_cast<std::uint64_t>(*value + number.Add), number.Width));
}

void AppendTransformed(std::u16string& format, const AfterText::Transform& transform, std::u32string_view match) {
  const ThreadTransform* made = ThreadTransformOf(transform.Id);
  if (!made) throw std::runtime_error("the transform is not known");
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(match.data()), static_cast<int32_t>(match.size()));
  if (!made->Reach.LeavesAlone(text)) made->Transliterator->transliterate(text);
  if (static_cast<std::size_t>(text.length()) > kMaxResultLength) throw std::runtime_error("the transform is too long");
  AppendLiteral(format, std::u16string_view(text.getBuffer(), static_cast<std::size_t>(text.length())));
}

// The components of `path`, read as the system reads it: "." dropped and
// ".." taking back the one before.
std::vector<std::string_view> PathComponents(std::string_view path) {
  std::vector<std::string_view> components;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
  }
  return components;
}

void AppendFolder(std::u16string& format, const AfterText::Folder& folder, std::string_view path) {
  const std::vector<std::string_view> components = PathComponents(path);
  if (static_cast<std::size_t>(folder.Levels) > components.size()) return AppendMissing(format, kNoFolderMark);
  const std::string_view name = components[components.size() - static_cast<std::size_t>(folder.Levels)];
  AppendLiteral(format, codepage::ToWide(name));
}

void AppendTag(std::u16string& format, const AfterText::Tag& tag, FileTags& tags) {
  const std::optional<std::u16string>& value = tags.Get(*MusicTagNamed(tag.Name));
  if (!value || value->empty()) return AppendMissing(format, kNoTagMark);
  if (tag.Width == 0) return AppendLiteral(format, *value);
  const auto number = MatchedNumber(std::u32string(value->begin(), value->end()));
  if (!number) return AppendMissing(format, kNoTagMark);
  AppendLiteral(format, ZeroPadded(static_cast<std::uint64_t>(*number), tag.Width));
}

// The digits of `counter` for this name, or its rule's mark while the names
// to number are being found.
void AppendCounter(std::u16string& format, const AfterText::Counter& counter, const TokenValues& values) {
  VASK_ASSERT(values.Rule >= 0 && values.Rule < kCounterMarks);
  std::optional<std::int64_t> number = values.Number;
  const std::size_t slot = CounterSlot(values.Rule, counter.Order);
  if (slot < values.RuleNumbers.size() && values.RuleNumbers[slot] >= 0) number = values.RuleNumbers[slot];
  if (number) return AppendLiteral(format, CounterDigits(counter, *number));
  utf16::Append(kCounterMark + static_cast<char32_t>(values.Rule), format);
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
      const Piece& piece = token->Piece;
      has_counter_ = has_counter_ || piece.CounterToken.has_value();
      has_dates_ = has_dates_ || piece.DateToken.has_value();
      has_tags_ = has_tags_ || piece.TagToken.has_value();
      reads_match_ = reads_match_ || piece.NumberToken.has_value() || piece.TransformToken.has_value();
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
      AppendCounter(format, *piece.CounterToken, values);
    } else if (piece.NumberToken) {
      AppendNumber(format, *piece.NumberToken, values.Match);
    } else if (piece.TransformToken) {
      AppendTransformed(format, *piece.TransformToken, values.Match);
    } else if (piece.FolderToken) {
      if (values.Folder) {
        AppendFolder(format, *piece.FolderToken, *values.Folder);
      } else {
        AppendLiteral(format, Translate("AfterTokens", kFolderPlaceholder));
      }
    } else if (piece.TagToken) {
      if (values.Tags) {
        AppendTag(format, *piece.TagToken, *values.Tags);
      } else {
        AppendLiteral(format, Translate("AfterTokens", kTagPlaceholder));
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

std::vector<CounterOrder> AfterText::CounterOrders() const {
  std::vector<CounterOrder> orders;
  for (const Piece& piece : pieces_) {
    if (piece.CounterToken && std::find(orders.begin(), orders.end(), piece.CounterToken->Order) == orders.end())
      orders.push_back(piece.CounterToken->Order);
  }
  return orders;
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
  return ZeroPadded(static_cast<std::uint64_t>(counter.Start + number * counter.Step), counter.Width);
}

}  // namespace vask
