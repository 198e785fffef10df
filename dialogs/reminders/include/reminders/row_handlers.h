#pragma once

#include "reminders/event_row.h"

#include <QObject>

namespace datelark {

// The handlers of a form that the signals of its rows go to; a signal whose handler is null is left
// unconnected.
template <class Form>
struct RowHandlers {
    void (Form::*mouseMoved)() = nullptr;
    void (Form::*pictureEntered)() = nullptr;
    void (Form::*descriptionClicked)() = nullptr;
    void (Form::*statusClicked)(QObject* picture) = nullptr;
    void (Form::*emailClicked)(QObject* picture) = nullptr;
    void (Form::*smsClicked)(QObject* picture) = nullptr;
};

// Connects a row that was just built to the form's handlers.
template <class Form>
void connectRowHandlers(EventRow* row, Form* form, const RowHandlers<Form>& handlers)
{
    const auto connectIfSet = [&](auto signal, auto handler) {
        if (handler)
            QObject::connect(row, signal, form, handler);
    };
    connectIfSet(&EventRow::mouseMoved, handlers.mouseMoved);
    connectIfSet(&EventRow::pictureEntered, handlers.pictureEntered);
    connectIfSet(&EventRow::descriptionClicked, handlers.descriptionClicked);
    connectIfSet(&EventRow::statusClicked, handlers.statusClicked);
    connectIfSet(&EventRow::emailClicked, handlers.emailClicked);
    connectIfSet(&EventRow::smsClicked, handlers.smsClicked);
}

}  // namespace datelark
