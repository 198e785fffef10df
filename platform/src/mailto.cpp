/*
 * Builds a mailto URL from an address and an optional subject and body, percent-encoding each part
 * and naming the two query fields with the names given.
 */
#include "platform/mailto.h"

#include <QUrl>

namespace datelark {
namespace {

QString encoded(const QString& text, const QByteArray& keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

}  // namespace

QString mailtoUrl(const QString& address, const QString& subject, const QString& body, const QString& subjectName,
                  const QString& bodyName)
{
    // The address keeps its "@"; anything that could end it early is encoded.
    QString url = QStringLiteral("mailto:") + encoded(address.trimmed(), QByteArrayLiteral("@"));
    // The first field present follows "?" and a second one "&"; with neither, the URL holds only
    // the address.
    QString separator = QStringLiteral("?");
    if (!subject.isEmpty()) {
        url += separator + subjectName + u'=' + encoded(subject);
        separator = QStringLiteral("&");
    }
    if (!body.isEmpty())
        url += separator + bodyName + u'=' + encoded(body);
    return url;
}

}  // namespace datelark
