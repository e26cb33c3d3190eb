#include "ui/byte_count_text.h"

#include <QCoreApplication>

#include <array>

#include "platform/translate.h"

namespace ravelstash {
namespace {

struct Unit {
  const char* text;  // the number as %1, with the unit's symbol
  std::uint64_t bytes;
  int fractionDigits;  // larger units keep more digits, so a size still tells sizes apart
};

constexpr std::array<Unit, 6> kUnits = {{
    {QT_TRANSLATE_NOOP("ByteCountText", "%1 KB"), 1'000, 0},
    {QT_TRANSLATE_NOOP("ByteCountText", "%1 MB"), 1'000'000, 1},
    {QT_TRANSLATE_NOOP("ByteCountText", "%1 GB"), 1'000'000'000, 2},
    {QT_TRANSLATE_NOOP("ByteCountText", "%1 TB"), 1'000'000'000'000, 2},
    {QT_TRANSLATE_NOOP("ByteCountText", "%1 PB"), 1'000'000'000'000'000, 2},
    {QT_TRANSLATE_NOOP("ByteCountText", "%1 EB"), 1'000'000'000'000'000'000, 2},
}};

// `count` / `unit` rounded half up to `digits` fraction digits, in units of 10^-digits. Integer
// arithmetic, so that 1,050,000 bytes is exactly 1.05 MB and rounds to 1.1.
std::uint64_t scaledRounded(std::uint64_t count, std::uint64_t unit, int digits) {
  std::uint64_t step = unit;
  for (int i = 0; i < digits; ++i) step /= 10;
  return count / step + (count % step >= (step + 1) / 2 ? 1 : 0);
}

// The whole part grouped as the locale groups thousands, the fraction after its decimal
// separator.
QString withFraction(std::uint64_t scaled, int digits, const QLocale& locale) {
  std::uint64_t divisor = 1;
  for (int i = 0; i < digits; ++i) divisor *= 10;
  QString text = locale.toString(static_cast<qulonglong>(scaled / divisor));
  if (digits == 0) return text;
  QString fraction = QString::number(scaled % divisor).rightJustified(digits, u'0');
  while (fraction.endsWith(u'0')) fraction.chop(1);
  if (!fraction.isEmpty()) text += locale.decimalPoint() + fraction;
  return text;
}

}  // namespace

QString byteCountText(std::int64_t byteCount, const QLocale& locale) {
  if (byteCount == 0) return QCoreApplication::translate("ByteCountText", "Zero KB");
  const QString sign = byteCount < 0 ? locale.negativeSign() : QString();
  // The magnitude of the most negative count still fits unsigned.
  const std::uint64_t count = byteCount < 0 ? 0 - static_cast<std::uint64_t>(byteCount)
                                            : static_cast<std::uint64_t>(byteCount);
  if (count < kUnits[0].bytes) {
    const int bytes = static_cast<int>(count);  // apart: lupdate reads no cast in the call
    return sign + QString::fromStdString(translate("ByteCountText", "%Ln byte(s)", nullptr, bytes));
  }

  // The unit is chosen after rounding, so 999,999 bytes is "1 MB", not "1,000 KB".
  for (std::size_t i = 0; i < kUnits.size(); ++i) {
    const Unit& unit = kUnits[i];
    const std::uint64_t scaled = scaledRounded(count, unit.bytes, unit.fractionDigits);
    std::uint64_t limit = 1000;
    for (int d = 0; d < unit.fractionDigits; ++d) limit *= 10;
    if (scaled < limit || i + 1 == kUnits.size()) {
      return sign + QCoreApplication::translate("ByteCountText", unit.text)
                        .arg(withFraction(scaled, unit.fractionDigits, locale));
    }
  }
  return {};  // not reached: the last unit always answers
}

}  // namespace ravelstash
