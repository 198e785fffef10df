/*
 * Converts between QString and BStr by viewing the QString's own UTF-16 data and, the other way,
 * by copying the BStr's code units into a new QString.
 */
#include "platform/bstr_qstring.h"

namespace datelark {

OwnedBStr toBStr(const QString& text)
{
    return OwnedBStr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
        static_cast<std::size_t>(text.size())));
}

QString fromBStr(ConstBStr text)
{
    const std::u16string_view view = bstrView(text);
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

}  // namespace datelark
