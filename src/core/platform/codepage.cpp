// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/codepage.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <unicode/ucnv.h>

#include "core/platform/codepage_select.h"
#include "core/platform/utf8.h"

namespace vask::codepage {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter Open(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  // A character the code page lacks comes out as '?', so a name that lost a
  // character is seen not to convert back.
  ucnv_setSubstChars(converter.get(), "?", 1, &status);
  return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

// The selected code page. Each change gets a new generation, at which every
// thread's converter is opened anew.
struct Selection {
  std::mutex lock;
  std::string name = "UTF-8";
  std::atomic<bool> utf8 = true;
  std::atomic<unsigned> generation = 0;
};

Selection& Selected() {
  static Selection selection;
  return selection;
}

// The converter of the calling thread for the selected code page.
UConverter* ThreadConverter() {
  thread_local Converter converter;
  thread_local unsigned generation = ~0u;
  Selection& selected = Selected();
  const unsigned current = selected.generation.load(std::memory_order_acquire);
  if (generation != current || !converter) {
    std::lock_guard guard(selected.lock);
    converter = Open(selected.name);
    generation = current;
  }
  return converter.get();
}

bool IsUtf8Converter(UConverter* converter) { return ucnv_getType(converter) == UCNV_UTF8; }

}  // namespace

bool SetCodePage(const std::string& name) {
  Converter converter = Open(name);
  if (!converter) return false;
  Selection& selected = Selected();
  std::lock_guard guard(selected.lock);
  selected.name = name;
  selected.utf8 = IsUtf8Converter(converter.get());
  selected.generation.fetch_add(1, std::memory_order_release);
  return true;
}

bool IsUtf8() { return Selected().utf8.load(std::memory_order_relaxed); }

std::u16string ToWide(std::string_view ansi) {
  if (ansi.empty()) return {};
  UConverter* converter = ThreadConverter();
  // Most code pages give at most one UTF-16 unit a byte; a longer result is
  // measured by the first call and converted again.
  std::u16string wide(ansi.size(), u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()), ansi.data(),
                                   static_cast<int32_t>(ansi.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      wide.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return {};
    wide.resize(static_cast<std::size_t>(length));
    return wide;
  }
  return {};
}

std::string ToAnsi(std::u16string_view wide) {
  if (wide.empty()) return {};
  UConverter* converter = ThreadConverter();
  ucnv_resetFromUnicode(converter);
  std::string ansi(static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(wide.size(), ucnv_getMaxCharSize(converter))),
                   '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = ucnv_fromUChars(converter, ansi.data(), static_cast<int32_t>(ansi.size()), wide.data(),
                                   static_cast<int32_t>(wide.size()), &status);
  if (status == U_STRING_NOT_TERMINATED_WARNING) status = U_ZERO_ERROR;
  if (U_FAILURE(status)) return {};
  ansi.resize(static_cast<std::size_t>(length));
  return ansi;
}

bool RoundTrips(std::string_view ansi) { return IsUtf8() ? utf8::IsWellFormed(ansi) : ToAnsi(ToWide(ansi)) == ansi; }

}  // namespace vask::codepage
