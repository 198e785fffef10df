/*
 * Holds the rows of a Qt table model in two parallel vectors: row data in m_rows and check flags
 * in m_checked. Every insertion and removal keeps the two vectors the same length. rebuild wraps a
 * caller's fill callback in one model reset and sets m_resetting, so Clear and AddRow called from
 * inside it change the vectors without notifications of their own. Other mutators emit the
 * narrowest signal that fits: a single-row insert or removal, a dataChanged limited to one role,
 * or a full reset when several rows go at once. Icon pixmaps are produced on demand from m_icons
 * and cached by index.
 */
#include "control_center/report_list_model.h"

#include <QMimeData>

#include <algorithm>

namespace datelark {

ReportListModel::ReportListModel(QStringList captions, IconSet icons, QObject* parent)
    : QAbstractTableModel(parent), m_captions(std::move(captions)), m_icons(std::move(icons))
{
}

// fill receives the model itself as a TReportList, so its Clear and AddRow calls land inside this
// one reset. An exception thrown from fill becomes -1, and the reset is still closed, so views are
// never left mid-reset.
int ReportListModel::rebuild(const std::function<int(TReportList&)>& fill)
{
    beginResetModel();
    m_resetting = true;
    m_rows.clear();
    m_checked.clear();
    int result = 0;
    try {
        result = fill(*this);
    } catch (...) {
        result = -1;
    }
    m_resetting = false;
    endResetModel();
    return result;
}

void ReportListModel::Clear()
{
    // Inside rebuild a reset is already open around this call, so the vectors change without a
    // reset pair of their own.
    if (m_resetting) {
        m_rows.clear();
        m_checked.clear();
        return;
    }
    beginResetModel();
    m_rows.clear();
    m_checked.clear();
    endResetModel();
}

void ReportListModel::AddRow(const TReportRow& row)
{
    if (m_resetting) {
        m_rows.push_back(row);
        m_checked.push_back(false);
        return;
    }
    // The new row goes at the end: with 3 rows, the view is told of an insert at position 3 before
    // the push.
    const int position = rowCount();
    beginInsertRows({}, position, position);
    m_rows.push_back(row);
    m_checked.push_back(false);
    endInsertRows();
}

int ReportListModel::positionOf(const TReminderEvent* event) const
{
    // Rows are matched by pointer identity, not by content. The first match wins, and -1 means no
    // row holds the pointer.
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [event](const TReportRow& r) { return r.Event == event; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

int ReportListModel::positionOf(const TReminderGroup* group) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [group](const TReportRow& r) { return r.Group == group; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

void ReportListModel::setRow(int position, const TReportRow& row)
{
    // Out-of-range positions are ignored. The row's check flag is kept, and every column of the
    // row is reported changed.
    if (position < 0 || position >= rowCount())
        return;
    m_rows[std::size_t(position)] = row;
    emit dataChanged(index(position, 0), index(position, columnCount() - 1));
}

void ReportListModel::removeRowAt(int position)
{
    if (position < 0 || position >= rowCount())
        return;
    beginRemoveRows({}, position, position);
    m_rows.erase(m_rows.begin() + position);
    m_checked.erase(m_checked.begin() + position);
    endRemoveRows();
}

void ReportListModel::removeRowsAt(std::vector<int> positions)
{
    // positions is taken by value so it can be sorted, deduplicated and filtered. For example,
    // {5,2,5,-1,9} with 6 rows becomes {2,5}, which takes the reset path below.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::erase_if(positions, [this](int p) { return p < 0 || p >= rowCount(); });
    if (positions.empty())
        return;
    if (positions.size() == 1) {
        removeRowAt(positions.front());
        return;
    }
    // Many rows at once (a whole group dragged away): one reset instead of a removal per row.
    beginResetModel();
    // Compacts in place by moving each kept row down to index kept. Rows 0 to 5 minus {2,5} leave
    // rows 0,1,3,4 at indices 0 to 3, then the resize drops the tail.
    std::vector<bool> gone(m_rows.size(), false);
    for (int p : positions)
        gone[std::size_t(p)] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (gone[i])
            continue;
        m_rows[kept] = std::move(m_rows[i]);
        m_checked[kept] = m_checked[i];
        ++kept;
    }
    m_rows.resize(kept);
    m_checked.resize(kept);
    endResetModel();
}

void ReportListModel::updateIcons(const std::function<int(const TReportRow&)>& iconOf)
{
    if (m_rows.empty())
        return;
    for (TReportRow& r : m_rows)
        r.ImageIndex = iconOf(r);
    // Only column 0 draws icons, so only that column is reported, and only for DecorationRole.
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

bool ReportListModel::isChecked(int position) const
{
    return position >= 0 && position < rowCount() && m_checked[std::size_t(position)];
}

void ReportListModel::setChecked(int position, bool checked)
{
    // Setting a flag to the value it already has emits nothing.
    if (position < 0 || position >= rowCount() || m_checked[std::size_t(position)] == checked)
        return;
    m_checked[std::size_t(position)] = checked;
    const QModelIndex cell = index(position, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void ReportListModel::setAllChecked(bool checked)
{
    if (m_rows.empty())
        return;
    std::fill(m_checked.begin(), m_checked.end(), checked);
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

int ReportListModel::checkedCount() const
{
    return int(std::count(m_checked.begin(), m_checked.end(), true));
}

void ReportListModel::setCaptions(const QStringList& captions)
{
    m_captions = captions;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString ReportListModel::mimeType()
{
    return QStringLiteral("application/x-datelark-event-rows");
}

int ReportListModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: any valid parent has no rows and no columns.
    return parent.isValid() ? 0 : rowCount();
}

int ReportListModel::columnCount(const QModelIndex& parent) const
{
    // The column count follows the number of captions.
    return parent.isValid() ? 0 : int(m_captions.size());
}

QString ReportListModel::text(const TReportRow& row, int column) const
{
    if (column == 0)
        return row.Caption;
    // Column 0 is the caption, and column n reads SubItems[n-1]. A row with two sub-items shows
    // empty text in column 3.
    return column - 1 < row.SubItems.size() ? row.SubItems[column - 1] : QString();
}

QPixmap ReportListModel::icon(int index) const
{
    // A negative index or an unset m_icons gives a null pixmap.
    if (index < 0 || !m_icons)
        return {};
    // The cache grows to cover the requested index and fills each slot on first use. A null pixmap
    // from m_icons leaves the slot empty, so it is requested again next time.
    if (std::size_t(index) >= m_iconCache.size())
        m_iconCache.resize(std::size_t(index) + 1);
    QPixmap& cached = m_iconCache[std::size_t(index)];
    if (cached.isNull())
        cached = m_icons(index);
    return cached;
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const TReportRow& r = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        // Display, accessibility and tooltip roles all return the same cell text.
        return text(r, index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && r.ImageIndex != TReportRow::NoIcon)
            return icon(r.ImageIndex);
        return {};
    case Qt::CheckStateRole:
        // The check box appears only in column 0, and only while m_checkable is set.
        if (m_checkable && index.column() == 0)
            return m_checked[std::size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool ReportListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the check state of column 0 is editable. The row bound is checked inside setChecked.
    if (!m_checkable || role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_captions[section];
    return {};
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    if (m_draggable)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList ReportListModel::mimeTypes() const
{
    return {mimeType()};
}

QMimeData* ReportListModel::mimeData(const QModelIndexList& indexes) const
{
    // The drop reads the selection of the events list; the data only marks where the drag began.
    auto* data = new QMimeData;
    QByteArray rows;
    for (const QModelIndex& i : indexes) {
        // Only column-0 indexes count, so a row selected across all columns is listed once. Rows 4
        // and 7 give "4,7," with a trailing comma.
        if (i.column() == 0)
            rows += QByteArray::number(i.row()) + ',';
    }
    data->setData(mimeType(), rows);
    return data;
}

}  // namespace datelark
