// DLK_GadgetProj1.ocx through its exports: registration, creation by class identity, the
// properties passed through to the form and the form's events at the host's sink.

#include "component_fixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <cstring>

using namespace datelark;
using namespace datelark::test;

namespace {

// Identities used to look up registry keys and to ask the library for interfaces.
const DlkGuid kClass = DLK_CLSID_DLK_GADGET_INIT;
const DlkGuid kLibrary = DLK_LIBID_DLK_GADGETPROJ1_INIT;
const DlkGuid kGadgetInterface = DLK_IID_IDLK_GADGET_INIT;
const DlkGuid kEventsInterface = DLK_DIID_IDLK_GADGETEVENTS_INIT;
const DlkGuid kUnknown = DLK_IID_IUNKNOWN_INIT;

// The host's side of IDLK_GadgetEvents: counts what arrives; a key press of "x" is swallowed.
struct RecordingSink {
    // base is the first member, so the interface pointer handed to the control is also the address
    // of the Face, which lets of() find the owning sink.
    struct Face {
        DlkGadgetEvents base;
        RecordingSink* owner;
    };
    // Each sink holds its own Face pointing at the shared vtable and back at this sink.
    Face face{{&kVtbl}, this};
    // Counts AddRef and Release calls from the control, so tests can check that a sink is taken
    // and let go.
    int references = 0;
    QStringList events;
    QList<int> keys;

    DlkGadgetEvents* events_() { return &face.base; }
    static RecordingSink* of(void* self) { return static_cast<Face*>(self)->owner; }
    static const DlkGadgetEventsVtbl kVtbl;
};

// Entries follow DlkGadgetEventsVtbl's field order: QueryInterface, AddRef and Release, then one
// handler per event.
const DlkGadgetEventsVtbl RecordingSink::kVtbl = {
    [](void*, const DlkGuid*, void** object) {
        *object = nullptr;
        // The sink hands out no other interface and clears the out pointer.
        return DLK_E_NOINTERFACE;
    },
    [](void* self) { return uint32_t(++of(self)->references); },
    [](void* self) { return uint32_t(--of(self)->references); },
    [](void* self) { of(self)->events << QStringLiteral("OnActivate"); },
    [](void* self) { of(self)->events << QStringLiteral("OnClick"); },
    [](void* self) { of(self)->events << QStringLiteral("OnCreate"); },
    [](void* self) { of(self)->events << QStringLiteral("OnDblClick"); },
    [](void* self) { of(self)->events << QStringLiteral("OnDestroy"); },
    [](void* self) { of(self)->events << QStringLiteral("OnDeactivate"); },
    [](void* self, int16_t* key) {
        of(self)->events << QStringLiteral("OnKeyPress");
        of(self)->keys << *key;
        // Setting the key to 0 through the pointer tells the control the press was swallowed; the
        // key is recorded first, so 'x' still shows in keys.
        if (*key == 'x')
            *key = 0;
    },
    [](void* self) {
        // A run of paints is recorded once, so repeated repaints do not flood the event list.
        if (of(self)->events.isEmpty() || of(self)->events.last() != u"OnPaint")
            of(self)->events << QStringLiteral("OnPaint");
    },
};

// Reads a text property and copies it before handing the buffer back through the control's
// FreeText; returns "<failed>" when the read fails.
QString text(DlkGadget* control, int32_t id)
{
    DlkValue value{};
    if (control->vtbl->GetProperty(control, id, &value) != DLK_S_OK)
        return QStringLiteral("<failed>");
    const QString result = QString::fromUtf8(value.text);
    control->vtbl->FreeText(control, value.text);
    return result;
}

// Reads a numeric property; a failed read is reported with the id and the zeroed value is
// returned.
int32_t number(DlkGadget* control, int32_t id)
{
    DlkValue value{};
    EXPECT_EQ(control->vtbl->GetProperty(control, id, &value), DLK_S_OK) << id;
    return value.value;
}

// Creates without an outer object, asking for the gadget interface; returns null after a reported
// failure.
DlkGadget* create(DlkClassFactory* factory)
{
    DlkGadget* control = nullptr;
    EXPECT_EQ(factory->vtbl->CreateInstance(factory, nullptr, &kGadgetInterface, reinterpret_cast<void**>(&control)),
              DLK_S_OK);
    return control;
}

}  // namespace

TEST_F(ComponentTest, RegistrationRecordsTheControlAndUnregistrationRemovesExactlyThat)
{
    // A value outside the control's keys, checked after unregistration to show it is left in
    // place.
    ASSERT_TRUE(Registry::setValue(installationKey(), {}, QStringLiteral("/opt/Datelark")));
    // Another class under the same CLSID folder, which unregistration must not remove.
    ASSERT_TRUE(Registry::setValue(kClassesKey + QStringLiteral("\\CLSID\\{00000000-1111-2222-3333-444444444444}"), {},
                                   QStringLiteral("Another control")));
    const QString library = QFileInfo(QStringLiteral(DLK_GADGET_OCX)).absoluteFilePath();

    ASSERT_EQ(registerServer(), DLK_S_OK);
    const QString cls = QStringLiteral("Software\\Classes\\CLSID\\{4EAB6D70-B878-4FB4-8ECA-3CA79E4F7CFC}");
    EXPECT_EQ(Registry::value(cls), QStringLiteral("DLK_Gadget Control"));
    EXPECT_EQ(Registry::value(cls + QStringLiteral("\\InprocServer32")), library);
    EXPECT_EQ(Registry::value(cls + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    EXPECT_TRUE(Registry::keyExists(cls + QStringLiteral("\\Control")));
    // MiscStatus is stored as a decimal string: 0x12000 is "73728".
    EXPECT_EQ(Registry::value(cls + QStringLiteral("\\MiscStatus\\1")), QString::number(0x12000));
    EXPECT_EQ(Registry::value(cls + QStringLiteral("\\ToolboxBitmap32")), library + QStringLiteral(",1"));
    EXPECT_EQ(Registry::value(cls + QStringLiteral("\\TypeLib")), QStringLiteral("{1574BCD8-CE05-4BB8-9D97-4AA53E63B0A5}"));
    EXPECT_EQ(Registry::value(cls + QStringLiteral("\\Version")), QStringLiteral("1.0"));
    EXPECT_EQ(Registry::value(typeLibraryKey(kLibrary) + QStringLiteral("\\1.0")), QStringLiteral("DLK_GadgetProj1 Library"));
    EXPECT_EQ(Registry::value(interfaceKey(kGadgetInterface)), QStringLiteral("IDLK_Gadget"));
    EXPECT_EQ(Registry::value(interfaceKey(kEventsInterface)), QStringLiteral("IDLK_GadgetEvents"));
    EXPECT_EQ(registeredLibrary(kClass), library);
    // Registering again changes nothing.
    const QString once = Registry::read().serialize();
    ASSERT_EQ(registerServer(), DLK_S_OK);
    EXPECT_EQ(Registry::read().serialize(), once);

    ASSERT_EQ(unregisterServer(), DLK_S_OK);
    EXPECT_FALSE(Registry::keyExists(cls));
    EXPECT_FALSE(Registry::keyExists(typeLibraryKey(kLibrary)));
    EXPECT_FALSE(Registry::keyExists(interfaceKey(kGadgetInterface)));
    EXPECT_FALSE(Registry::keyExists(interfaceKey(kEventsInterface)));
    EXPECT_FALSE(registeredLibrary(kClass).has_value());
    EXPECT_EQ(Registry::value(installationKey()), QStringLiteral("/opt/Datelark"));
    EXPECT_TRUE(Registry::keyExists(QStringLiteral("Software\\Classes\\CLSID\\{00000000-1111-2222-3333-444444444444}")));
    // Nothing left to remove is no failure.
    EXPECT_EQ(unregisterServer(), DLK_S_OK);
}

TEST_F(ComponentTest, RegistrationThatCannotBeWrittenFails)
{
    // A file where the registry's folder should be.
    QFile blocker(configFolder() + QStringLiteral("/Lumaris"));
    // A file created at the folder's path stops the registry from being written, so registration
    // must fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NE(registerServer(), DLK_S_OK);
    // Checked a second time through DLK_FAILED, which treats any failure code alike.
    EXPECT_TRUE(DLK_FAILED(registerServer()));
}

TEST_F(ComponentTest, TheFactoryCreatesTheControlByItsClassAndRefusesAnyOther)
{
    // The control's class identity with the last byte changed from 0xFC to 0xFD.
    const DlkGuid other = {0x4EAB6D70u, 0xB878, 0x4FB4, {0x8E, 0xCA, 0x3C, 0xA7, 0x9E, 0x4F, 0x7C, 0xFD}};
    const DlkGuid factoryInterface = DLK_IID_ICLASSFACTORY_INIT;
    // Non-null to start with, so the test sees the library clear it on failure.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject(&other, &factoryInterface, &object), DLK_CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(uint32_t(DLK_CLASS_E_CLASSNOTAVAILABLE), 0x80040111u);
    EXPECT_EQ(object, nullptr);
    // Asking the library export for the gadget interface instead of the factory interface is
    // refused.
    EXPECT_EQ(getClassObject(&kClass, &kGadgetInterface, &object), DLK_E_NOINTERFACE);

    DlkClassFactory* f = factory();
    ASSERT_NE(f, nullptr);
    DlkUnknown outer{nullptr};
    // Any outer object is refused, since the control cannot be aggregated.
    EXPECT_EQ(f->vtbl->CreateInstance(f, &outer, &kGadgetInterface, &object), DLK_CLASS_E_NOAGGREGATION);
    EXPECT_EQ(f->vtbl->CreateInstance(f, nullptr, &factoryInterface, &object), DLK_E_NOINTERFACE);

    EXPECT_EQ(canUnloadNow(), DLK_S_OK);
    DlkGadget* control = create(f);
    ASSERT_NE(control, nullptr);
    // A live control keeps the library from unloading; after the last Release, only LockServer
    // holds it.
    EXPECT_EQ(canUnloadNow(), DLK_S_FALSE);
    auto* widget = static_cast<QWidget*>(control->vtbl->Widget(control));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName(), QStringLiteral("DLK_Gadget"));
    EXPECT_EQ(widget->size(), QSize(280, 225));
    EXPECT_NE(widget->findChild<QObject*>(QStringLiteral("ScrollBox1")), nullptr);

    DlkGadget* same = nullptr;
    // QueryInterface for IUnknown returns the same pointer and adds a reference, so two Releases
    // bring the count to 1 and then 0.
    EXPECT_EQ(control->vtbl->QueryInterface(control, &kUnknown, reinterpret_cast<void**>(&same)), DLK_S_OK);
    EXPECT_EQ(same, control);
    EXPECT_EQ(control->vtbl->Release(control), 1u);
    EXPECT_EQ(control->vtbl->Release(control), 0u);
    EXPECT_EQ(canUnloadNow(), DLK_S_OK);
    f->vtbl->LockServer(f, 1);
    EXPECT_EQ(canUnloadNow(), DLK_S_FALSE);
    f->vtbl->LockServer(f, 0);
    EXPECT_EQ(canUnloadNow(), DLK_S_OK);
}

TEST_F(ComponentTest, PropertiesPassThroughToTheForm)
{
    DlkGadget* control = create(factory());
    ASSERT_NE(control, nullptr);
    auto* widget = static_cast<QWidget*>(control->vtbl->Widget(control));

    EXPECT_EQ(text(control, DLK_DISPID_CAPTION), QStringLiteral(" Актуальные события"));
    QByteArray caption = QStringLiteral("События недели").toUtf8();
    // The QByteArray keeps the UTF-8 text alive while PutProperty reads it.
    DlkValue value{DLK_VT_TEXT, 0, caption.data()};
    EXPECT_EQ(control->vtbl->PutProperty(control, DLK_DISPID_CAPTION, &value), DLK_S_OK);
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("События недели"));

    EXPECT_EQ(number(control, DLK_DISPID_COLOR), 0x00F0FBFF);  // cream
    // 0x000000FF becomes Qt::red, so the low byte of a colour value is its red part.
    value = DlkValue{DLK_VT_COLOR, 0x000000FF, nullptr};
    EXPECT_EQ(control->vtbl->PutProperty(control, DLK_DISPID_COLOR, &value), DLK_S_OK);
    EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(Qt::red));

    const struct {
        int32_t id;
        int32_t value;
    } writable[] = {{DLK_DISPID_AUTOSCROLL, 1}, {DLK_DISPID_AUTOSIZE, 1}, {DLK_DISPID_AXBORDERSTYLE, 2},
                    {DLK_DISPID_KEYPREVIEW, 1}, {DLK_DISPID_PIXELSPERINCH, 120}, {DLK_DISPID_PRINTSCALE, 2},
                    {DLK_DISPID_SCALED, 0}, {DLK_DISPID_DROPTARGET, 1}, {DLK_DISPID_SCREENSNAP, 1},
                    {DLK_DISPID_SNAPBUFFER, 7}, {DLK_DISPID_DOUBLEBUFFERED, 1}, {DLK_DISPID_ENABLED, 0},
                    {DLK_DISPID_VISIBLE, 1}};
    // Each property is written using the type its current value reports, then read back to check
    // the round trip.
    for (const auto& w : writable) {
        SCOPED_TRACE(w.id);
        DlkValue current{};
        ASSERT_EQ(control->vtbl->GetProperty(control, w.id, &current), DLK_S_OK);
        value = DlkValue{current.type, w.value, nullptr};
        EXPECT_EQ(control->vtbl->PutProperty(control, w.id, &value), DLK_S_OK);
        EXPECT_EQ(number(control, w.id), w.value);
    }
    // The last entries set ENABLED 0, DROPTARGET 1 and VISIBLE 1, which show up directly on the
    // widget.
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_TRUE(widget->acceptDrops());
    EXPECT_TRUE(widget->isVisible());

    // A font is "name,size,bold": here 10 points and bold; a name alone is a type mismatch.
    QByteArray font = QByteArrayLiteral("Tahoma,10,1");
    value = DlkValue{DLK_VT_FONT, 0, font.data()};
    EXPECT_EQ(control->vtbl->PutProperty(control, DLK_DISPID_FONT, &value), DLK_S_OK);
    EXPECT_EQ(widget->font().pointSize(), 10);
    EXPECT_TRUE(widget->font().bold());
    QByteArray badFont = QByteArrayLiteral("Tahoma");
    value = DlkValue{DLK_VT_FONT, 0, badFont.data()};
    EXPECT_EQ(control->vtbl->PutProperty(control, DLK_DISPID_FONT, &value), DLK_DISP_E_TYPEMISMATCH);

    EXPECT_EQ(text(control, DLK_DISPID_HELPFILE), QString());
    EXPECT_EQ(number(control, DLK_DISPID_ALIGNDISABLED), 0);
    EXPECT_EQ(number(control, DLK_DISPID_VISIBLEDOCKCLIENTCOUNT), 0);
    value = DlkValue{DLK_VT_BOOL, 1, nullptr};
    // ACTIVE can be read but not written; id 999 is unknown for both reads and writes; a boolean
    // given for CAPTION is a type mismatch.
    EXPECT_EQ(control->vtbl->PutProperty(control, DLK_DISPID_ACTIVE, &value), DLK_E_NOTIMPL);
    EXPECT_EQ(control->vtbl->PutProperty(control, 999, &value), DLK_DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(control->vtbl->PutProperty(control, DLK_DISPID_CAPTION, &value), DLK_DISP_E_TYPEMISMATCH);
    EXPECT_EQ(control->vtbl->GetProperty(control, 999, &value), DLK_DISP_E_MEMBERNOTFOUND);
    control->vtbl->Release(control);
}

TEST_F(ComponentTest, TheHostsSinkReceivesTheFormsEvents)
{
    DlkGadget* control = create(factory());
    ASSERT_NE(control, nullptr);
    auto* widget = static_cast<QWidget*>(control->vtbl->Widget(control));
    RecordingSink sink;
    // Advise takes one reference on the sink and fires OnCreate to it at once.
    ASSERT_EQ(control->vtbl->Advise(control, sink.events_()), DLK_S_OK);
    EXPECT_EQ(sink.references, 1);
    EXPECT_EQ(sink.events, QStringList{QStringLiteral("OnCreate")});

    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(widget, &activate);
    // The click and double-click fall inside the 280 × 225 widget.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(200, 215));
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(200, 215));
    QTest::keyClick(widget, Qt::Key_A);
    QTest::keyClick(widget, Qt::Key_X);
    widget->repaint();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(widget, &deactivate);
    // Only presence is checked, not order, since activation and paint events may arrive in
    // different numbers.
    for (const char* name : {"OnActivate", "OnClick", "OnDblClick", "OnKeyPress", "OnPaint", "OnDeactivate"})
        EXPECT_TRUE(sink.events.contains(QString::fromLatin1(name))) << name << ": " << sink.events.join(u' ').toStdString();
    // Both key codes arrive as lower-case characters.
    EXPECT_EQ(sink.keys, (QList<int>{'a', 'x'}));

    // A second sink replaces the first, which is let go.
    RecordingSink second;
    // Advising a second sink releases the first, leaving its count at 0.
    ASSERT_EQ(control->vtbl->Advise(control, second.events_()), DLK_S_OK);
    EXPECT_EQ(sink.references, 0);
    EXPECT_EQ(second.references, 1);
    // The last Release destroys the control: OnDestroy goes only to the current sink, which is
    // then released.
    control->vtbl->Release(control);
    EXPECT_EQ(second.events.last(), QStringLiteral("OnDestroy"));
    EXPECT_EQ(second.references, 0);
    EXPECT_FALSE(sink.events.contains(QStringLiteral("OnDestroy")));
}
