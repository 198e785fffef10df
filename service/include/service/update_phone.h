#pragma once

#include "service/service_request.h"

namespace datelark {

ServiceRequest updatePhoneRequest(const QString& hid, const QString& confirmedPhone);

}  // namespace datelark

// Blocking; tells the service the newly confirmed phone. Its answer is not read.
void UpdatePhone(const QString& confirmedPhone);
