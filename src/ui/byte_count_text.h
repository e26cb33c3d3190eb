// byteCountText: a byte count as a size in the file style: decimal units, "Zero KB" for nothing.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace ravelstash {

// Bytes below 1000 as "1 byte" or "N bytes"; above, the largest decimal unit (KB to EB) whose
// rounded value is at least 1, with no fraction digits for KB, one for MB and two from GB on,
// trailing zeros dropped ("1 KB", "1.5 MB", "2.25 GB"). Words and units in the user's
// language, digits grouped and the fraction separated as `locale` writes numbers.
QString byteCountText(std::int64_t byteCount, const QLocale& locale = QLocale());

}  // namespace ravelstash
