#pragma once

#include "spreadsheet/error.h"
#include "spreadsheet/workbook.h"

#include <QString>

#include <memory>
#include <vector>

namespace datelark::spreadsheet {

class Application;

// The open workbooks of an application (Excel's Workbooks).
class Workbooks final {
public:
    explicit Workbooks(Application& application) : application_(application) {}
    Workbooks(const Workbooks&) = delete;
    Workbooks& operator=(const Workbooks&) = delete;

    int count() const { return int(books_.size()); }
    // 1-based, in the order opened; nullptr outside 1..count().
    Workbook* item(int index);

    // Excel's Workbooks.Open(fileName, updateLinks, readOnly). The file's content decides how it is
    // read (an .xlsx package or a BIFF .xls workbook), not its name. The workbook becomes the active
    // one. Only the list of worksheets is read here; each worksheet is parsed on its first use.
    // updateLinks is accepted and ignored (links are never updated). nullptr on failure:
    // ErrorKind::FileNotFound, Unreadable, NotAWorkbook (with the reason).
    Workbook* open(const QString& fileName, int updateLinks = 0, bool readOnly = false);

    // Excel's Workbooks.Add: a new workbook with one empty worksheet "Лист1"; becomes the active one.
    Workbook* add();

    // Excel's Workbooks(index).Close with alerts off: closes without saving. false outside
    // 1..count().
    bool close(int index);
    bool close(Workbook* workbook);

private:
    friend class Application;
    Application& application_;
    std::vector<std::unique_ptr<Workbook>> books_;
};

// The spreadsheet application in Excel's place (Excel's "Excel.Application" object). Each instance
// is its own application, never one that was already running: code that keeps the "started here"
// rule always finds startedHere() true. Not thread-safe; use one instance from one thread.
class Application final {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Always true: see the class comment.
    bool startedHere() const { return true; }

    // Excel's Application.DisplayAlerts. This component never asks anything, so the flag is only
    // kept; closing and quitting always discard unsaved changes and saving always replaces.
    bool displayAlerts() const { return displayAlerts_; }
    void setDisplayAlerts(bool on) { displayAlerts_ = on; }

    Workbooks& workbooks() { return workbooks_; }
    // Excel's ActiveWorkBook: the workbook opened or added last that is still open; nullptr when
    // none is open.
    Workbook* activeWorkbook();

    // Excel's Quit: closes every workbook without saving. The object can be used again afterwards.
    void quit();

    // The outcome of the last operation that can fail (cleared by each of them when it succeeds).
    const Error& lastError() const { return lastError_; }

    // For the parts of this component.
    void setError(ErrorKind kind, const QString& reason);
    void clearError() { lastError_ = {}; }

private:
    bool displayAlerts_ = true;
    Workbooks workbooks_;
    Error lastError_;
};

} // namespace datelark::spreadsheet
