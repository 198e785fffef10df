#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace datelark::look {
class FlatButton;
class FooterStrip;
class Panel;
}  // namespace datelark::look

namespace datelark::cc {

// Parts the event and the group dialog share.

// A localized text of the installation's Config/default.lan (empty when it has none).
QString localizedText(const QString& key);

// " Datelark " + " " + version + " ", the footer caption of both dialogs.
QString footerCaption();

// The two footer buttons; their text takes hoverColor while the mouse is over them.
look::FlatButton* makeFooterButton(look::FooterStrip* footer, const char* name, const QString& text,
                                   const QColor& hoverColor);

// The warning period choice: "1" to "60", editable, "1" selected.
QComboBox* makePeriodChoice(QWidget* parent, const char* name, const QString& accessibleName);
// A period text that is not a whole number goes back to "1". While the user is still typing an
// empty text is left alone (finished = false); once editing ends it is reset too.
void resetPeriodUnlessNumber(QComboBox* choice, bool finished);
int periodOf(QComboBox* choice);

// A caption label in the dialogs' face, naming the control it belongs to.
QLabel* makeCaption(const QString& text, QWidget* parent, QWidget* buddy = nullptr);

// Frame and text of an edit in one colour (the edits sit in flat rounded panels).
void setEditColor(look::Panel* frame, QWidget* edit, const QColor& color);

// Sets a button's text colour while the mouse is over it and restores it when the mouse leaves.
class HoverTextColor final : public QObject {
    Q_OBJECT
public:
    HoverTextColor(look::FlatButton* button, const QColor& hoverColor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    look::FlatButton* m_button;
    QColor m_hover;
    QColor m_rest;
};

}  // namespace datelark::cc
