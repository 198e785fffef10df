/*
 * Creates a gadget control from its class identity and runs a control library's register or
 * unregister export. createRegisteredControl looks up the library path in the registry, checks
 * that it is a file, loads it with dlopen, asks DllGetClassObject for a class factory, and has
 * that factory create an IDLK_Gadget instance. Every failing step returns early with a message in
 * error and a null control. registerControlLibrary loads the library the same way and returns the
 * chosen export's own result.
 */
#include "gadget_loader.h"

#include "gadget_control/component_registry.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

using namespace datelark;

namespace {

QString hexCode(DlkResult code)
{
    // toUpper capitalises the hex digits A to F but also the x, and replace turns the prefix back
    // into "0x". For example, DLK_E_FAIL reads "0x80004005".
    return QStringLiteral("0x%1").arg(quint32(code), 8, 16, QChar(u'0')).toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

}  // namespace

LoadedControl createRegisteredControl(const DlkGuid& classId)
{
    LoadedControl loaded;
    const QString cls = guidText(classId);
    const auto library = registeredLibrary(classId);
    if (!library) {
        loaded.error = QStringLiteral("Класс элемента %1 не зарегистрирован").arg(cls);
        return loaded;
    }
    // The path is checked before dlopen, so a missing library gets its own message instead of the
    // loader's text.
    if (!QFileInfo(*library).isFile()) {
        loaded.error = QStringLiteral("Библиотека элемента %1 не найдена: %2").arg(cls, *library);
        return loaded;
    }
    // RTLD_NOW resolves every symbol at load time, so unresolved symbols fail here rather than on
    // a later call. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    void* handle = dlopen(QFile::encodeName(*library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded.error = QStringLiteral("Библиотека элемента %1 не загружается: %2").arg(*library, QString::fromLocal8Bit(dlerror()));
        return loaded;
    }
    auto getClassObject = reinterpret_cast<DlkGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (!getClassObject) {
        loaded.error = QStringLiteral("Библиотека %1 не предоставляет DllGetClassObject").arg(*library);
        return loaded;
    }
    const DlkGuid factoryId = DLK_IID_ICLASSFACTORY_INIT;
    const DlkGuid gadgetId = DLK_IID_IDLK_GADGET_INIT;
    DlkClassFactory* factory = nullptr;
    DlkResult result = getClassObject(&classId, &factoryId, reinterpret_cast<void**>(&factory));
    if (DLK_FAILED(result) || !factory) {
        loaded.error = QStringLiteral("Библиотека %1 не создаёт класс %2 (код %3)").arg(*library, cls, hexCode(result));
        return loaded;
    }
    result = factory->vtbl->CreateInstance(factory, nullptr, &gadgetId, reinterpret_cast<void**>(&loaded.control));
    // The factory is released whether or not CreateInstance succeeded; a created control carries
    // its own reference.
    factory->vtbl->Release(factory);
    if (DLK_FAILED(result) || !loaded.control) {
        // The control is set to null even if a failing call wrote a pointer, so a null control
        // alone tells the caller that creation failed.
        loaded.control = nullptr;
        loaded.error = QStringLiteral("Элемент %1 не создан (код %2)").arg(cls, hexCode(result));
    }
    return loaded;
}

DlkResult registerControlLibrary(const QString& path, bool unregister, QString* error)
{
    const QFileInfo file(path);
    // The absolute path is used both for loading and in every message.
    const QString fullPath = file.absoluteFilePath();
    // Loading reads whatever it is given: a FIFO or a device would keep it waiting for ever.
    if (!file.isFile()) {
        *error = QStringLiteral("Библиотека элемента %1 не найдена или не является обычным файлом").arg(fullPath);
        return DLK_E_FAIL;
    }
    void* handle = dlopen(QFile::encodeName(fullPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error = QStringLiteral("Библиотека элемента не загружается: %1").arg(QString::fromLocal8Bit(dlerror()));
        return DLK_E_FAIL;
    }
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<DlkRegisterServerFn>(dlsym(handle, name));
    if (!entry) {
        *error = QStringLiteral("Библиотека %1 не предоставляет %2").arg(fullPath, QString::fromLatin1(name));
        return DLK_E_FAIL;
    }
    // The export's result is returned as it is, so DLK_S_FALSE counts as success.
    const DlkResult result = entry();
    if (DLK_FAILED(result))
        *error = QStringLiteral("%1 библиотеки %2 не удался (код %3)").arg(QString::fromLatin1(name), fullPath, hexCode(result));
    return result;
}
