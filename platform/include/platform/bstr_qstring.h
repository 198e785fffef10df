#pragma once

#include "platform/bstr.h"

#include <QString>

namespace datelark {

// Conversions between the program's strings and the transport library's strings.
OwnedBStr toBStr(const QString& text);
QString fromBStr(ConstBStr text);

}  // namespace datelark
