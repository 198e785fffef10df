#pragma once

#include <QString>
#include <QStringList>

class TReminderEvent;
class TReminderGroup;

// One row of a report list: an icon, a caption in the first column, the texts of the further
// columns, and the model object the row shows (not owned).
struct TReportRow {
    static constexpr int NoIcon = -1;

    int ImageIndex = NoIcon;
    QString Caption;
    QStringList SubItems;
    TReminderEvent* Event = nullptr;
    TReminderGroup* Group = nullptr;
};

// What the Control Center's list widgets offer to the model's Show operations.
class TReportList {
public:
    virtual ~TReportList() = default;
    virtual void Clear() = 0;
    virtual void AddRow(const TReportRow& row) = 0;
};
