#pragma once

#include "import_export/excel_bridge.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The preview of a workbook in the import dialog: the first ten rows of the first ten columns of
// each worksheet.
class TExcelColumn final {
public:
    QString Name;      // "1" … "10"
    QStringList Data;  // rows 1 to 10

    void Init() { Data.clear(); }
    void Destroy() { Data.clear(); }
};

class TExcelTab final {
public:
    QString Name;  // the worksheet's name
    std::vector<std::unique_ptr<TExcelColumn>> Columns;

    void Init() { Columns.clear(); }
    void Destroy() { Columns.clear(); }
    // ED: the range A1:A10 of the worksheet; cells are counted from its top-left cell.
    void LoadData(const datelark::spreadsheet::Range& ED);
};

class TExcelDoc final {
public:
    QString Name;  // the workbook's file name
    std::vector<std::unique_ptr<TExcelTab>> Tabs;
    // Why the workbook could not be read; empty when it was.
    QString Error;
    // It could not be read because it is larger than a workbook may be (or damaged so that it seems).
    bool TooLarge = false;

    void Init() { Tabs.clear(); }
    void Destroy() { Tabs.clear(); }

    // Opens the connection and the workbook read-only, and reads every worksheet's preview. On a
    // failure the worksheets read so far stay.
    void Load(const QString& FN);

    // Replaces the tabs of the tab control (anything with count(), removeTab(i) and addTab(text))
    // by one per worksheet; the number of tabs.
    template <typename TabControl>
    int Show(TabControl& tmWC1) const
    {
        while (tmWC1.count() > 0)
            tmWC1.removeTab(tmWC1.count() - 1);
        for (const auto& tab : Tabs)
            tmWC1.addTab(tab->Name);
        return int(Tabs.size());
    }
};

namespace datelark {

constexpr int kPreviewSize = 10;
// Columns A to K are offered; a column counts when one of its first ten cells holds text.
constexpr int kOfferedColumns = 11;

// The non-empty columns of the active workbook as "sheet=column" entries, sheet by sheet, column
// A first; the number of entries, or -1 when reading failed (the entries found so far stay).
int listNonEmptyColumns(TExcelUClass& holder, QStringList& entries);

// "Лист: 2 Столбец (колонка): 3" for the entry "2=3".
QString columnChoiceText(const QString& entry);

}  // namespace datelark
