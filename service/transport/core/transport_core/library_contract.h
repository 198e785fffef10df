#pragma once

#include "platform/bstr.h"

// The call contract of the transport library Dll/001.dll, shared by the library and the programs
// that load it. On Windows the export uses the platform API's calling convention.
#if defined(_WIN32)
#define DLK_STDCALL __stdcall
#define DLK_EXPORT __declspec(dllexport)
#else
#define DLK_STDCALL
#define DLK_EXPORT __attribute__((visibility("default")))
#endif

namespace datelark {

// The callee stores a newly allocated string in *answer, or leaves it null when nothing came
// back; the caller frees it with freeBStr. The inputs stay the caller's.
using SendRequestFunction = void(DLK_STDCALL*)(BStr* answer, BStr proxy, BStr params, BStr url);

inline constexpr char kSendRequestExport[] = "SendRequest";

}  // namespace datelark
