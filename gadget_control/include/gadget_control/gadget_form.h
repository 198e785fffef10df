#pragma once

#include "service/poll_timer.h"
#include "service/status_refresh.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QTimer;
class TDLK_GadgetEventsSink;

namespace datelark {
class EventRow;
class EventRowList;
class RowScheduleRequests;
namespace look {
class Panel;
class PictureLabel;
class SideStrip;
}  // namespace look
}  // namespace datelark

// The desktop gadget: the actual events of the installation named in the registry, one row each,
// with their SMS status and actions, rebuilt every five minutes. It shows no message boxes and
// talks to the service through its own transport. The component shell (DLK_GadgetProj1.ocx) puts
// it into a host; its properties and events are those the shell passes through.
class TDLK_Gadget final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool AutoScroll MEMBER m_autoScroll)
    Q_PROPERTY(bool AutoSize MEMBER m_autoSize)
    Q_PROPERTY(int AxBorderStyle MEMBER m_axBorderStyle)
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(bool KeyPreview MEMBER m_keyPreview)
    Q_PROPERTY(int PixelsPerInch MEMBER m_pixelsPerInch)
    Q_PROPERTY(int PrintScale MEMBER m_printScale)
    Q_PROPERTY(bool Scaled MEMBER m_scaled)
    Q_PROPERTY(bool Active READ Active)
    Q_PROPERTY(bool DropTarget READ acceptDrops WRITE setAcceptDrops)
    Q_PROPERTY(QString HelpFile MEMBER m_helpFile)
    Q_PROPERTY(bool ScreenSnap MEMBER m_screenSnap)
    Q_PROPERTY(int SnapBuffer MEMBER m_snapBuffer)
    Q_PROPERTY(bool DoubleBuffered MEMBER m_doubleBuffered)
    Q_PROPERTY(bool AlignDisabled READ AlignDisabled)
    Q_PROPERTY(int VisibleDockClientCount READ VisibleDockClientCount)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    static constexpr int kWidth = 280;
    static constexpr int kHeight = 225;
    static constexpr int kRebuildInterval = 300000;  // ms
    inline static const QString kVersion = QStringLiteral("3.2016.1201.1");

    explicit TDLK_Gadget(QWidget* parent = nullptr);
    ~TDLK_Gadget() override;

    datelark::look::SideStrip* RzPanel1 = nullptr;
    datelark::look::PictureLabel* img1 = nullptr;
    datelark::look::Panel* RzPanel2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    datelark::look::Panel* RzPanel3 = nullptr;  // status strip
    QLabel* RzPanel3Text = nullptr;
    QTimer* tmr1 = nullptr;  // status poll
    QTimer* tmr2 = nullptr;  // rebuild

    // The installation folder recorded in the registry; empty when there is none.
    static QString installationFolder();

    QString version() const { return m_version; }
    QString statusText() const;
    datelark::PollTimer& statusPoll() { return m_statusPoll; }
    datelark::StatusRefresh& statusRefresh() { return m_refresh; }
    QList<datelark::EventRow*> rows() const;
    datelark::EventRowList* rowList() const { return m_rowList; }
    // The SMS requests of the status pictures, each on a worker.
    datelark::RowScheduleRequests& smsRequests() const { return *m_smsRequests; }
    // The panel shown when there is no actual event, else nullptr.
    QWidget* emptyPanel() const;

    QColor Color() const;
    void setColor(const QColor& color);
    bool Active() const { return isActiveWindow(); }
    bool AlignDisabled() const { return false; }
    int VisibleDockClientCount() const { return 0; }

    // The host's sink of the form's events; nullptr detaches it.
    void EventSinkChanged(TDLK_GadgetEventsSink* sink);
    TDLK_GadgetEventsSink* eventSink() const { return m_sink; }

public Q_SLOTS:
    void Initialize();
    void ActiveFormCreate();
    void UpdateStatusesInWindow(QWidget* WC);
    void tmr1Timer();
    void tmr2Timer();
    void img2Click();
    void ScheduleSMSImageClick(QObject* Sender);
    void SendEmailImageClick(QObject* Sender);
    void SendSMSImageClick(QObject* Sender);
    void ImageMouseMove(datelark::look::PictureLabel* Sender);
    void PanelMouseMove();
    void PanelMouseMove_1();

Q_SIGNALS:
    // The rows were built anew (at creation and by every rebuild).
    void rowsRebuilt();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();
    void connectRow(datelark::EventRow* row);
    void showStatusText(const QString& text);
    void startControlCenter();
    void startInstalledProgram(const QString& relativePath, const QStringList& arguments);
    QString folderFile(const QString& relativePath) const;
    datelark::EventRow* rowWithTag(int tag) const;

    QString m_version;
    datelark::StatusRefresh m_refresh;
    datelark::PollTimer m_statusPoll;
    datelark::EventRowList* m_rowList = nullptr;
    std::unique_ptr<datelark::RowScheduleRequests> m_smsRequests;
    bool m_statusesShown = false;
    QString m_statusText;
    TDLK_GadgetEventsSink* m_sink = nullptr;
    bool m_created = false;
    bool m_createdSent = false;

    bool m_autoScroll = false;
    bool m_autoSize = false;
    int m_axBorderStyle = 0;  // afbNone
    bool m_keyPreview = false;
    int m_pixelsPerInch = 96;
    int m_printScale = 1;  // poProportional
    bool m_scaled = true;
    QString m_helpFile;
    bool m_screenSnap = false;
    int m_snapBuffer = 10;
    bool m_doubleBuffered = false;
};
