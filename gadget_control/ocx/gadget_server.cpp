// DLK_GadgetProj1.ocx: the control library of the desktop gadget. A host loads it, asks
// DllGetClassObject for the class factory of DLK_Gadget and creates the control through it; the
// control is the form TDLK_Gadget, its properties pass straight through to the form and the
// form's events reach the host's IDLK_GadgetEvents sink.

#include "gadget_control/component_registry.h"
#include "gadget_control/dlk_component.h"
#include "gadget_control/gadget_events_sink.h"
#include "gadget_control/gadget_form.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <cstring>
#include <dlfcn.h>

// Marks the exported entry points as C symbols with default visibility, so a host can find them by
// name, for example with dlsym.
#define DLK_EXPORT extern "C" __attribute__((visibility("default")))

using namespace datelark;

namespace {

// sameGuid compares requests against these identifiers. The factory accepts two interface ids and
// the control accepts two, and DllGetClassObject serves only kDLK_Gadget. The library and events
// ids are used only when writing the registration.
const DlkGuid kIUnknown = DLK_IID_IUNKNOWN_INIT;
const DlkGuid kIClassFactory = DLK_IID_ICLASSFACTORY_INIT;
const DlkGuid kLibraryId = DLK_LIBID_DLK_GADGETPROJ1_INIT;
const DlkGuid kIDLK_Gadget = DLK_IID_IDLK_GADGET_INIT;
const DlkGuid kIDLK_GadgetEvents = DLK_DIID_IDLK_GADGETEVENTS_INIT;
const DlkGuid kDLK_Gadget = DLK_CLSID_DLK_GADGET_INIT;
constexpr int kMiscStatus = 0x12000;  // simple frame, acts like a label

// These count the live GadgetControl objects and the net LockServer calls, and DllCanUnloadNow
// reads both. Atomics keep the counts exact when hosts call in from several threads.
std::atomic<int> liveObjects{0};
std::atomic<int> serverLocks{0};

// The full path of this library, as the dynamic loader found it.
QString libraryPath()
{
    // dladdr is given the address of this very function, so dli_fname names the shared object that
    // contains it. A failed lookup gives an empty path, which registerControl refuses.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryPath), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

// Registering and unregistering both build this same description, so DllUnregisterServer looks for
// the keys DllRegisterServer wrote.
ControlRegistration registration()
{
    ControlRegistration r;
    r.classId = kDLK_Gadget;
    r.className = QStringLiteral("DLK_Gadget Control");
    r.libraryPath = libraryPath();
    r.typeLibraryId = kLibraryId;
    r.typeLibraryName = QStringLiteral("DLK_GadgetProj1 Library");
    r.version = QStringLiteral("1.0");
    r.interfaceId = kIDLK_Gadget;
    r.interfaceName = QStringLiteral("IDLK_Gadget");
    r.eventsInterfaceId = kIDLK_GadgetEvents;
    r.eventsInterfaceName = QStringLiteral("IDLK_GadgetEvents");
    r.miscStatus = kMiscStatus;
    r.toolboxPicture = 1;
    return r;
}

// The host's sink, seen by the form.
class SinkAdapter final : public TDLK_GadgetEventsSink {
public:
    // The adapter holds one reference on the host's sink for its whole life and drops it in the
    // destructor. Copying is deleted so the AddRef and Release stay paired.
    explicit SinkAdapter(DlkGadgetEvents* sink) : m_sink(sink) { m_sink->vtbl->AddRef(m_sink); }
    ~SinkAdapter() override { m_sink->vtbl->Release(m_sink); }
    SinkAdapter(const SinkAdapter&) = delete;
    SinkAdapter& operator=(const SinkAdapter&) = delete;

    // A null slot in the host's table means the host ignores that event, and call skips it instead
    // of jumping to null.
    void OnActivate() override { call(m_sink->vtbl->OnActivate); }
    void OnClick() override { call(m_sink->vtbl->OnClick); }
    void OnCreate() override { call(m_sink->vtbl->OnCreate); }
    void OnDblClick() override { call(m_sink->vtbl->OnDblClick); }
    void OnDestroy() override { call(m_sink->vtbl->OnDestroy); }
    void OnDeactivate() override { call(m_sink->vtbl->OnDeactivate); }
    // Key goes to the host by address so the host can change it. The form treats a key set to 0 as
    // handled.
    void OnKeyPress(std::int16_t& Key) override
    {
        if (m_sink->vtbl->OnKeyPress)
            m_sink->vtbl->OnKeyPress(m_sink, &Key);
    }
    void OnPaint() override { call(m_sink->vtbl->OnPaint); }

private:
    void call(void (*method)(void*))
    {
        if (method)
            method(m_sink);
    }
    DlkGadgetEvents* m_sink;
};

// Each row describes one property the host can reach by dispatch id. name must be a Qt property of
// TDLK_Gadget, since reads and writes go through QObject::property and setProperty with it. type
// decides how the value travels in a DlkValue.
struct PropertyInfo {
    int32_t dispatchId;
    const char* name;
    DlkValueType type;
    bool writable;
};

// Three entries, Active, AlignDisabled and VisibleDockClientCount, are read only, and putProperty
// answers DLK_E_NOTIMPL for them.
constexpr PropertyInfo kProperties[] = {
    {DLK_DISPID_VISIBLE, "Visible", DLK_VT_BOOL, true},
    {DLK_DISPID_AUTOSCROLL, "AutoScroll", DLK_VT_BOOL, true},
    {DLK_DISPID_AUTOSIZE, "AutoSize", DLK_VT_BOOL, true},
    {DLK_DISPID_AXBORDERSTYLE, "AxBorderStyle", DLK_VT_INT, true},
    {DLK_DISPID_CAPTION, "Caption", DLK_VT_TEXT, true},
    {DLK_DISPID_COLOR, "Color", DLK_VT_COLOR, true},
    {DLK_DISPID_FONT, "Font", DLK_VT_FONT, true},
    {DLK_DISPID_KEYPREVIEW, "KeyPreview", DLK_VT_BOOL, true},
    {DLK_DISPID_PIXELSPERINCH, "PixelsPerInch", DLK_VT_INT, true},
    {DLK_DISPID_PRINTSCALE, "PrintScale", DLK_VT_INT, true},
    {DLK_DISPID_SCALED, "Scaled", DLK_VT_BOOL, true},
    {DLK_DISPID_ACTIVE, "Active", DLK_VT_BOOL, false},
    {DLK_DISPID_DROPTARGET, "DropTarget", DLK_VT_BOOL, true},
    {DLK_DISPID_HELPFILE, "HelpFile", DLK_VT_TEXT, true},
    {DLK_DISPID_SCREENSNAP, "ScreenSnap", DLK_VT_BOOL, true},
    {DLK_DISPID_SNAPBUFFER, "SnapBuffer", DLK_VT_INT, true},
    {DLK_DISPID_DOUBLEBUFFERED, "DoubleBuffered", DLK_VT_BOOL, true},
    {DLK_DISPID_ALIGNDISABLED, "AlignDisabled", DLK_VT_BOOL, false},
    {DLK_DISPID_VISIBLEDOCKCLIENTCOUNT, "VisibleDockClientCount", DLK_VT_INT, false},
    {DLK_DISPID_ENABLED, "Enabled", DLK_VT_BOOL, true},
};

// A linear search of the twenty entries. An unknown id gives nullptr, which both callers turn into
// DLK_DISP_E_MEMBERNOTFOUND.
const PropertyInfo* findProperty(int32_t dispatchId)
{
    for (const PropertyInfo& p : kProperties) {
        if (p.dispatchId == dispatchId)
            return &p;
    }
    return nullptr;
}

char* newText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // QByteArray keeps a terminating zero after its data, so copying size + 1 bytes yields a C
    // string. The host hands it back through the vtable slot that does delete[].
    char* copy = new char[std::size_t(utf8.size()) + 1];
    std::memcpy(copy, utf8.constData(), std::size_t(utf8.size()) + 1);
    return copy;
}

// 0x00BBGGRR, as colours travel between host and control.
int32_t toColorValue(const QColor& c)
{
    // For example, pure red, QColor(255, 0, 0), becomes 0x000000FF and pure blue becomes
    // 0x00FF0000. The top byte is always zero and alpha is dropped.
    return int32_t((c.blue() << 16) | (c.green() << 8) | c.red());
}

QColor fromColorValue(int32_t v)
{
    // This reverses toColorValue. The top byte of v is masked off, so 0x7F0000FF also gives opaque
    // red.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QString fontDescription(const QFont& font)
{
    // The text form is "family,points,bold", for example "Arial,10,1" for 10-point bold Arial, and
    // parseFont reads the same form back.
    return font.family() + u',' + QString::number(font.pointSize()) + u',' + QString::number(font.bold() ? 1 : 0);
}

std::optional<QFont> parseFont(const QString& description, QFont font)
{
    // Exactly three comma-separated parts are needed, so a family name containing a comma is
    // rejected. parts.value(1) can be called before the size check: a missing part yields an empty
    // string, and so ok is false.
    const QStringList parts = description.split(u',');
    bool ok = false;
    const int points = parts.value(1).toInt(&ok);
    if (parts.size() != 3 || parts[0].trimmed().isEmpty() || !ok || points <= 0)
        return std::nullopt;
    // The font starts as the form's current one, so attributes this text does not carry, such as
    // italics, stay as they were. Bold is set only when the third part is exactly "1"; "0", "yes"
    // or "true" all clear it.
    font.setFamily(parts[0].trimmed());
    font.setPointSize(points);
    font.setBold(parts[2].trimmed() == u"1");
    return font;
}

class GadgetControl final {
public:
    // The control starts with one reference, the one createInstance hands to the host without a
    // further addRef.
    GadgetControl() : m_form(new TDLK_Gadget) { ++liveObjects; }
    ~GadgetControl()
    {
        // The form tells the sink of its end while the sink is still attached.
        delete m_form.data();
        m_sink.reset();
        // The count that DllCanUnloadNow reads drops only once the form and the sink are gone.
        --liveObjects;
    }
    GadgetControl(const GadgetControl&) = delete;
    GadgetControl& operator=(const GadgetControl&) = delete;

    // self is the pointer handed to the host, the address of m_face.base, which is also the
    // address of Face because base is its first member. The owner field leads back to the control.
    static GadgetControl* of(void* self) { return static_cast<Face*>(self)->owner; }

    DlkGadget* face() { return &m_face.base; }

    DlkResult queryInterface(const DlkGuid* iid, void** object)
    {
        if (!object)
            return DLK_E_POINTER;
        *object = nullptr;
        if (!iid)
            return DLK_E_INVALIDARG;
        // Both interfaces are answered by the same face, each time with a new reference that the
        // host must release.
        if (!sameGuid(*iid, kIUnknown) && !sameGuid(*iid, kIDLK_Gadget))
            return DLK_E_NOINTERFACE;
        addRef();
        *object = &m_face.base;
        return DLK_S_OK;
    }
    uint32_t addRef() { return ++m_references; }
    uint32_t release()
    {
        // The decrement is atomic, so only the call that takes the count to zero deletes the
        // control. The face must not be used after a release that returned 0.
        const uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    DlkResult getProperty(int32_t dispatchId, DlkValue* value)
    {
        if (!value)
            return DLK_E_POINTER;
        const PropertyInfo* info = findProperty(dispatchId);
        if (!info)
            return DLK_DISP_E_MEMBERNOTFOUND;
        // m_form is a QPointer, so it reads null once the form has been deleted by anyone other
        // than this control. The property calls then fail instead of touching the deleted form.
        if (!m_form)
            return DLK_E_FAIL;
        // *value is reset first, so on the unknown-type path the host still sees a defined value
        // with no text to free. Text and font results are new buffers that the host frees through
        // the vtable.
        const QVariant v = m_form->property(info->name);
        *value = DlkValue{info->type, 0, nullptr};
        switch (info->type) {
        case DLK_VT_BOOL: value->value = v.toBool() ? 1 : 0; break;
        case DLK_VT_INT: value->value = v.toInt(); break;
        case DLK_VT_TEXT: value->text = newText(v.toString()); break;
        case DLK_VT_COLOR: value->value = toColorValue(v.value<QColor>()); break;
        case DLK_VT_FONT: value->text = newText(fontDescription(v.value<QFont>())); break;
        default: return DLK_E_FAIL;
        }
        return DLK_S_OK;
    }

    DlkResult putProperty(int32_t dispatchId, const DlkValue* value)
    {
        if (!value)
            return DLK_E_POINTER;
        const PropertyInfo* info = findProperty(dispatchId);
        if (!info)
            return DLK_DISP_E_MEMBERNOTFOUND;
        if (!info->writable)
            return DLK_E_NOTIMPL;
        // The type tag must match the table exactly, so an integer is not accepted for a colour or
        // a bool. Text and font also need a non-null string.
        if (value->type != info->type || ((info->type == DLK_VT_TEXT || info->type == DLK_VT_FONT) && !value->text))
            return DLK_DISP_E_TYPEMISMATCH;
        if (!m_form)
            return DLK_E_FAIL;
        QVariant v;
        switch (info->type) {
        // Any non-zero value counts as true.
        case DLK_VT_BOOL: v = value->value != 0; break;
        case DLK_VT_INT: v = value->value; break;
        case DLK_VT_TEXT: v = QString::fromUtf8(value->text); break;
        case DLK_VT_COLOR: v = fromColorValue(value->value); break;
        case DLK_VT_FONT: {
            const auto font = parseFont(QString::fromUtf8(value->text), m_form->font());
            if (!font)
                return DLK_DISP_E_TYPEMISMATCH;
            v = *font;
            break;
        }
        default: return DLK_E_FAIL;
        }
        // QObject::setProperty returns false when the name is not a declared Qt property, in which
        // case it adds a dynamic one, or when the value cannot be converted. Either case comes
        // back as DLK_E_FAIL.
        return m_form->setProperty(info->name, v) ? DLK_S_OK : DLK_E_FAIL;
    }

    DlkResult advise(DlkGadgetEvents* sink)
    {
        if (!m_form)
            return DLK_E_FAIL;
        // The form lets go of the old sink before it is released.
        std::unique_ptr<SinkAdapter> adapter = sink ? std::make_unique<SinkAdapter>(sink) : nullptr;
        m_form->EventSinkChanged(adapter.get());
        m_sink = std::move(adapter);
        return DLK_S_OK;
    }

    // A raw pointer to the form, for the host to embed. It is null once the form has been deleted.
    void* widget() { return m_form.data(); }

private:
    // What the host holds: the interface, and behind it the way back to the control.
    struct Face {
        DlkGadget base;
        GadgetControl* owner;
    };
    static const DlkGadgetVtbl kVtbl;
    // The vtable pointer comes first in Face and owner points back at this control, so every slot
    // in kVtbl can get from the host's pointer to the object.
    Face m_face{{&kVtbl}, this};
    std::atomic<uint32_t> m_references{1};
    QPointer<TDLK_Gadget> m_form;
    std::unique_ptr<SinkAdapter> m_sink;
};

// The slots are filled by position, so their order must follow the field order of DlkGadgetVtbl.
// The sixth slot frees text returned by getProperty and needs no control.
const DlkGadgetVtbl GadgetControl::kVtbl = {
    [](void* self, const DlkGuid* iid, void** object) { return of(self)->queryInterface(iid, object); },
    [](void* self) { return of(self)->addRef(); },
    [](void* self) { return of(self)->release(); },
    [](void* self, int32_t id, DlkValue* value) { return of(self)->getProperty(id, value); },
    [](void* self, int32_t id, const DlkValue* value) { return of(self)->putProperty(id, value); },
    [](void*, char* text) { delete[] text; },
    [](void* self, DlkGadgetEvents* sink) { return of(self)->advise(sink); },
    [](void* self) { return of(self)->widget(); },
};

// The one class factory of the library; it lives as long as the library.
class GadgetFactory final {
public:
    DlkClassFactory* face() { return &m_face; }

private:
    static DlkResult queryInterface(void* self, const DlkGuid* iid, void** object)
    {
        if (!object)
            return DLK_E_POINTER;
        *object = nullptr;
        if (!iid)
            return DLK_E_INVALIDARG;
        if (!sameGuid(*iid, kIUnknown) && !sameGuid(*iid, kIClassFactory))
            return DLK_E_NOINTERFACE;
        *object = self;
        return DLK_S_OK;
    }
    // The factory is a static object, so AddRef and Release return fixed numbers and never destroy
    // it.
    static uint32_t addRef(void*) { return 2; }
    static uint32_t release(void*) { return 1; }
    static DlkResult createInstance(void*, DlkUnknown* outer, const DlkGuid* iid, void** object)
    {
        if (!object)
            return DLK_E_POINTER;
        *object = nullptr;
        // Aggregation is not supported: any outer unknown is refused.
        if (outer)
            return DLK_CLASS_E_NOAGGREGATION;
        if (!iid)
            return DLK_E_INVALIDARG;
        if (!sameGuid(*iid, kIUnknown) && !sameGuid(*iid, kIDLK_Gadget))
            return DLK_E_NOINTERFACE;
        // The control is a window: it needs the host's application object, on its thread.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())
            || QThread::currentThread() != QCoreApplication::instance()->thread())
            return DLK_E_FAIL;
        // The control's initial reference passes to the host through *object.
        auto* control = new GadgetControl;
        *object = control->face();
        return DLK_S_OK;
    }
    static DlkResult lockServer(void*, int32_t lock)
    {
        // A non-zero lock adds one and a zero lock subtracts one. DllCanUnloadNow treats a count
        // of zero or less as no lock.
        serverLocks += lock ? 1 : -1;
        return DLK_S_OK;
    }

    static constexpr DlkClassFactoryVtbl kVtbl = {queryInterface, addRef, release, createInstance, lockServer};
    DlkClassFactory m_face{&kVtbl};
};

GadgetFactory factory;

}  // namespace

// This hands out the one static factory. The factory's own QueryInterface checks iid, accepting
// IUnknown or IClassFactory.
DLK_EXPORT DlkResult DllGetClassObject(const DlkGuid* clsid, const DlkGuid* iid, void** object)
{
    if (!object)
        return DLK_E_POINTER;
    *object = nullptr;
    if (!clsid || !iid)
        return DLK_E_INVALIDARG;
    if (!sameGuid(*clsid, kDLK_Gadget))
        return DLK_CLASS_E_CLASSNOTAVAILABLE;
    return factory.face()->vtbl->QueryInterface(factory.face(), iid, object);
}

DLK_EXPORT DlkResult DllCanUnloadNow()
{
    // The library may be unloaded only when no control is alive and the lock count is not
    // positive.
    return liveObjects == 0 && serverLocks <= 0 ? DLK_S_OK : DLK_S_FALSE;
}

DLK_EXPORT DlkResult DllRegisterServer()
{
    // Exceptions are caught so none crosses the C entry point. Any failure, thrown or reported,
    // comes back as DLK_SELFREG_E_CLASS.
    try {
        return registerControl(registration()) ? DLK_S_OK : DLK_SELFREG_E_CLASS;
    } catch (...) {
        return DLK_SELFREG_E_CLASS;
    }
}

DLK_EXPORT DlkResult DllUnregisterServer()
{
    try {
        return unregisterControl(registration()) ? DLK_S_OK : DLK_SELFREG_E_CLASS;
    } catch (...) {
        return DLK_SELFREG_E_CLASS;
    }
}
