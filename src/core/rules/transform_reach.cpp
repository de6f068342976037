// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/transform_reach.h"

#include <memory>

#include "core/platform/assert.h"

namespace vask {
namespace {

// A transform of ICU's that ICU made, for its class: null when ICU fails.
std::unique_ptr<icu::Transliterator> Sample(const char16_t* rules_or_id, bool from_rules) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  const icu::UnicodeString text(rules_or_id);
  std::unique_ptr<icu::Transliterator> made(
      from_rules ? icu::Transliterator::createFromRules(u"x", text, UTRANS_FORWARD, where, status)
                 : icu::Transliterator::createInstance(text, UTRANS_FORWARD, where, status));
  return U_SUCCESS(status) ? std::move(made) : nullptr;
}

// The class of ICU's transforms made of rules, of those that normalize and of
// those that remove every character their filter lets through.
UClassID RulesClass() {
  static const UClassID id = Sample(u"a > b;", true)->getDynamicClassID();
  return id;
}
UClassID RemoverClass() {
  static const UClassID id = Sample(u"Any-Remove", false)->getDynamicClassID();
  return id;
}
UClassID NormalizerClass() {
  static const UClassID id = Sample(u"NFC", false)->getDynamicClassID();
  return id;
}

// The normalizer of a normalizing part by its ID ("NFD", "Any-NFC",
// "NFKC(NFC)" inside a compound one), or null for an ID not known here.
const icu::Normalizer2* NormalizerNamed(icu::UnicodeString id) {
  const int32_t inverse = id.indexOf(u'(');
  if (inverse >= 0) id.truncate(inverse);
  if (id.startsWith(u"Any-")) id.remove(0, 4);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = nullptr;
  if (id == u"NFC") normalizer = icu::Normalizer2::getNFCInstance(status);
  if (id == u"NFD") normalizer = icu::Normalizer2::getNFDInstance(status);
  if (id == u"NFKC") normalizer = icu::Normalizer2::getNFKCInstance(status);
  if (id == u"NFKD") normalizer = icu::Normalizer2::getNFKDInstance(status);
  return U_SUCCESS(status) ? normalizer : nullptr;
}

// The characters `transform`'s own filter lets through into `set`, which
// holds those of the filters around it; false for a filter not a set.
bool NarrowByFilter(const icu::Transliterator& transform, icu::UnicodeSet& set) {
  const icu::UnicodeFilter* filter = transform.getFilter();
  if (!filter) return true;
  const auto* filter_set = dynamic_cast<const icu::UnicodeSet*>(filter);
  if (!filter_set) return false;
  set.retainAll(*filter_set);
  return true;
}

}  // namespace

TransformReach::TransformReach(const icu::Transliterator& transform) {
  icu::UnicodeSet outer(0, 0x10FFFF);
  known_ = NarrowByFilter(transform, outer);
  const int32_t count = transform.countElements();
  if (count == 0) known_ = known_ && AddPart(transform, icu::UnicodeSet(0, 0x10FFFF));
  for (int32_t i = 0; known_ && i < count; ++i) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Transliterator& part = transform.getElement(i, status);
    known_ = U_SUCCESS(status) && AddPart(part, outer);
  }
  for (Part& part : parts_) part.Set.freeze();
}

bool TransformReach::AddPart(const icu::Transliterator& part, const icu::UnicodeSet& outer) {
  Part added;
  if (part.getDynamicClassID() == RulesClass()) {
    part.getSourceSet(added.Set);  // its rules' characters, within its own filter
  } else if (part.getDynamicClassID() == RemoverClass()) {
    added.Set = outer;
    if (!NarrowByFilter(part, added.Set)) return false;
  } else if (part.getDynamicClassID() == NormalizerClass()) {
    added.Normalizer = NormalizerNamed(part.getID());
    added.Set = outer;
    if (!added.Normalizer || !NarrowByFilter(part, added.Set)) return false;
  } else {
    return false;
  }
  parts_.push_back(std::move(added));
  return true;
}

bool TransformReach::LeavesAlone(const icu::UnicodeString& text) const {
  if (!known_) return false;
  const int32_t length = text.length();
  for (const Part& part : parts_) {
    if (part.Normalizer ? !RunsNormalized(part, text)
                        : part.Set.span(text.getBuffer(), length, USET_SPAN_NOT_CONTAINED) != length)
      return false;
  }
  return true;
}

// A filtered normalizer normalizes each run of the characters its filter
// lets through on its own.
bool TransformReach::RunsNormalized(const Part& part, const icu::UnicodeString& text) {
  VASK_ASSERT(part.Normalizer);
  const UChar* units = text.getBuffer();
  const int32_t length = text.length();
  int32_t start = 0;
  while (start < length) {
    start += part.Set.span(units + start, length - start, USET_SPAN_NOT_CONTAINED);
    if (start == length) break;
    const int32_t end = start + part.Set.span(units + start, length - start, USET_SPAN_SIMPLE);
    UErrorCode status = U_ZERO_ERROR;
    if (!part.Normalizer->isNormalized(text.tempSubStringBetween(start, end), status) || U_FAILURE(status))
      return false;
    start = end;
  }
  return true;
}

}  // namespace vask
