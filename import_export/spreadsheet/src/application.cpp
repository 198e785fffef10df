/*
 * Keeps the list of open workbooks and the application's last error. Each Workbooks call records
 * its outcome in that shared error: it clears it on success and sets it on failure, so lastError
 * describes the most recent call. Workbooks are numbered from 1 in the order they were opened or
 * added, and closing one shifts the numbers of those after it.
 */
#include "spreadsheet/application.h"

#include "workbook_reader.h"

#include <algorithm>

namespace datelark::spreadsheet {

Application::Application() : workbooks_(*this) {}

Application::~Application() = default;

Workbook* Application::activeWorkbook()
{
    return workbooks_.books_.empty() ? nullptr : workbooks_.books_.back().get();
}

void Application::quit()
{
    workbooks_.books_.clear();
    clearError();
}

void Application::setError(ErrorKind kind, const QString& reason)
{
    lastError_ = {kind, reason};
}

Workbook* Workbooks::item(int index)
{
    if (index < 1 || index > count()) {
        application_.setError(ErrorKind::BadAddress, QStringLiteral("нет книги с номером %1").arg(index));
        return nullptr;
    }
    return books_[size_t(index - 1)].get();
}

Workbook* Workbooks::open(const QString& fileName, int updateLinks, bool readOnly)
{
    Q_UNUSED(updateLinks);
    Error error;
    // On failure nothing is added to the list and the reader's error becomes the application's
    // error.
    std::unique_ptr<Workbook> book = readWorkbook(application_, fileName, readOnly, &error);
    if (!book) {
        application_.setError(error.kind, error.reason);
        return nullptr;
    }
    application_.clearError();
    books_.push_back(std::move(book));
    return books_.back().get();
}

Workbook* Workbooks::add()
{
    application_.clearError();
    books_.push_back(newWorkbook(application_));
    return books_.back().get();
}

bool Workbooks::close(int index)
{
    if (index < 1 || index > count()) {
        application_.setError(ErrorKind::BadAddress, QStringLiteral("нет книги с номером %1").arg(index));
        return false;
    }
    application_.clearError();
    books_.erase(books_.begin() + (index - 1));
    return true;
}

bool Workbooks::close(Workbook* workbook)
{
    const auto found = std::find_if(books_.begin(), books_.end(),
                                    [workbook](const auto& book) { return book.get() == workbook; });
    if (found == books_.end())
        return false;
    // A workbook that is not in the list gives false and leaves the error untouched, unlike a bad
    // number.
    return close(int(found - books_.begin()) + 1);
}

} // namespace datelark::spreadsheet
