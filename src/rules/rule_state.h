#pragma once
// The rule table in memory and its compiled form.
//
// A rule is a pair of texts: the before text, a regular expression, and the
// after text, the replacement format. Both are stored as they were read or
// typed, with the line feed that ends them. Rules apply in table order, each
// to the result of the ones before.

#include <array>
#include <string>
#include <string_view>

#include <boost/regex/icu.hpp>

namespace vask {

inline constexpr int kRuleRows = 256;   // rows RuleTexts has room for
inline constexpr int kRuleSlots = 129;  // rows a table file yields; compiled slots
inline constexpr int kMaxEditorRules = 128;  // rows the table editor lets the user reach

struct RuleState {
  // Slot k holds the k-th valid rule, packed in table order.
  std::array<boost::u32regex, kRuleSlots> CompiledRules;
  std::array<std::u16string, kRuleSlots> CompiledFormats;
  int RuleCount = 0;       // rows of RuleTexts in use, from row 0
  int ValidRuleCount = 0;  // slots of the compiled arrays in use, from slot 0
  // [r][0] is row r's before text, [r][1] its after text.
  std::array<std::array<std::u16string, 2>, kRuleRows> RuleTexts;
  // The table file the last read failed on, while the table it emptied is in
  // memory: saving never writes over it unasked. Empty after a good read.
  std::string UnreadableTablePath;

  // Rebuilds the compiled slots from rows 0 .. RuleCount-1; rows whose before
  // text the engine rejects are left out.
  void CompileRules();

  // The name after every valid rule, in the code page of file names. The
  // rules see the name in composed form; a name they leave as it was is
  // returned byte for byte, one they change is written from the composed
  // text. A name the code page cannot hold (it would not convert back to the
  // same bytes) is returned as it is, so it is never renamed by accident.
  std::string TransformName(const std::string& name) const;
};

// `text` in Unicode's composed form (NFC), so that a name written decomposed,
// as some systems write names, matches rules typed in the usual composed form.
std::u16string ComposedText(std::u16string text);

// `text` without any line feed (U+000A); every other unit stays.
std::u16string StripLineFeeds(std::u16string_view text);

// Compiles a before text with the options of the rule table. Throws the
// engine's error (a std::runtime_error) for a pattern it rejects, the empty
// one and one holding a lone surrogate included.
boost::u32regex CompilePattern(std::u16string_view pattern);

// The longest result, in code points, a rule may give; a longer one is an error.
inline constexpr std::size_t kMaxResultLength = 4096;

// Replaces every match of `rule` in `text` by `format` (read up to its first
// U+0000, as a Perl-style format). Throws std::runtime_error when the engine
// gives up on the match (its work is bounded by the length of the text), when
// the result would be longer than kMaxResultLength, or when `text` or `format`
// holds a lone surrogate.
std::u16string ApplyRule(const std::u16string& text, const boost::u32regex& rule,
                         const std::u16string& format);

// The engine's error text for `pattern`, or an empty text when it compiles.
std::u16string CheckPattern(std::u16string_view pattern);

}  // namespace vask
