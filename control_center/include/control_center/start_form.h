#pragma once

#include "settings/localization.h"

#include <QWidget>

class QLabel;
class QTimer;
class TForm1;

// The Control Center's start form: it loads the events file into the main window while its status
// line grows a dot every 100 ms, then turns green, fades out and shows the main window.
class TStartForm final : public QWidget {
    Q_OBJECT
public:
    // Start-up state: loading, then loaded.
    static constexpr int kLoading = 0;
    static constexpr int kLoaded = -1;
    static constexpr int kFadeStep = 10;
    static constexpr int kFadeInterval = 100;  // ms between two steps of the fade

    explicit TStartForm(TForm1& mainWindow, QWidget* parent = nullptr);
    ~TStartForm() override;

    QLabel* StatusLine = nullptr;  // "Загрузка: ..."
    QLabel* ProductLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* Image1 = nullptr;      // 64 by 64 logo
    QTimer* Timer1 = nullptr;      // 1000 ms: the fade begins
    QTimer* Timer2 = nullptr;      // 100 ms: the status line's dots
    QTimer* Timer3 = nullptr;      // 500 ms, once: the loading
    QTimer* FadeTimer = nullptr;   // 100 ms steps of the fade

    int startUpState() const { return m_startUpState; }
    int alphaBlendValue() const { return m_alpha; }
    int dotTicks() const { return m_ticks; }
    QString version() const { return m_version; }

public slots:
    void FormCreate();
    void FormActivate();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void FadeTimerTimer();

signals:
    // The loading step has filled the main window, after that many milliseconds.
    void dataLoaded(qint64 elapsedMs);
    // The fade has ended and the main window is shown.
    void mainWindowShown();

protected:
    bool event(QEvent* event) override;

private:
    void buildForm();
    void setStatus(const QString& text);
    void deleteUpdaterLeftover();

    TForm1& m_main;
    TLoadLocalizationClass m_texts;
    QString m_version;
    int m_startUpState = kLoading;
    int m_ticks = 0;
    int m_alpha = 255;
    bool m_activated = false;
};
