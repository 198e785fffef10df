/*
 * Writes, removes and looks up the registry entries that let hosts find the gadget control, and
 * converts class and interface identifiers to and from their braced text form. The key helpers
 * build paths under kClassesKey from guidText. registerControl and unregisterControl each make all
 * their changes inside one Registry::modify call, and registeredLibrary reads back the library
 * path a registration recorded. sameGuid compares identifiers field by field, and the control
 * library uses it to answer interface requests.
 */
#include "gadget_control/component_registry.h"

#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace datelark {
namespace {

const QString kProxyStub = QStringLiteral("{00020424-0000-0000-C000-000000000046}");
// The default value of a key, set together with the key.
bool setDefault(RegistryTree& tree, const QString& key, const QString& value)
{
    tree.setValue(key, QString(), value);
    return true;
}

void writeInterface(RegistryTree& tree, const DlkGuid& id, const QString& name, const ControlRegistration& r)
{
    const QString key = interfaceKey(id);
    setDefault(tree, key, name);
    // The proxy-stub class is one fixed identifier copied as text, the same for both interfaces.
    setDefault(tree, key + QStringLiteral("\\ProxyStubClsid32"), kProxyStub);
    // Each interface points at the control's type library and its version, so the two interfaces
    // share one TypeLib entry.
    setDefault(tree, key + QStringLiteral("\\TypeLib"), guidText(r.typeLibraryId));
    tree.setValue(key + QStringLiteral("\\TypeLib"), QStringLiteral("Version"), r.version);
}

}  // namespace

QString guidText(const DlkGuid& g)
{
    // Each field is zero-padded to its width and the result is in capitals with braces, which is a
    // form parseGuid accepts back. For example, data1 0x1A2B and data2 0xC start as
    // "{00001A2B-000C-".
    return QStringLiteral("{%1-%2-%3-%4%5-%6%7%8%9%10%11}")
        .arg(g.data1, 8, 16, QChar(u'0'))
        .arg(g.data2, 4, 16, QChar(u'0'))
        .arg(g.data3, 4, 16, QChar(u'0'))
        .arg(g.data4[0], 2, 16, QChar(u'0'))
        .arg(g.data4[1], 2, 16, QChar(u'0'))
        .arg(g.data4[2], 2, 16, QChar(u'0'))
        .arg(g.data4[3], 2, 16, QChar(u'0'))
        .arg(g.data4[4], 2, 16, QChar(u'0'))
        .arg(g.data4[5], 2, 16, QChar(u'0'))
        .arg(g.data4[6], 2, 16, QChar(u'0'))
        .arg(g.data4[7], 2, 16, QChar(u'0'))
        .toUpper();
}

std::optional<DlkGuid> parseGuid(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\{?([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})\\}?$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = pattern.match(trimmed);
    // The pattern makes each brace optional on its own, so this check rejects an opening brace
    // without a closing one and the reverse. Surrounding spaces are trimmed first.
    if (!m.hasMatch() || trimmed.startsWith(u'{') != trimmed.endsWith(u'}'))
        return std::nullopt;
    DlkGuid g{};
    g.data1 = m.captured(1).toUInt(nullptr, 16);
    g.data2 = quint16(m.captured(2).toUInt(nullptr, 16));
    g.data3 = quint16(m.captured(3).toUInt(nullptr, 16));
    // The fourth and fifth groups together are 16 hex digits, read two at a time into the eight
    // bytes of data4. The pattern's fixed digit counts keep every toUInt within its field.
    const QString rest = m.captured(4) + m.captured(5);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = quint8(rest.mid(i * 2, 2).toUInt(nullptr, 16));
    return g;
}

bool sameGuid(const DlkGuid& a, const DlkGuid& b)
{
    // Comparing field by field keeps any padding inside DlkGuid out of the result.
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.data4[i] != b.data4[i])
            return false;
    }
    return true;
}

QString classKey(const DlkGuid& classId)
{
    return kClassesKey + QStringLiteral("\\CLSID\\") + guidText(classId);
}

QString typeLibraryKey(const DlkGuid& typeLibraryId)
{
    return kClassesKey + QStringLiteral("\\TypeLib\\") + guidText(typeLibraryId);
}

QString interfaceKey(const DlkGuid& interfaceId)
{
    return kClassesKey + QStringLiteral("\\Interface\\") + guidText(interfaceId);
}

// Everything a registration writes, as one change of the tree.
static void writeRegistration(RegistryTree& tree, const ControlRegistration& r)
{
    const QString cls = classKey(r.classId);
    setDefault(tree, cls, r.className);
    setDefault(tree, cls + QStringLiteral("\\InprocServer32"), r.libraryPath);
    // Records the library path that hosts load in process, with the Apartment threading model.
    tree.setValue(cls + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"));
    tree.createKey(cls + QStringLiteral("\\Control"));
    setDefault(tree, cls + QStringLiteral("\\MiscStatus"), QStringLiteral("0"));
    // The status number is written in decimal, under the subkey 1 of MiscStatus, whose own default
    // is "0".
    setDefault(tree, cls + QStringLiteral("\\MiscStatus\\1"), QString::number(r.miscStatus));
    setDefault(tree, cls + QStringLiteral("\\ToolboxBitmap32"),
               r.libraryPath + u',' + QString::number(r.toolboxPicture));
    setDefault(tree, cls + QStringLiteral("\\TypeLib"), guidText(r.typeLibraryId));
    setDefault(tree, cls + QStringLiteral("\\Version"), r.version);

    // The type library entry sits under a version subkey, for example TypeLib\{id}\1.0.
    const QString lib = typeLibraryKey(r.typeLibraryId) + u'\\' + r.version;
    setDefault(tree, lib, r.typeLibraryName);
    setDefault(tree, lib + QStringLiteral("\\0\\linux64"), r.libraryPath);
    setDefault(tree, lib + QStringLiteral("\\FLAGS"), QStringLiteral("0"));
    setDefault(tree, lib + QStringLiteral("\\HELPDIR"), QDir::toNativeSeparators(QFileInfo(r.libraryPath).absolutePath()));
    writeInterface(tree, r.interfaceId, r.interfaceName, r);
    writeInterface(tree, r.eventsInterfaceId, r.eventsInterfaceName, r);
}

bool registerControl(const ControlRegistration& r)
{
    // Without a library path nothing is written and registration fails.
    if (r.libraryPath.isEmpty())
        return false;
    // One change under the registry's lock: a registration is never left half done.
    return Registry::modify([&r](RegistryTree& tree) {
        writeRegistration(tree, r);
        return true;
    });
}

bool unregisterControl(const ControlRegistration& r)
{
    // Nothing registered: nothing to write, and nothing failed.
    return Registry::modify([&r](RegistryTree& tree) {
        // deleteKeyTree stands to the left of each ||, so all four trees are removed even after an
        // earlier deletion succeeds. The result is true when at least one tree existed. The type
        // library key is removed whole, with every version under it.
        bool changed = tree.deleteKeyTree(classKey(r.classId));
        changed = tree.deleteKeyTree(typeLibraryKey(r.typeLibraryId)) || changed;
        changed = tree.deleteKeyTree(interfaceKey(r.interfaceId)) || changed;
        return tree.deleteKeyTree(interfaceKey(r.eventsInterfaceId)) || changed;
    });
}

std::optional<QString> registeredLibrary(const DlkGuid& classId)
{
    const auto path = Registry::value(classKey(classId) + QStringLiteral("\\InprocServer32"));
    // A missing value and an empty one both read as not registered.
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

}  // namespace datelark
