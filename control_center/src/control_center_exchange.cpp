// The main menu's import and export commands, run by the import_export layer with this window as
// their host: its progress panel, its boxes' parent and the refresh of its lists.

#include "control_center/control_center_form.h"
#include "control_center/progress_panel.h"
#include "import_export_forms/import_export_commands.h"
#include "import_export_forms/import_export_host.h"
#include "look/colors.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Host handed to each import or export command. The command drives the window's progress panel and
// its list refresh through it. One host lives on the stack for each command, and its destructor
// frees any panel still showing, so a command that returns early leaves none behind.
class ExchangeHost final : public datelark::ImportExportHost {
public:
    explicit ExchangeHost(TForm1& form) : m_form(form) {}
    ~ExchangeHost() override { hideProgress(); }

    QWidget* mainWindow() override { return &m_form; }

    // Any earlier panel is freed first, so a host shows at most one. With a total of zero or less,
    // the panel shows only the caption, and its bar is not set up.
    void showProgress(QWidget* form, const QString& caption, int total) override
    {
        hideProgress();
        m_panel = m_form.CreateProgressPanel(form, caption);
        if (total <= 0)
            return;
        QProgressBar* bar = m_panel->progressBar();
        bar->setRange(0, total);
        bar->setValue(0);
        bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid %1; background: white; }"
                                          "QProgressBar::chunk { background: %2; }")
                               .arg(datelark::look::toQColor(datelark::look::kGreen).name(),
                                    datelark::look::toQColor(datelark::look::kMoneyGreen).name()));
        bar->show();
        // The caption at the top, six pixels below the edge.
        m_panel->textLabel()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_panel->textLabel()->setContentsMargins(0, 6, 0, 0);
    }

    // Does nothing before showProgress or after the panel has been freed.
    void updateProgress(const QString& caption, int position) override
    {
        if (!m_panel)
            return;
        m_panel->setText(caption);
        m_panel->progressBar()->setValue(position);
    }

    // Because m_panel is a QPointer, it reads null once the panel has been deleted elsewhere, and
    // then only the pointer is reset.
    void hideProgress() override
    {
        if (m_panel)
            m_form.FreeProgressPanel(m_panel);
        m_panel = nullptr;
    }

    // The order of refreshes is the no-group tab, then the current group's events, then the groups
    // list.
    void refreshLists() override
    {
        m_form.UpdateNoGroupTab();
        m_form.ShowEventsOfCurrentGroup();
        m_form.ShowGroupsList();
    }

private:
    TForm1& m_form;
    // The window's own polls may free its panel while a question is open.
    QPointer<datelark::ProgressPanel> m_panel;
};

}  // namespace

void TForm1::ExcelImport()
{
    // The three imports check refuseEditing. The exports and both .ics commands below run without
    // that check.
    if (refuseEditing())
        return;
    ExchangeHost host(*this);
    datelark::ExcelImportCommand(host);
}

void TForm1::vCardImport()
{
    if (refuseEditing())
        return;
    ExchangeHost host(*this);
    datelark::vCardImportCommand(host);
}

void TForm1::MNLImport()
{
    if (refuseEditing())
        return;
    ExchangeHost host(*this);
    datelark::MNLImportCommand(host);
}

void TForm1::ExcelExport()
{
    ExchangeHost host(*this);
    datelark::ExcelExportCommand(host);
}

void TForm1::vCardExport()
{
    ExchangeHost host(*this);
    datelark::vCardExportCommand(host);
}

void TForm1::IcsImport()
{
    ExchangeHost host(*this);
    datelark::IcsImportCommand(host);
}

void TForm1::IcsExport()
{
    ExchangeHost host(*this);
    datelark::IcsExportCommand(host);
}
