#pragma once

#include "loopback_server.h"

#include "platform/text_file.h"
#include "test_paths.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace datelark::test {

inline const QString kStagedTransportLibrary = QStringLiteral(DATELARK_STAGE_DIR "/Dll/001.dll");

inline QByteArray cp1251(const QString& text)
{
    return encodeWindows1251(text);
}

// Sets an environment variable for one scope and puts the old state back.
class ScopedEnvironment final {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// Fields as the server must see them, names and values in Windows-1251.
inline std::vector<MultipartField> expectedFields(std::initializer_list<std::pair<QString, QString>> fields)
{
    std::vector<MultipartField> bytes;
    for (const auto& [name, value] : fields)
        bytes.push_back({cp1251(name), cp1251(value)});
    return bytes;
}

inline bool operator==(const MultipartField& a, const MultipartField& b)
{
    return a.name == b.name && a.value == b.value;
}

inline std::ostream& operator<<(std::ostream& out, const MultipartField& field)
{
    return out << field.name.toHex().toStdString() << '=' << field.value.toHex().toStdString();
}

// A reply whose body is the value of the field "n", so concurrent callers can tell answers apart.
inline Reply echoFieldN(const RecordedRequest& request)
{
    for (const MultipartField& field : multipartFields(request)) {
        if (field.name == "n")
            return Reply::http(200, "echo " + field.value);
    }
    return Reply::http(200, "no n");
}

}  // namespace datelark::test
