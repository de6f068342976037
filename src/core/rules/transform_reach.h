// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which texts an ICU transform is certain to leave as they are, so that a
// name it cannot change skips it: ICU runs every rule-based transform behind
// one process-wide lock, which the scan's threads would otherwise take turns
// at for every name. Known exactly for transforms made of rules (whose source
// set is every character a rule can match), of normalization forms and of
// removals;
// any other part (case mapping, script conversion ...) makes every text go
// through the transform.

#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

namespace vask {

class TransformReach {
 public:
  // The reach of `transform`, taken from its parts as it is now.
  explicit TransformReach(const icu::Transliterator& transform);

  // True when `text` is certain to come out of the transform unchanged.
  bool LeavesAlone(const icu::UnicodeString& text) const;

 private:
  // One part of the transform. With a normalizer: each run of characters in
  // Set must be normalized already; without: the text holds none of Set.
  struct Part {
    const icu::Normalizer2* Normalizer = nullptr;
    icu::UnicodeSet Set;
  };

  bool AddPart(const icu::Transliterator& part, const icu::UnicodeSet& outer);
  static bool RunsNormalized(const Part& part, const icu::UnicodeString& text);

  std::vector<Part> parts_;
  bool known_ = false;
};

}  // namespace vask
