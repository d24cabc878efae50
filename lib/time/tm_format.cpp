// Time formatting through the format engine with a conversion function of its own.
#include "tm_format.h"

#include "arith.h"
#include "str.h"
#include "tm_state.h"

namespace {

using timelib::kMeridiemWords;
using timelib::kMonthNames;
using timelib::kWeekdayNames;
using timelib::kZoneName;

// Where TmFormat puts each value in the argument block.
constexpr size_t kAtTime = 0;
// The time fills bytes 0 to 3, then each field takes two. These offsets must follow the argument
// order in TmFormatN; a field added or moved there shifts every one after it.
constexpr size_t kAtYear = 4;
constexpr size_t kAtMonth = 6;
constexpr size_t kAtDay = 8;
constexpr size_t kAtHour = 10;
constexpr size_t kAtMinute = 12;
constexpr size_t kAtSecond = 14;

int16_t Field(const StrFmtArgs& args, size_t at) {
  return static_cast<int16_t>(StrArgWord(args, at));
}

}  // namespace

void TmSetNames(int16_t which, const char* const* table) {
  switch (which) {
    case 0:
      timelib::state.month_names = kMonthNames;
      timelib::state.weekday_names = kWeekdayNames;
      timelib::state.meridiem_words = kMeridiemWords;
      timelib::state.zone_name = kZoneName;
      break;
    case 1:
      timelib::state.month_names = table != nullptr ? table : kMonthNames;
      break;
    case 2:
      timelib::state.weekday_names = table != nullptr ? table : kWeekdayNames;
      break;
    case 3:
      timelib::state.meridiem_words = table != nullptr ? table : kMeridiemWords;
      break;
    case 4:
      timelib::state.zone_name = table != nullptr ? table : kZoneName;
      break;
    default:
      break;
  }
}

void TmFmtConv(char* out, uint16_t size, char conv, const char*& /*format*/, StrFmtArgs& args,
               int16_t /*precision*/, char /*sign*/) {
  if (size == 0) return;
  // Read only by the conversions that show them.
  const auto hour = [&args] { return Field(args, kAtHour); };
  const auto minute = [&args] { return Field(args, kAtMinute); };
  char number[8];
  char other[3] = {'%', conv, 0};
  const char* text = number;
  const char letter = conv >= 'a' && conv <= 'z' ? static_cast<char>(conv - 'a' + 'A') : conv;
  switch (letter) {
    case 'C':
      StrFromInt(number, Field(args, kAtYear), 10);
      break;
    case 'D':
      StrFromInt(number, Field(args, kAtDay), 10);
      break;
    case 'H': {
      const int16_t h = hour();
      StrFromInt(number, h > 12 ? Sub16(h, 12) : h, 10);
      break;
    }
    case 'I':
      StrFromInt(number, minute(), 10);
      break;
    case 'M': {
      // A month outside 1 to 12 can only come from arguments TmFormat did not make: it
      // has no name, and prints none.
      const int16_t month = Field(args, kAtMonth);
      text = month >= 1 && month <= 12 ? timelib::state.month_names[month - 1] : "";
      break;
    }
    case 'O':
      StrFromInt(number, Field(args, kAtMonth), 10);
      break;
    case 'P': {
      const int16_t h = hour();
      const int16_t m = minute();
      int index;
      if (h >= 12) {
        index = h == 12 && m == 0 ? 2 : 3;
      } else {
        index = h == 0 && m == 0 ? 0 : 1;
      }
      text = timelib::state.meridiem_words[index];
      break;
    }
    case 'S':
      StrFromInt(number, Field(args, kAtSecond), 10);
      break;
    case 'T':
      StrFromInt(number, hour(), 10);
      break;
    case 'W':
      text = timelib::state
                 .weekday_names[TmWeekday(static_cast<EpochSeconds>(StrArgLong(args, kAtTime)))];
      break;
    case 'Y': {
      const int16_t year = Field(args, kAtYear);
      StrFromInt(number, Sub16(year, year >= 2000 ? 2000 : 1900), 10);
      break;
    }
    case 'Z':
      text = timelib::state.zone_name[0];
      break;
    default:
      text = other;
      break;
  }
  StrCpyN(out, text, size);
}

char* TmFormatN(char* dest, uint16_t size, const char* format, EpochSeconds t) {
  int16_t year, month, day, hour, minute, second;
  TmSplit(t, &year, &month, &day, &hour, &minute, &second);
  // Must come before StrFmtN, which would otherwise not read these letters as parts of a date.
  StrFmtSetConv(TmFmtConv);
  // All seven values are passed whatever the format uses, because TmFmtConv finds them by fixed
  // offset, not by the order of the conversions.
  return StrFmtN(dest, size, StrFmtRuntime{format}, t, year, month, day, hour, minute, second);
}

char* TmFormat(char* dest, const char* format, EpochSeconds t) {
  return TmFormatN(dest, kStrFmtUnbounded, format, t);
}
