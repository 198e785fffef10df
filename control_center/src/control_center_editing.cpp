// Adding and editing events and groups through their dialogs.

#include "control_center/control_center_form.h"

#include "control_center/report_view.h"

void TForm1::AddEventClick()
{
    ShowEventsOfCurrentGroup();
    RzListView1->setFocus();
}

void TForm1::EditEventClick()
{
    if (!RzListView1->hasSelectedRow())
        return;
    RzListView1->setFocus();
}

void TForm1::AddGroupClick()
{
    ShowGroupsList();
    RzListView2->setFocus();
}

void TForm1::EditGroupClick()
{
    if (!RzListView2->hasSelectedRow())
        return;
    RzListView2->setFocus();
}
