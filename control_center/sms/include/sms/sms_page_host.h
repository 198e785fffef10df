#pragma once

#include <QString>

class QWidget;

namespace datelark {

class ProgressPanel;
class SettingsList;

// What the SMS page needs from the main window, which owns the account query with its poll
// (`Timer8`), the status query (`Timer1`), the progress panel and the settings list.
class SmsPageHost {
public:
    virtual ~SmsPageHost() = default;

    virtual SettingsList& settings() = 0;
    // True while `Timer8` polls an account query.
    virtual bool accountQueryRunning() const = 0;
    // Starts QueryAccount with its poll; with statusesAfter the status query follows the answer
    // (not a time-out) under the progress panel "Проверка статусов оповещений ...".
    virtual void startAccountQuery(bool statusesAfter) = 0;
    virtual ProgressPanel* CreateProgressPanel(QWidget* nF, const QString& s) = 0;
    virtual void FreeProgressPanel(ProgressPanel* tmP) = 0;
    // The header's product name and the version, for the top-up dialog's footer.
    virtual QString productName() const = 0;
    virtual QString version() const = 0;
};

}  // namespace datelark
