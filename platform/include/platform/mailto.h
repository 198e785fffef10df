#pragma once

#include <QString>

namespace datelark {

// A "mailto:" URL with the subject and the body percent-encoded as UTF-8, so that blanks, "::",
// "&", "?" and Cyrillic reach the mail program as written. The header names keep the letter case
// given ("Subject", "Body"); mail programs compare them without regard to case.
QString mailtoUrl(const QString& address, const QString& subject, const QString& body,
                  const QString& subjectName = QStringLiteral("Subject"),
                  const QString& bodyName = QStringLiteral("Body"));

}  // namespace datelark
