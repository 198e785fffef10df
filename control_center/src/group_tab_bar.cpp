/*
 * A tab bar for the event groups whose tabs carry an integer tag in their data and accept drops of
 * event rows dragged from the report list. A drop is only announced through eventRowsDropped with
 * the drop point; the window decides the target tab and moves the rows.
 */
#include "control_center/group_tab_bar.h"

#include "control_center/report_list_model.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace datelark {

GroupTabBar::GroupTabBar(QWidget* parent) : QTabBar(parent)
{
    setExpanding(false);
    setUsesScrollButtons(true);
    setDocumentMode(true);
    setDrawBase(false);
}

int GroupTabBar::tag(int i) const
{
    // An out-of-range index gives -2; a tab with no data gives kNoGroupTag.
    if (i < 0 || i >= count())
        return -2;
    const QVariant data = tabData(i);
    return data.isValid() ? data.toInt() : kNoGroupTag;
}

void GroupTabBar::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the report list's own MIME type is accepted, so other drags show the "not allowed"
    // cursor.
    if (event->mimeData()->hasFormat(ReportListModel::mimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GroupTabBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(ReportListModel::mimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GroupTabBar::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(ReportListModel::mimeType())) {
        event->ignore();
        return;
    }
    // The rows are moved in the model by the window; the view must not delete anything itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The point is in the tab bar's coordinates; the receiver maps it to a tab.
    emit eventRowsDropped(event->position().toPoint());
}

}  // namespace datelark
