#pragma once

#include <QString>

#include <QtGlobal>

namespace datelark::spreadsheet {

// What reading one open workbook may cost, counted over everything read from it for as long as it
// is open: the bytes inflated out of its package (or copied out of its compound file) and the
// bytes kept for its cells and texts. A crafted file of a few kilobytes can name gigabytes; past
// these limits the reading stops with ErrorKind::TooLarge instead of taking the machine's memory.
// Real workbooks, even of Excel's full 1,048,576 rows, stay far below.
struct ReadBudget {
    static constexpr qint64 kMaxInflated = qint64(200) << 20;
    static constexpr qint64 kMaxKept = qint64(150) << 20;

    qint64 inflated = 0;
    qint64 kept = 0;

    bool chargeInflated(qint64 bytes)
    {
        inflated += bytes;
        return inflated <= kMaxInflated;
    }
    bool chargeKept(qint64 bytes)
    {
        kept += bytes;
        return kept <= kMaxKept;
    }
    bool spent() const { return inflated > kMaxInflated || kept > kMaxKept; }
};

// The reason given when a workbook goes past its budget (or a part of it could never be read).
inline QString tooLargeReason()
{
    return QStringLiteral("файл слишком большой или повреждён");
}

} // namespace datelark::spreadsheet
