#pragma once

#include "model/report_list.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <vector>

namespace datelark {

// The rows of one of the Control Center's report lists (events of a group, their SMS statuses, the
// groups) as an item model, so that a list of 10,000 events costs one view and no widget per row.
// The store's Show operations fill it through TReportList; every row keeps its event or group.
class ReportListModel final : public QAbstractTableModel, public TReportList {
    Q_OBJECT
public:
    // The picture for a row's icon index (the group icon set or the status icon set).
    using IconSet = std::function<QPixmap(int)>;

    ReportListModel(QStringList captions, IconSet icons, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ReportListModel)

    // Rows of the SMS list carry check boxes.
    void setCheckable(bool on) { m_checkable = on; }
    // Event rows can be dragged onto a group tab.
    void setDraggable(bool on) { m_draggable = on; }

    // Empties the model and lets fill add the rows (a Show operation of the store); views see one
    // reset. Returns what fill returns.
    int rebuild(const std::function<int(TReportList&)>& fill);

    // TReportList, used while rebuild() runs (and by anyone filling the model row by row).
    void Clear() override;
    void AddRow(const TReportRow& row) override;

    const TReportRow& row(int position) const { return m_rows[std::size_t(position)]; }
    int rowCount() const { return int(m_rows.size()); }
    // The position of the row that shows this event or group; -1 when none does.
    int positionOf(const TReminderEvent* event) const;
    int positionOf(const TReminderGroup* group) const;
    void setRow(int position, const TReportRow& row);
    void removeRowAt(int position);
    // Removes the rows of the given positions (any order, duplicates allowed).
    void removeRowsAt(std::vector<int> positions);
    // Sets every row's icon anew (the status pictures after a status refresh).
    void updateIcons(const std::function<int(const TReportRow&)>& iconOf);

    bool isChecked(int position) const;
    void setChecked(int position, bool checked);
    int checkedCount() const;
    // Every row at once, with one change notice for the whole list.
    void setAllChecked(bool checked);

    QStringList captions() const { return m_captions; }
    void setCaptions(const QStringList& captions);

    static QString mimeType();

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    QString text(const TReportRow& row, int column) const;
    QPixmap icon(int index) const;

    QStringList m_captions;
    IconSet m_icons;
    mutable std::vector<QPixmap> m_iconCache;
    std::vector<TReportRow> m_rows;
    std::vector<bool> m_checked;
    bool m_checkable = false;
    bool m_draggable = false;
    bool m_resetting = false;
};

}  // namespace datelark
