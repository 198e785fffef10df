#pragma once

#include <QStringList>

#include <cstdio>

namespace datelark::companion {

// Exit codes of the companion.
constexpr int kOk = 0;
constexpr int kFindings = 1;
constexpr int kUsageError = 2;

// Arguments after the command name, with small helpers for "--name value" options.
class Arguments final {
public:
    explicit Arguments(QStringList arguments) : m_arguments(std::move(arguments)) {}

    bool takeFlag(const QString& name);
    // The value after the option; error set when the option is the last argument.
    QString takeValue(const QString& name, bool& present);
    // What is left once every known option was taken.
    const QStringList& rest() const { return m_arguments; }
    QString error() const { return m_error; }

private:
    QStringList m_arguments;
    QString m_error;
};

void print(std::FILE* stream, const QString& text);
int usageError(const QString& message, const QString& usage);

int runUpcoming(Arguments arguments);
int runCheck(Arguments arguments);
int runSmsCount(Arguments arguments);
int runHid(Arguments arguments);
int runAccount(Arguments arguments);
int runRegister(Arguments arguments);
int runPaths(Arguments arguments);
int runImport(Arguments arguments);
int runExport(Arguments arguments);

}  // namespace datelark::companion
