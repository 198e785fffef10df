#pragma once

#include "dialogs/msg_box_form.h"

#include <QList>
#include <QString>

#include <functional>

// Shows a message through the program's shared box (a nested call while it is open gets a box of
// its own). T: 0 information, 1 question or warning, 2 error. BT: 0 "Закрыть", 1 "Да"/"Нет",
// 3 "Переместить"/"Копировать", 4 "Далее"/"Отмена", any other as 0. Returns 0 for the first button,
// 1 for the second, kMessageBoxMarkupError when the markup is unreadable (nothing shown).
int MMessageBox(int T, int BT, const QString& Txt);

// A plain system message without markup, for the rare failures that bypass the suite's box.
void ShowPlainMessage(const QString& text);

namespace datelark {

struct MessageBoxCall {
    int T = 0;
    int BT = 0;
    QString Txt;
    int result = 0;
};

// Lets tests answer the message box instead of a user: while an answerer is set, MMessageBox
// records every call and returns the answer without showing anything. Unreadable markup still
// returns kMessageBoxMarkupError (recorded too) and never reaches the answerer.
class MessageBoxSeam final {
public:
    using Answerer = std::function<int(int T, int BT, const QString& Txt)>;

    static void setAnswerer(Answerer answerer);
    static void answerAlways(int result);
    static void reset();  // real boxes again, record emptied
    static bool active();
    static const QList<MessageBoxCall>& calls();
    static void clearCalls();
    // Called by MMessageBox; true when the seam took the call.
    static bool intercept(int T, int BT, const QString& Txt, int& result);
};

// The same for ShowPlainMessage.
class PlainMessageSeam final {
public:
    static void setHandler(std::function<void(const QString&)> handler);
    static void record();  // records without showing
    static void reset();
    static const QStringList& messages();
    static bool intercept(const QString& text);
};

}  // namespace datelark
