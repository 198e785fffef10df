#include "dialogs/msg_box_form.h"

#include "dialogs/application_info.h"
#include "dialogs/message_markup.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/panel.h"
#include "look/pictures.h"
#include "look/strips.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

using namespace datelark;
using namespace datelark::look;

namespace {

constexpr int kClientWidth = 272;
constexpr int kTextWidth = 238;
constexpr int kFooterHeight = 35;
constexpr int kPanelMargin = 3;  // the background's frame
constexpr int kRowTopMargin = 5;
constexpr int kParagraphGap = 3;
constexpr int kButtonHeight = 22;
constexpr int kCharsPerLine = 30;

QPointer<TMsgBoxForm> g_shared;

// The strip is 35 pixels high; a caption font taller than the design's leaves the buttons room
// below it all the same, and the box grows by the difference.
int footerHeight()
{
    return qMax(kFooterHeight, FooterStrip::heightFor(kButtonHeight));
}

// A long path or address has no blanks to wrap at; it may break after a "/" or "\" instead of
// anywhere in a name. Only words longer than a line get the (invisible) break chances.
QString withPathBreaks(const QString& text)
{
    constexpr QChar kBreakChance(0x200B);  // zero-width space
    QStringList words = text.split(u' ');
    for (QString& word : words) {
        if (word.size() <= kCharsPerLine)
            continue;
        QString broken;
        broken.reserve(word.size() + word.size() / 4);
        for (const QChar c : word) {
            broken += c;
            if (c == u'/' || c == u'\\')
                broken += kBreakChance;
        }
        word = broken;
    }
    return words.join(u' ');
}

struct ButtonCaptions {
    QString first;
    QString second;
};

// Button sets by BT; any other value is the single "Закрыть".
ButtonCaptions buttonCaptions(int BT)
{
    switch (BT) {
    case 1:
        return {QStringLiteral("Да"), QStringLiteral("Нет")};
    case 3:
        return {QStringLiteral("Переместить"), QStringLiteral("Копировать")};
    case 4:
        return {QStringLiteral("Далее"), QStringLiteral("Отмена")};
    default:
        return {QStringLiteral("Закрыть"), {}};
    }
}

FlatButton* makeButton(QWidget* parent, const QString& name, bool bold)
{
    auto* button = new FlatButton(QString(), parent);
    button->setObjectName(name);
    button->setFont(faceFont(Face::Verdana, 8, bold));
    button->setFixedSize(110, kButtonHeight);
    button->setFaceColor(toQColor(kButtonFace));
    button->setFrameColor(toQColor(kButtonFrame));
    button->setHighlightColor(toQColor(kGreen));
    button->setHotTracking(true);
    button->setTextColor(toQColor(kBlack));
    return button;
}

}  // namespace

TMsgBoxForm::TMsgBoxForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("MsgBoxForm"));
    setFont(faceFont(Face::Tahoma, 8));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    RzPanel14 = new Panel(this);
    RzPanel14->setObjectName(QStringLiteral("RzPanel14"));
    RzPanel14->setBorder(Panel::Border::Raised);
    outer->addWidget(RzPanel14);

    auto* column = new QVBoxLayout(RzPanel14);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, kRowTopMargin, 0, 0);
    row->setSpacing(5);
    Image1 = new QLabel(RzPanel14);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(18);
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Image1->setScaledContents(false);
    row->addWidget(Image1, 0, Qt::AlignTop);

    RzPanel1 = new QWidget(RzPanel14);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFixedWidth(kTextWidth);
    RzPanel1->setAttribute(Qt::WA_TranslucentBackground);
    row->addWidget(RzPanel1, 1);
    column->addLayout(row, 1);

    RzGroupBox1 = new FooterStrip(RzPanel14);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    RzGroupBox1->setFixedHeight(footerHeight());
    column->addWidget(RzGroupBox1);

    RzLabel1 = RzGroupBox1->caption();
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));

    RzButton1 = makeButton(RzGroupBox1, QStringLiteral("RzButton1"), true);
    RzButton2 = makeButton(RzGroupBox1, QStringLiteral("RzButton2"), false);
    RzGroupBox1->buttonRow()->addWidget(RzButton1);
    RzGroupBox1->buttonRow()->addWidget(RzButton2);
    RzButton2->hide();
    RzButton1->setDefault(true);

    connect(RzButton1, &QPushButton::clicked, this, &TMsgBoxForm::RzButton1Click);
    connect(RzButton2, &QPushButton::clicked, this, &TMsgBoxForm::RzButton2Click);

    setBackgroundStyle(Background::White);
    fitHeight(messageBoxHeight(0) + footerHeight() - kFooterHeight);
}

void TMsgBoxForm::setBackgroundStyle(Background background)
{
    m_background = background;
    const bool cream = background == Background::Cream;
    const QColor color = toQColor(cream ? kCream : kWhite);
    RzPanel14->setColor(color);
    RzPanel14->setBorderColor(toQColor(kMoneyGreen));
    RzPanel14->setBorderWidth(cream ? 3 : 2);
    RzGroupBox1->setColor(color);
    QPalette pal = RzLabel1->palette();
    pal.setColor(QPalette::Window, color);
    RzLabel1->setPalette(pal);
}

void TMsgBoxForm::fitHeight(int outerHeight)
{
    m_outerHeight = outerHeight;
    int frame = 0;
    if (const QWindow* window = windowHandle()) {
        const QMargins margins = window->frameMargins();
        frame = margins.top() + margins.bottom();
    }
    setFixedSize(kClientWidth, qMax(1, outerHeight - frame));
}

void TMsgBoxForm::clearParagraphs()
{
    const QList<QWidget*> children = RzPanel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
}

QList<QLabel*> TMsgBoxForm::paragraphLabels() const
{
    QList<QLabel*> labels = RzPanel1->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    return labels;
}

bool TMsgBoxForm::Prepare(int T, int BT, const QString& Txt)
{
    // Read the whole markup first, so that a bad line leaves the box untouched.
    const MessageMarkup markup = parseMessageMarkup(Txt);
    if (!markup.ok)
        return false;

    setWindowTitle(ApplicationInfo::title());
    const int lines = displayLineCount(markup.paragraphs);
    clearParagraphs();

    if (m_footer == Footer::TitleAndVersion)
        RzLabel1->setText(QLatin1Char(' ') + ApplicationInfo::title() + QStringLiteral(" v.") + ApplicationInfo::version()
                          + QLatin1Char(' '));
    else
        RzLabel1->setText(QLatin1Char(' ') + ApplicationInfo::title());

    const int estimatedHeight = messageBoxHeight(lines) + footerHeight() - kFooterHeight;

    Image1->clear();
    Image1->setPixmap(messageIcon(T));

    RzButton2->hide();
    RzButton1->setText(QStringLiteral("Закрыть"));
    const ButtonCaptions captions = buttonCaptions(BT);
    if (!captions.second.isEmpty()) {
        RzButton1->setText(captions.first);
        RzButton2->setText(captions.second);
        RzButton2->show();
    }

    const QFont paragraphFont = faceFont(Face::Tahoma, 9);
    int top = 1;
    for (const MessageParagraph& paragraph : markup.paragraphs) {
        auto* label = new QLabel(RzPanel1);
        label->setFont(paragraphFont);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, toQColor(paragraph.color));
        label->setPalette(pal);
        label->setText(withPathBreaks(paragraph.text));
        label->setAccessibleName(paragraph.text);
        const int height = label->heightForWidth(kTextWidth);
        label->setGeometry(0, top, kTextWidth, qMax(height, 1));
        label->show();
        top += label->height() + kParagraphGap;
    }

    // The height comes from a character-count estimate; where a face wider than the estimate
    // wraps more, the box grows so that no paragraph is cut off.
    const int available = estimatedHeight - 2 * kPanelMargin - footerHeight() - kRowTopMargin;
    const int needed = top - kParagraphGap;
    fitHeight(needed > available ? estimatedHeight + (needed - available) : estimatedHeight);
    return true;
}

int TMsgBoxForm::MMessageBox(int T, int BT, const QString& Txt)
{
    if (m_open || !Prepare(T, BT, Txt))
        return kMessageBoxMarkupError;
    m_open = true;
    RzButton1->setFocus();
    exec();
    m_open = false;
    return C;
}

void TMsgBoxForm::RzButton1Click()
{
    C = 0;
    done(0);
}

void TMsgBoxForm::RzButton2Click()
{
    C = 1;
    done(1);
}

void TMsgBoxForm::showEvent(QShowEvent* event)
{
    // The window frame is known once the window exists; the outer height is what was asked for.
    QDialog::showEvent(event);
    fitHeight(m_outerHeight);
    // The box takes the keyboard at once, with the focus on its first button ("Да"), so that
    // Return and Space answer what the user sees marked.
    activateWindow();
    RzButton1->setFocus(Qt::ActiveWindowFocusReason);
}

void TMsgBoxForm::reject()
{
    // Escape answers nothing: the box closes through its own buttons only.
}

void TMsgBoxForm::closeEvent(QCloseEvent* event)
{
    // The box asks the window manager for a frame without title-bar buttons; one that draws a
    // close button anyway gets the answer "Закрыть" when that is the only one, and nothing
    // otherwise: a question is answered by its own buttons.
    if (m_open && RzButton2->isHidden()) {
        event->ignore();
        RzButton1Click();
        return;
    }
    event->ignore();
}

void TMsgBoxForm::createShared(QWidget* mainWindow, Footer footer, Background background)
{
    delete g_shared.data();
    g_shared = new TMsgBoxForm(mainWindow);
    g_shared->setFooterStyle(footer);
    g_shared->setBackgroundStyle(background);
}

TMsgBoxForm& TMsgBoxForm::shared()
{
    if (!g_shared)
        g_shared = new TMsgBoxForm(nullptr);
    return *g_shared;
}
