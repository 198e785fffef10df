/*
 * Turns a QTreeView into a flat, multi-select, read-only list of rows and adds position-based
 * helpers over its selection model. While m_editingKeys is set, Insert, Space and Delete without
 * modifiers become signals instead of default key handling. Every selection change, whether made
 * by the user or by code, is re-emitted as selectionChangedByUser.
 */
#include "control_center/report_view.h"

#include "control_center/report_list_model.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace datelark {

ReportView::ReportView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // keeps 10,000 rows cheap to lay out
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAlternatingRowColors(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    header()->setSortIndicatorShown(false);
}

ReportListModel* ReportView::reportModel() const
{
    return qobject_cast<ReportListModel*>(model());
}

QList<int> ReportView::selectedPositions() const
{
    QList<int> positions;
    if (!selectionModel())
        return positions;
    // selectedRows returns a row only when every column of it is selected. The positions are
    // sorted ascending so callers can walk them in order.
    for (const QModelIndex& i : selectionModel()->selectedRows())
        positions.append(i.row());
    std::sort(positions.begin(), positions.end());
    return positions;
}

bool ReportView::hasSelectedRow() const
{
    return selectionModel() && selectionModel()->hasSelection();
}

void ReportView::selectPosition(int position)
{
    if (!selectionModel())
        return;
    // The old selection is cleared first, so a negative or out-of-range position leaves nothing
    // selected.
    selectionModel()->clearSelection();
    if (position < 0 || !model() || position >= model()->rowCount())
        return;
    const QModelIndex cell = model()->index(position, 0);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(cell);
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier counts as unmodified, so keypad Insert and Delete also emit. With any
    // other modifier, the keys fall through to the tree view.
    if (m_editingKeys && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        switch (event->key()) {
        case Qt::Key_Insert:
            emit insertPressed();
            return;
        case Qt::Key_Space:
            emit spacePressed();
            return;
        case Qt::Key_Delete:
            emit deletePressed();
            return;
        default:
            break;
        }
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ReportView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The base call runs first, so the selection model already reflects the change when listeners
    // react.
    QTreeView::selectionChanged(selected, deselected);
    emit selectionChangedByUser();
}

}  // namespace datelark
