/*
 * Shows a fixed-size splash window that loads the program's data and then hands control to the
 * main window. Control passes through four timers. The first Show or activation starts Timer2 and
 * Timer3. Timer3 fires once after half a second and runs the whole load, pumping events between
 * steps. Timer2 animates the status line every 100 ms until the state becomes kLoaded, then starts
 * the one-second Timer1. Timer1 starts FadeTimer, which lowers the opacity step by step, then
 * hides the splash and shows the main window. The user cannot close the window.
 */
#include "control_center/start_form.h"

#include "control_center/control_center_form.h"
#include "dialogs/message_box.h"
#include "look/colors.h"
#include "look/fonts.h"
#include "look/pictures.h"
#include "model/events.h"
#include "model/events_file_sync.h"
#include "platform/install_dir.h"
#include "service/account_state.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace datelark;

namespace {

// What an update leaves behind in the program's folder.
const QStringList kUpdaterLeftovers = {QStringLiteral("/tmp_DLK_Update.exe"), QStringLiteral("/tmp_DLK_Update")};

// Each label gets its own palette with only the text colour changed. The colour is navy unless
// another is given.
QLabel* label(const QString& text, QWidget* parent, const QFont& font, std::uint32_t color = look::kNavy)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, look::toQColor(color));
    l->setPalette(palette);
    return l;
}

}  // namespace

TStartForm::TStartForm(TForm1& mainWindow, QWidget* parent)
    : QWidget(parent),
      Timer1(new QTimer(this)),
      Timer2(new QTimer(this)),
      Timer3(new QTimer(this)),
      FadeTimer(new QTimer(this)),
      m_main(mainWindow)
{
    buildForm();
    FormCreate();
}

TStartForm::~TStartForm() = default;

void TStartForm::buildForm()
{
    setObjectName(QStringLiteral("StartForm"));
    // The title bar gets no close button, and closeEvent refuses closing as well.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(420, 210);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look::toQColor(look::kWhite));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 8);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(64, 64);
    Image1->setPixmap(look::smallLogo().scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    ProductLabel = label(QStringLiteral("Datelark Control Center"), this, look::fontPixels(look::Face::ComicSans, 22, true));
    ProductLabel->setObjectName(QStringLiteral("ProductLabel"));
    texts->addWidget(ProductLabel);
    texts->addWidget(label(QStringLiteral("Центр Управления"), this, look::faceFont(look::Face::Verdana, 10, true)));
    texts->addWidget(label(QStringLiteral("Вашей Системы Оповещения"), this, look::faceFont(look::Face::Verdana, 10, true)));
    texts->addWidget(label(QStringLiteral("Программа для настройки оповещений о событиях"), this,
                           look::faceFont(look::Face::Verdana, 8), look::kBlack));
    VersionLabel = label(QString(), this, look::faceFont(look::Face::Verdana, 8), look::kMedGray);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    texts->addWidget(VersionLabel);
    top->addLayout(texts, 1);
    column->addLayout(top);
    column->addStretch(1);

    StatusLine = label(QStringLiteral("Загрузка: Открытие базы данных"), this, look::faceFont(look::Face::Verdana, 8), look::kBlack);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setAccessibleName(StatusLine->text());
    column->addWidget(StatusLine);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(500);
    Timer3->setSingleShot(true);
    FadeTimer->setObjectName(QStringLiteral("FadeTimer"));
    FadeTimer->setInterval(kFadeInterval);
    connect(Timer1, &QTimer::timeout, this, &TStartForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TStartForm::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TStartForm::Timer3Timer);
    connect(FadeTimer, &QTimer::timeout, this, &TStartForm::FadeTimerTimer);

    // Centres the window on the primary screen's available area. With no screen, the default
    // position stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TStartForm::FormCreate()
{
    m_version = kControlCenterVersion;
    VersionLabel->setText(QStringLiteral("ver. ") + m_version);
    // Timer2 keeps animating while the state stays kLoading, and Timer3 switches it to kLoaded at
    // the end of loading.
    m_startUpState = kLoading;
    setWindowTitle(m_texts.LoadSingleString(QStringLiteral("appName_01"), InstallDir::file(kLocalizationFile)));
    // Leftovers are removed here and again at the end of loading.
    deleteUpdaterLeftover();
}

void TStartForm::deleteUpdaterLeftover()
{
    // One that cannot be deleted stays.
    for (const QString& leftover : kUpdaterLeftovers) {
        const QString path = InstallDir::file(leftover);
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

bool TStartForm::event(QEvent* event)
{
    // The base handler runs first. Every Show or WindowActivate calls FormActivate, whose flag
    // lets only the first one start loading.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        FormActivate();
    return handled;
}

void TStartForm::closeEvent(QCloseEvent* event)
{
    // Every close request is refused, so the splash leaves only through the fade's hide().
    event->ignore();
}

void TStartForm::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    Timer2->start();
    Timer3->start();
}

void TStartForm::setStatus(const QString& text)
{
    StatusLine->setText(text);
    StatusLine->setAccessibleName(text);
}

void TStartForm::Timer3Timer()
{
    Timer3->stop();
    QElapsedTimer elapsed;
    elapsed.start();
    // The load blocks the GUI thread, so events are pumped first to let the window paint.
    // dataLoaded reports the milliseconds of the whole load.
    QCoreApplication::processEvents();

    const QString eventsPath = userFile(kEventsFile);
    // A file that exists but could not be read is said so, and the session only reads: saving
    // the empty lists over it would lose every event in it.
    if (Events.LoadEventsAndGroups(eventsPath) == -1) {
        const QString reason = unreadableEventsFileReason(eventsPath);
        MMessageBox(2, 0, unreadableEventsFileMessage(eventsPath, reason));
        m_main.setEventsReadOnly(reason);
    }
    // A settings file that could not be read is reported, but loading continues.
    if (const QString reason = m_main.settings().unreadableReason(); !reason.isEmpty())
        MMessageBox(2, 0, QStringLiteral("255=Не удалось прочитать файл настроек ") + userFile(kSettingsFile)
                              + QStringLiteral(": ") + reason);
    QCoreApplication::processEvents();

    // Each step sets its status and then pumps events, so the new text and Timer2's dots are
    // painted between blocking steps.
    setStatus(QStringLiteral("Загрузка: Публикация событий "));
    m_main.RebuildGroupTabs();
    QCoreApplication::processEvents();

    setStatus(QStringLiteral("Загрузка: Публикация групп "));
    m_main.ShowGroupsList();
    QCoreApplication::processEvents();

    setStatus(QStringLiteral("Загрузка: Инициализация "));
    m_main.LoadLicence();
    QCoreApplication::processEvents();

    deleteUpdaterLeftover();
    m_main.StartAccountQuery();
    m_startUpState = kLoaded;
    emit dataLoaded(elapsed.elapsed());
}

void TStartForm::Timer2Timer()
{
    if (m_startUpState == kLoading) {
        // m_ticks cycles 0 to 70. Ticks 1 to 70 each append a dot, and tick 0 resets the text, so
        // the line grows by at most 70 dots before starting over.
        m_ticks = m_ticks >= 70 ? 0 : m_ticks + 1;
        if (m_ticks != 0)
            StatusLine->setText(StatusLine->text() + u'.');
        else
            StatusLine->setText(QStringLiteral("Загрузка данных "));
        return;
    }
    // Once loading has finished, the dots stop, the line turns green, and Timer1 begins the
    // hand-over a second later.
    Timer2->stop();
    Timer3->stop();
    QPalette palette = StatusLine->palette();
    palette.setColor(QPalette::WindowText, look::toQColor(look::kGreen));
    StatusLine->setPalette(palette);
    setStatus(QStringLiteral("Данные загружены"));
    Timer1->start();
}

void TStartForm::Timer1Timer()
{
    Timer1->stop();
    // The fade starts at 250 of 255, about 98% opacity.
    m_alpha = 250;
    setWindowOpacity(m_alpha / 255.0);
    FadeTimer->start();
}

void TStartForm::FadeTimerTimer()
{
    // Each tick subtracts kFadeStep, clamped at 0. A step of 50 would give 200, 150, 100, 50 and
    // 0, so the main window would appear on the fifth tick.
    m_alpha = std::max(0, m_alpha - kFadeStep);
    setWindowOpacity(m_alpha / 255.0);
    if (m_alpha > 0)
        return;
    FadeTimer->stop();
    hide();
    m_main.show();
    m_main.raise();
    m_main.activateWindow();
    emit mainWindowShown();
}
