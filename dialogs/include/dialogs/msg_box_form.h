#pragma once

#include <QDialog>
#include <QList>

class QLabel;

namespace datelark::look {
class FlatButton;
class FooterStrip;
class Panel;
}  // namespace datelark::look

// Result of MMessageBox when the markup cannot be read: nothing is shown. It is neither 0 (yes,
// move, continue) nor 1, so a caller that asks "was the first button pressed?" takes it as no.
inline constexpr int kMessageBoxMarkupError = -1;

// The suite's modal message box: an icon, coloured paragraphs from the message markup, the
// program's title and version in the footer and one or two buttons. One instance per program
// (shared()), reused by every call; it keeps the last paragraphs and the last result in C.
class TMsgBoxForm final : public QDialog {
    Q_OBJECT
public:
    enum class Footer { TitleAndVersion, TitleOnly };  // the tray notifier shows the title only
    enum class Background { White, Cream };            // the tray notifier's copy is cream

    explicit TMsgBoxForm(QWidget* parent = nullptr);

    // 0 when the first button closed the box, 1 for the second; not reset between calls.
    int C = 0;

    datelark::look::Panel* RzPanel14 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* RzPanel1 = nullptr;
    datelark::look::FooterStrip* RzGroupBox1 = nullptr;
    QLabel* RzLabel1 = nullptr;
    datelark::look::FlatButton* RzButton1 = nullptr;
    datelark::look::FlatButton* RzButton2 = nullptr;

    void setFooterStyle(Footer footer) { m_footer = footer; }
    Footer footerStyle() const { return m_footer; }
    void setBackgroundStyle(Background background);
    Background backgroundStyle() const { return m_background; }

    // Builds the box for the markup and shows it modally; returns C, or kMessageBoxMarkupError
    // (nothing shown, the previous contents kept) when a line's colour is not an integer or the
    // box is already open.
    int MMessageBox(int T, int BT, const QString& Txt);
    // Builds the box without showing it; false on unreadable markup, the box left as it was.
    bool Prepare(int T, int BT, const QString& Txt);

    // The paragraphs of the last call, top to bottom.
    QList<QLabel*> paragraphLabels() const;
    // True while the box is open; a box must not be opened again while it is.
    bool isOpen() const { return m_open; }

    // The program's box: created at program start with the main window as owner, or on first use.
    static void createShared(QWidget* mainWindow, Footer footer = Footer::TitleAndVersion,
                             Background background = Background::White);
    static TMsgBoxForm& shared();

public slots:
    void RzButton1Click();
    void RzButton2Click();

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void clearParagraphs();
    void fitHeight(int outerHeight);

    Footer m_footer = Footer::TitleAndVersion;
    Background m_background = Background::White;
    bool m_open = false;
    int m_outerHeight = 83;
};
