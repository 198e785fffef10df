/*
 * Routes MMessageBox and ShowPlainMessage through replaceable seams. With an answerer set, message
 * boxes are not shown: the answerer replies and each call is logged with its result. Plain
 * messages likewise go to a handler, to the recording list, or to both. Without a seam,
 * MMessageBox uses the shared TMsgBoxForm, or a separate box styled like it while the shared one
 * is open.
 */
#include "dialogs/message_box.h"

#include "dialogs/application_info.h"
#include "dialogs/message_markup.h"

#include <QMessageBox>

namespace datelark {
namespace {

MessageBoxSeam::Answerer g_answerer;
QList<MessageBoxCall> g_calls;

std::function<void(const QString&)> g_plainHandler;
bool g_plainRecording = false;
QStringList g_plainMessages;

}  // namespace

void MessageBoxSeam::setAnswerer(Answerer answerer)
{
    g_answerer = std::move(answerer);
    // Each new answerer starts with an empty call log.
    g_calls.clear();
}

void MessageBoxSeam::answerAlways(int result)
{
    setAnswerer([result](int, int, const QString&) { return result; });
}

void MessageBoxSeam::reset()
{
    g_answerer = nullptr;
    g_calls.clear();
}

bool MessageBoxSeam::active()
{
    return static_cast<bool>(g_answerer);
}

const QList<MessageBoxCall>& MessageBoxSeam::calls()
{
    return g_calls;
}

void MessageBoxSeam::clearCalls()
{
    g_calls.clear();
}

bool MessageBoxSeam::intercept(int T, int BT, const QString& Txt, int& result)
{
    if (!g_answerer)
        return false;
    // Text whose markup fails to parse gets kMessageBoxMarkupError without calling the answerer;
    // the call is logged either way.
    result = parseMessageMarkup(Txt).ok ? g_answerer(T, BT, Txt) : kMessageBoxMarkupError;
    g_calls.append({T, BT, Txt, result});
    return true;
}

void PlainMessageSeam::setHandler(std::function<void(const QString&)> handler)
{
    g_plainHandler = std::move(handler);
    g_plainMessages.clear();
}

void PlainMessageSeam::record()
{
    g_plainRecording = true;
    g_plainMessages.clear();
}

void PlainMessageSeam::reset()
{
    g_plainHandler = nullptr;
    g_plainRecording = false;
    g_plainMessages.clear();
}

const QStringList& PlainMessageSeam::messages()
{
    return g_plainMessages;
}

bool PlainMessageSeam::intercept(const QString& text)
{
    // Recording alone logs the text; with a handler the text is logged first and then passed on.
    if (!g_plainHandler && !g_plainRecording)
        return false;
    g_plainMessages.append(text);
    if (g_plainHandler)
        g_plainHandler(text);
    return true;
}

}  // namespace datelark

int MMessageBox(int T, int BT, const QString& Txt)
{
    int result = 0;
    if (datelark::MessageBoxSeam::intercept(T, BT, Txt, result))
        return result;

    TMsgBoxForm& shared = TMsgBoxForm::shared();
    if (!shared.isOpen())
        return shared.MMessageBox(T, BT, Txt);

    // A timer may report while a question is still open; re-entering the open box would replace
    // its contents under the user, so this message gets a box of its own.
    TMsgBoxForm nested(shared.parentWidget());
    nested.setFooterStyle(shared.footerStyle());
    nested.setBackgroundStyle(shared.backgroundStyle());
    // The nested box lives on the stack and is gone once it returns its answer.
    return nested.MMessageBox(T, BT, Txt);
}

void ShowPlainMessage(const QString& text)
{
    if (datelark::PlainMessageSeam::intercept(text))
        return;
    // The box is titled with the application title from ApplicationInfo.
    QMessageBox box(QMessageBox::NoIcon, datelark::ApplicationInfo::title(), text, QMessageBox::Ok);
    box.exec();
}
