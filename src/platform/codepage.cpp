/*
 * Converts text between the bytes of the current code page and UTF-16 through ICU. One converter,
 * UTF-8 until SetCodePage changes it, serves every conversion in the process. A conversion that
 * fails gives an empty string, and RoundTrips relies on that to tell which names the code page can
 * hold.
 */
#include "platform/codepage.h"

#include <memory>

#include <unicode/ucnv.h>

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

struct State {
  std::string name = "UTF-8";
  Converter converter = Open("UTF-8");
};

State& Current() {
  static State state;
  return state;
}

}  // namespace

bool SetCodePage(const std::string& name) {
  // The new converter is opened before the old one is let go, so a name ICU does not know leaves
  // the current code page in use.
  Converter converter = Open(name);
  if (!converter) return false;
  Current().converter = std::move(converter);
  Current().name = name;
  return true;
}

const std::string& CodePageName() { return Current().name; }

std::u16string ToWide(std::string_view ansi) {
  if (ansi.empty()) return {};
  UConverter* converter = Current().converter.get();
  // Most code pages give at most one UTF-16 unit a byte; a longer result is
  // measured by the first call and converted again.
  std::u16string wide(ansi.size(), u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()), ansi.data(),
                                   static_cast<int32_t>(ansi.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU still reports the full length needed, so the second attempt has room.
      wide.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return {};
    // Cuts off the unused end: the three UTF-8 bytes of "あ" start with three units and keep one.
    wide.resize(static_cast<std::size_t>(length));
    return wide;
  }
  return {};
}

std::string ToAnsi(std::u16string_view wide) {
  if (wide.empty()) return {};
  UConverter* converter = Current().converter.get();
  ucnv_resetFromUnicode(converter);
  // ICU's macro gives an upper bound, so one pass is enough: one unit in UTF-8 gets (1 + 10) * 3 =
  // 33 bytes, cut to the real length below.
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

// A stray byte 0xFF in UTF-8 becomes U+FFFD and comes back as three other bytes, so the result is
// false. Empty text gives true.
bool RoundTrips(std::string_view ansi) { return ToAnsi(ToWide(ansi)) == ansi; }

}  // namespace vask::codepage
