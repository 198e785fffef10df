/*
 * Builds one cream-coloured row of an actual-events list from its event: a fixed-width left block
 * holding the coloured date label and, for a dated event, a strip of group, status, e-mail and SMS
 * pictures, beside a word-wrapped description that takes the rest of the width. Clicks on the
 * pictures and the description, mouse moves and hovering over pictures leave the row as its
 * signals, with the picture passed along so a handler can read its tag. The status picture is
 * redrawn through setStatusPicture and the methods that call it. Between setBusy(true) and
 * setBusy(false) it shows the refresh arrows, and any redraw asked for meanwhile is dropped.
 */
#include "reminders/event_row.h"

#include "look/colors.h"
#include "look/fonts.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "reminders/description_label.h"
#include "model/event_age.h"
#include "model/events.h"
#include "platform/clock.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace datelark {
namespace {

// Every text of a row is bold Tahoma; only the point size varies, taken from the style.
QFont rowFont(int pointSize)
{
    return look::faceFont(look::Face::Tahoma, pointSize, true);
}

// The row's lighter colour: the text colour half way to the cream of the row.
QColor lighterOf(const QColor& text)
{
    // Each channel is the mean of the text's and the cream's, so black text gives a colour with
    // half the cream's red, green and blue.
    const QColor cream = look::toQColor(look::kCream);
    return QColor((text.red() + cream.red()) / 2, (text.green() + cream.green()) / 2, (text.blue() + cream.blue()) / 2);
}

// Shared by the rows and the empty panel; the height is fixed so the layout never changes it,
// since the list places rows by heights it computes itself.
void makeCreamRow(look::Panel* panel, look::Panel::Border frame, int height, int pointSize)
{
    panel->setColor(look::toQColor(look::kCream));
    panel->setBorder(frame);
    panel->setFixedHeight(height);
    panel->setFont(rowFont(pointSize));
}

}  // namespace

// The tag is stored as a property here and again on the status and SMS pictures, so a handler
// given only a picture can read which entry it belongs to.
EventRow::EventRow(int tag, const TReminderEvent& event, const RowStyle& style, QWidget* parent)
    : look::Panel(parent), m_tag(tag), m_style(style)
{
    setObjectName(QStringLiteral("EventRow%1").arg(tag));
    setProperty("tag", tag);
    // The height comes from heightFor on the description, the same call the list uses for its row
    // tops, so the row exactly fills its slot.
    makeCreamRow(this, style.frame, style.heightFor(event.EventDescription), style.rowPointSize);
    setMouseTracking(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(style.spacing);

    auto* leftBlock = new QWidget(this);
    leftBlock->setFixedWidth(style.leftBlockWidth);
    auto* leftLayout = new QVBoxLayout(leftBlock);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(1);

    auto* dateFrame = new look::Panel(leftBlock);
    dateFrame->setBorder(style.frame);
    // The background follows the days left (DayBefore), grey for a missed event.
    dateFrame->setColor(look::toQColor(dateLabelColor(event.DayBefore)));
    dateFrame->setFixedSize(style.leftBlockWidth, style.dateLabelHeight);
    dateFrame->setObjectName(QStringLiteral("DateFrame%1").arg(tag));
    m_date = new QLabel(dateLabelText(event), dateFrame);
    m_date->setObjectName(QStringLiteral("DateLabel%1").arg(tag));
    m_date->setFont(look::faceFont(look::Face::Tahoma, 8));
    m_date->setAlignment(Qt::AlignCenter);
    QPalette datePalette = m_date->palette();
    // The date text is always black so it reads on each of the background colours.
    datePalette.setColor(QPalette::WindowText, Qt::black);
    m_date->setPalette(datePalette);
    auto* dateLayout = new QHBoxLayout(dateFrame);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(m_date);
    leftLayout->addWidget(dateFrame);

    // An event without a date gets no icon strip, so it has no status picture and the status
    // methods below do nothing for it.
    if (!event.EventDate.isEmpty())
        buildIconStrip(leftBlock, event);
    leftLayout->addStretch();
    layout->addWidget(leftBlock);

    m_description = new DescriptionLabel(event.EventDescription, this);
    m_description->setObjectName(QStringLiteral("Description%1").arg(tag));
    m_description->setFont(rowFont(style.descriptionPointSize));
    m_description->setMouseTracking(true);
    QPalette palette = m_description->palette();
    // The description is drawn in the colour of the event's group; the age caption uses a lighter
    // shade of that colour.
    const QColor textColour = look::toQColor(Groups.GetGroupColor(event.EventGroup));
    palette.setColor(QPalette::WindowText, textColour);
    m_description->setPalette(palette);
    // The age the event reaches on its day, after the description.
    const QString age = ageCaption(event, Clock::today());
    if (!age.isEmpty()) {
        m_description->setCaption(age, lighterOf(textColour));
        setToolTip(m_description->fullText());
    }
    setAccessibleName(m_description->fullText());
    // The filter lets the row report moves and left clicks on the description through eventFilter.
    m_description->installEventFilter(this);
    // Stretch 1 gives the description all width the left block leaves.
    layout->addWidget(m_description, 1);
}

void EventRow::buildIconStrip(QWidget* leftBlock, const TReminderEvent& event)
{
    auto* strip = new QWidget(leftBlock);
    strip->setObjectName(QStringLiteral("IconStrip%1").arg(m_tag));

    m_group = new look::PictureLabel(look::groupIcon(event.GetImageIndex()), strip);
    m_group->setObjectName(QStringLiteral("GroupImage%1").arg(m_tag));
    // The group picture only shows the group; it reacts to hovering but not to clicks.
    m_group->setClickable(false);
    m_group->setToolTip(QStringLiteral("Группа: ") + event.GetGroupName());

    m_status = new look::PictureLabel(strip);
    m_status->setObjectName(QStringLiteral("StatusImage%1").arg(m_tag));
    m_status->setProperty("tag", m_tag);
    m_status->setPicture(look::actionIcon(statusPictureIndex(event.GetSatusImageIndex())));
    // A new row starts with the not-set-up hint; the owner replaces it by calling showStatus once
    // it knows the account.
    m_status->setToolTip(m_style.hints.notSetUp);

    m_email = new look::PictureLabel(look::actionIcon(0), strip);
    m_email->setObjectName(QStringLiteral("EmailImage%1").arg(m_tag));
    m_email->setToolTip(QStringLiteral("Отправить письмо адресату"));

    m_sms = new look::PictureLabel(look::actionIcon(2), strip);
    m_sms->setObjectName(QStringLiteral("SmsImage%1").arg(m_tag));
    m_sms->setProperty("tag", m_tag);
    m_sms->setToolTip(QStringLiteral("Отправить СМС адресату"));

    // The e-mail and SMS pictures light up while the mouse is over them.
    connect(m_email, &look::PictureLabel::entered, this, [this] { m_email->setPicture(look::actionIcon(1)); });
    connect(m_email, &look::PictureLabel::left, this, [this] { m_email->setPicture(look::actionIcon(0)); });
    connect(m_sms, &look::PictureLabel::entered, this, [this] { m_sms->setPicture(look::actionIcon(3)); });
    connect(m_sms, &look::PictureLabel::left, this, [this] { m_sms->setPicture(look::actionIcon(2)); });

    // Each click passes the picture itself, which is what the form's handlers receive.
    connect(m_status, &look::PictureLabel::clicked, this, [this] { Q_EMIT statusClicked(m_status); });
    connect(m_email, &look::PictureLabel::clicked, this, [this] { Q_EMIT emailClicked(m_email); });
    connect(m_sms, &look::PictureLabel::clicked, this, [this] { Q_EMIT smsClicked(m_sms); });

    const QList<look::PictureLabel*> pictures{m_group, m_status, m_email, m_sms};
    for (look::PictureLabel* picture : pictures)
        connect(picture, &look::PictureLabel::entered, this, [this, picture] { Q_EMIT pictureEntered(picture); });

    // The places are used only when there is exactly one point per picture; any other count falls
    // back to the side-by-side layout.
    if (m_style.picturePlaces.size() == pictures.size()) {
        int bottom = 0;
        for (int i = 0; i < pictures.size(); ++i) {
            pictures[i]->move(m_style.picturePlaces[i]);
            bottom = qMax(bottom, pictures[i]->geometry().bottom() + 1);
        }
        // Moved children give the strip no size of its own, so its least height is the lowest
        // picture bottom: a picture at y 20 that is 16 high makes it 36.
        strip->setMinimumSize(m_style.leftBlockWidth, bottom);
    } else {
        auto* layout = new QHBoxLayout(strip);
        layout->setContentsMargins(2, 0, 0, 0);
        layout->setSpacing(3);
        for (look::PictureLabel* picture : pictures)
            layout->addWidget(picture);
        layout->addStretch();
    }
    leftBlock->layout()->addWidget(strip);
}

void EventRow::setStatusPicture(int statusIndex, const QString& hint)
{
    // While busy the arrows stay; an empty hint keeps the tooltip the picture has.
    if (!m_status || m_busy)
        return;
    m_status->setPicture(look::actionIcon(statusPictureIndex(statusIndex)));
    if (!hint.isEmpty())
        m_status->setToolTip(hint);
    m_status->update();
}

void EventRow::showStatus(int statusIndex)
{
    setStatusPicture(statusIndex, m_style.hints.forStatus(statusIndex));
}

void EventRow::showStatusAfterClick(int statusIndex)
{
    setStatusPicture(statusIndex, m_style.hints.afterClick(statusIndex));
}

void EventRow::showNotSetUp()
{
    if (m_status && !m_busy)
        m_status->setToolTip(m_style.hints.notSetUp);
}

void EventRow::setBusy(bool busy)
{
    // Clearing busy only lifts the block: the arrows stay until the next showStatus call.
    if (!m_status || m_busy == busy)
        return;
    m_busy = busy;
    if (!busy)
        return;
    // The turning arrows of the balance refresh, in the frame of the status pictures.
    const QPixmap status = look::actionIcon(statusPictureIndex(-1));
    QPixmap picture(status.size());
    picture.fill(Qt::transparent);
    const QPixmap arrows = look::refreshFrame(1);
    QPainter p(&picture);
    p.drawPixmap((picture.width() - arrows.width()) / 2, (picture.height() - arrows.height()) / 2, arrows);
    p.end();
    m_status->setPicture(picture);
    m_status->setToolTip(kBusyHint);
    m_status->update();
}

look::Panel* EventRow::makeEmptyPanel(QWidget* parent)
{
    auto* panel = new look::Panel(parent);
    panel->setObjectName(QStringLiteral("NoEventsPanel"));
    // The empty panel uses the fixed kHeight and size 10, not a row style.
    makeCreamRow(panel, look::Panel::Border::Grooved, kHeight, 10);
    auto* label = new QLabel(QStringLiteral("Нет актуальных событий"), panel);
    label->setObjectName(QStringLiteral("NoEventsLabel"));
    label->setFont(rowFont(10));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    return panel;
}

void EventRow::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT mouseMoved();
    look::Panel::mouseMoveEvent(event);
}

bool EventRow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the description's events are watched; the event always goes on to the base filter, so
    // the label still sees it.
    if (watched == m_description) {
        if (event->type() == QEvent::MouseMove)
            Q_EMIT mouseMoved();
        else if (event->type() == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Q_EMIT descriptionClicked();
    }
    return look::Panel::eventFilter(watched, event);
}

}  // namespace datelark
