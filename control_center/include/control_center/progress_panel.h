#pragma once

#include "look/panel.h"

class QLabel;
class QProgressBar;

namespace datelark {

// The panel the main window shows over a form while a service request or a long piece of work
// runs: a text in a grooved frame, and a progress bar along its bottom that callers show when they
// count steps. While it is up, the form under it is disabled and the cursor is the hourglass.
class ProgressPanel final : public look::Panel {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    QLabel* textLabel() const { return m_text; }
    QProgressBar* progressBar() const { return m_bar; }

private:
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
};

}  // namespace datelark
