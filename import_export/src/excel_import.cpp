#include "import_export/excel_import.h"

#include <optional>

namespace ss = datelark::spreadsheet;
using namespace datelark;

namespace {

struct Row {
    QString date;
    TReminderEventPtr event;
};

// The worksheet and column of mapping entry k, or nullopt when it names none.
struct Source {
    int sheet = 0;
    int column = 0;
};
std::optional<Source> sourceOf(const QString& mapping, const QStringList& SL)
{
    bool ok = false;
    const int n = mapping.toInt(&ok);
    if (!ok || n < 1 || n > SL.size())
        return std::nullopt;
    const QString& entry = SL[n - 1];
    const qsizetype eq = entry.indexOf(u'=');
    Source s{entry.left(eq).toInt(), entry.mid(eq + 1).toInt()};
    if (s.sheet < 1 || columnLetter(s.column).isEmpty())
        return std::nullopt;
    return s;
}

// A date cell with a time of day ("29.02.2000 18:30:00") gives its date: events are whole days.
QString withoutTimeOfDay(const QString& text)
{
    static constexpr qsizetype kDateLength = 10;  // DD.MM.YYYY
    if (text.size() > kDateLength && text.at(kDateLength) == u' ' && text.at(2) == u'.' && text.at(5) == u'.'
        && text.indexOf(u':', kDateLength) > 0)
        return text.left(kDateLength);
    return text;
}

// After the date column's reading stopped at row j of the range: the dates it did not reach, below
// a run of empty cells, and whether the column goes on past the last row the import reads.
void countRowsLeftOut(const ss::Range& range, int j, int lastRow, bool gap, ss::Worksheet* sheet,
                      ExcelImportResult* result)
{
    const std::optional<int> sheetLastRow = sheet->lastRow();
    if (!sheetLastRow)
        return;
    const int lastInRange = std::min(lastRow, *sheetLastRow - range.row() + 1);
    if (gap) {
        for (int after = j + 1; after <= lastInRange; ++after) {
            if (!importedCellText(range.cells(after, 1).value().value_or(QString())).isEmpty())
                ++result->afterGap;
        }
    }
    for (int below = kExcelImportLastRow + 1; below <= *sheetLastRow && !result->cutAtLastRow; ++below) {
        if (!range.cells(below - range.row() + 1, 1).value().value_or(QString()).trimmed().isEmpty())
            result->cutAtLastRow = true;
    }
}

}  // namespace

namespace datelark {

QString importedCellText(const QString& text)
{
    QString out = text.trimmed();
    // trimmed() leaves other control characters at the ends.
    while (!out.isEmpty() && out.front().unicode() < 0x20)
        out.remove(0, 1);
    while (!out.isEmpty() && out.back().unicode() < 0x20)
        out.chop(1);
    out.remove(u'"');
    out.replace(u',', u'.');
    return out;
}

ExcelImportResult readExcelRows(TEvents& events, TExcelUClass& holder, const QStringList& CL, const QStringList& SL,
                                int Sh, int Gi)
{
    ExcelImportResult result;
    if (CL.size() < 4 || CL[0] == u"0")
        return result;
    ss::Workbook* book = ExcelConnection.Application ? ExcelConnection.Application->activeWorkbook() : nullptr;
    std::vector<Row> rows;
    int rowLimit = 0;
    const int lastRow = kExcelImportLastRow - Sh;
    const auto readFailed = [&result, book] {
        const ss::Error& error = book->application().lastError();
        result.tooLarge = error.kind == ss::ErrorKind::TooLarge;
        result.failure = error.reason;
    };
    for (int k = 0; k < 4 && book && result.failure.isEmpty(); ++k) {
        if (CL[k] == u"0")
            continue;
        const std::optional<Source> source = sourceOf(CL[k], SL);
        ss::Worksheet* sheet = source ? book->worksheets().item(source->sheet) : nullptr;
        if (!sheet)
            break;  // the reading ends; the rows read so far are taken
        const QString letter = columnLetter(source->column);
        holder.SetRange(letter + QString::number(Sh + 1) + u':' + letter + QString::number(kExcelImportLastRow), 1, lastRow);
        const ss::Range range = sheet->range(holder.ERange);
        if (!range.isValid()) {
            readFailed();
            break;
        }
        int emptyRun = 0;
        for (int j = 1; j <= lastRow; ++j) {
            const std::optional<QString> value = range.cells(j, 1).value();
            if (!value) {
                readFailed();
                break;
            }
            const QString text = importedCellText(*value);
            emptyRun = text.isEmpty() ? emptyRun + 1 : 0;
            if (k == 0) {
                auto event = std::make_shared<TReminderEvent>();
                event->EventDate = withoutTimeOfDay(text);
                event->EventDateNum = event->DateConv();
                rows.push_back({text, std::move(event)});
            } else if (j <= int(rows.size())) {
                TReminderEvent& e = *rows[std::size_t(j - 1)].event;
                if (k == 1)
                    e.Email = text;
                else if (k == 2)
                    e.EventDescription = text;
                else
                    e.Phone = TEvents::ClearPhone(text);
            }
            const bool gap = emptyRun >= kExcelImportEmptyRun;
            if (gap || j == rowLimit || j == lastRow) {
                if (k == 0)
                    countRowsLeftOut(range, j, lastRow, gap, sheet, &result);
                if (rowLimit == 0)
                    rowLimit = j;
                break;
            }
        }
    }

    const bool haveGroup = Gi >= 0 && Gi < int(Groups.GroupsList.size());
    const QString groupId = haveGroup ? Groups.GroupsList[std::size_t(Gi)]->GroupId : QString();
    for (const Row& row : rows) {
        if (row.date.isEmpty()) {
            if (!row.event->EventDescription.isEmpty())
                ++result.skippedNoDate;
            continue;
        }
        // A row whose date cannot be read (a header, "5 марта") is left out; the rows after it
        // are still read.
        if (row.event->EventDateNum == 0) {
            ++result.skippedUndated;
            continue;
        }
        if (row.event->EventDescription.isEmpty()) {
            ++result.skippedNoText;
            continue;
        }
        if (!haveGroup)
            continue;
        auto event = std::make_shared<TReminderEvent>();
        event->EventDate = row.event->EventDate;
        event->EventDateNum = row.event->EventDateNum;
        event->EventDescription = row.event->EventDescription;
        event->Email = row.event->Email;
        event->Phone = row.event->Phone;
        event->EventGroup = groupId;
        events.EventsList.push_back(std::move(event));
        ++result.appended;
    }
    ExcelConnection.QuitIfStartedHere();
    std::erase_if(events.EventsList, [](const TReminderEventPtr& e) { return e->EventDescription.isEmpty(); });
    return result;
}

QString excelImportReport(const ExcelImportResult& result)
{
    QString text = QStringLiteral("0=Количество загруженных событий: ") + QString::number(result.appended);
    const auto line = [&text](const QString& words, int count) {
        if (count > 0)
            text += QStringLiteral("\n255=") + words + QString::number(count);
    };
    line(QStringLiteral("Пропущено строк без распознаваемой даты: "), result.skippedUndated);
    line(QStringLiteral("Пропущено строк без текста события: "), result.skippedNoText);
    line(QStringLiteral("Пропущено строк без даты: "), result.skippedNoDate);
    if (result.cutAtLastRow)
        text += QStringLiteral("\n255=Импортированы первые %1 строк").arg(kExcelImportLastRow);
    line(QStringLiteral("Не прочитано строк после %1 пустых подряд: ").arg(kExcelImportEmptyRun), result.afterGap);
    if (result.tooLarge)
        text += QStringLiteral("\n255=Файл слишком большой или повреждён");
    else if (!result.failure.isEmpty())
        text += QStringLiteral("\n255=Файл прочитан не до конца: ") + result.failure;
    return text;
}

}  // namespace datelark

int LoadFromExcel(TEvents& events, const QStringList& CL, const QStringList& SL, const QString& FN, int Sh, int Gi)
{
    Q_UNUSED(FN);
    TExcelUClass holder;
    return readExcelRows(events, holder, CL, SL, Sh, Gi).appended;
}
