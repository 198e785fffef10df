/* The component shell of the desktop gadget: the small binary interface between a gadget host and
 * a control library such as DLK_GadgetProj1.ocx. Plain C, so that any host can include it.
 *
 * A library exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer.
 * Objects are reference counted; every interface starts with the three methods of DlkUnknown, and a
 * pointer to an interface points at a structure whose first member is its method table. Results
 * are 32-bit codes: 0 success, 1 "false", values with the top bit set failures. */
#ifndef DLK_COMPONENT_H
#define DLK_COMPONENT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t DlkResult;

#define DLK_S_OK ((DlkResult)0)
#define DLK_S_FALSE ((DlkResult)1)
#define DLK_E_NOTIMPL ((DlkResult)0x80004001u)
#define DLK_E_NOINTERFACE ((DlkResult)0x80004002u)
#define DLK_E_POINTER ((DlkResult)0x80004003u)
#define DLK_E_FAIL ((DlkResult)0x80004005u)
#define DLK_E_INVALIDARG ((DlkResult)0x80070057u)
#define DLK_CLASS_E_NOAGGREGATION ((DlkResult)0x80040110u)
#define DLK_CLASS_E_CLASSNOTAVAILABLE ((DlkResult)0x80040111u)
#define DLK_SELFREG_E_TYPELIB ((DlkResult)0x80040200u)
#define DLK_SELFREG_E_CLASS ((DlkResult)0x80040201u)
#define DLK_DISP_E_MEMBERNOTFOUND ((DlkResult)0x80020003u)
#define DLK_DISP_E_TYPEMISMATCH ((DlkResult)0x80020005u)
#define DLK_FAILED(r) ((r) < 0)

typedef struct DlkGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} DlkGuid;

/* Property values. Texts are UTF-8; a text a library hands out is freed with FreeText of the
 * interface it came from. Colours are 0x00BBGGRR. A font is its description "family,points,bold". */
enum DlkValueType { DLK_VT_EMPTY = 0, DLK_VT_BOOL = 1, DLK_VT_INT = 2, DLK_VT_TEXT = 3, DLK_VT_COLOR = 4, DLK_VT_FONT = 5 };

typedef struct DlkValue {
    int32_t type;   /* DlkValueType */
    int32_t value;  /* DLK_VT_BOOL (0 or 1), DLK_VT_INT, DLK_VT_COLOR */
    char* text;     /* DLK_VT_TEXT, DLK_VT_FONT */
} DlkValue;

typedef struct DlkUnknown DlkUnknown;
typedef struct DlkUnknownVtbl {
    DlkResult (*QueryInterface)(void* self, const DlkGuid* iid, void** object);
    uint32_t (*AddRef)(void* self);
    uint32_t (*Release)(void* self);
} DlkUnknownVtbl;
struct DlkUnknown {
    const DlkUnknownVtbl* vtbl;
};

typedef struct DlkClassFactory DlkClassFactory;
typedef struct DlkClassFactoryVtbl {
    DlkResult (*QueryInterface)(void* self, const DlkGuid* iid, void** object);
    uint32_t (*AddRef)(void* self);
    uint32_t (*Release)(void* self);
    /* outer must be NULL: aggregation is not supported. */
    DlkResult (*CreateInstance)(void* self, DlkUnknown* outer, const DlkGuid* iid, void** object);
    DlkResult (*LockServer)(void* self, int32_t lock);
} DlkClassFactoryVtbl;
struct DlkClassFactory {
    const DlkClassFactoryVtbl* vtbl;
};

/* The events a control sends to its host (IDLK_GadgetEvents). Every method may be NULL. */
typedef struct DlkGadgetEvents DlkGadgetEvents;
typedef struct DlkGadgetEventsVtbl {
    DlkResult (*QueryInterface)(void* self, const DlkGuid* iid, void** object);
    uint32_t (*AddRef)(void* self);
    uint32_t (*Release)(void* self);
    void (*OnActivate)(void* self);
    void (*OnClick)(void* self);
    void (*OnCreate)(void* self);
    void (*OnDblClick)(void* self);
    void (*OnDestroy)(void* self);
    void (*OnDeactivate)(void* self);
    void (*OnKeyPress)(void* self, int16_t* key);
    void (*OnPaint)(void* self);
} DlkGadgetEventsVtbl;
struct DlkGadgetEvents {
    const DlkGadgetEventsVtbl* vtbl;
};

/* The control (IDLK_Gadget). Properties are reached by their dispatch identity. The control's
 * window is a QWidget of the host's Qt; Widget() hands it out for the host to place. */
typedef struct DlkGadget DlkGadget;
typedef struct DlkGadgetVtbl {
    DlkResult (*QueryInterface)(void* self, const DlkGuid* iid, void** object);
    uint32_t (*AddRef)(void* self);
    uint32_t (*Release)(void* self);
    DlkResult (*GetProperty)(void* self, int32_t dispatchId, DlkValue* value);
    DlkResult (*PutProperty)(void* self, int32_t dispatchId, const DlkValue* value);
    void (*FreeText)(void* self, char* text);
    /* The host's event sink (EventSinkChanged); NULL detaches it. The control holds a reference. */
    DlkResult (*Advise)(void* self, DlkGadgetEvents* sink);
    /* The control's window (a QWidget*), owned by the control until the last Release. */
    void* (*Widget)(void* self);
} DlkGadgetVtbl;
struct DlkGadget {
    const DlkGadgetVtbl* vtbl;
};

/* Dispatch identities of the properties of IDLK_Gadget. */
enum DlkGadgetDispatchId {
    DLK_DISPID_VISIBLE = 201,
    DLK_DISPID_AUTOSCROLL = 202,
    DLK_DISPID_AUTOSIZE = 203,
    DLK_DISPID_AXBORDERSTYLE = 204,
    DLK_DISPID_CAPTION = -518,
    DLK_DISPID_COLOR = -501,
    DLK_DISPID_FONT = -512,
    DLK_DISPID_KEYPREVIEW = 205,
    DLK_DISPID_PIXELSPERINCH = 206,
    DLK_DISPID_PRINTSCALE = 207,
    DLK_DISPID_SCALED = 208,
    DLK_DISPID_ACTIVE = 209,
    DLK_DISPID_DROPTARGET = 210,
    DLK_DISPID_HELPFILE = 211,
    DLK_DISPID_SCREENSNAP = 212,
    DLK_DISPID_SNAPBUFFER = 213,
    DLK_DISPID_DOUBLEBUFFERED = 214,
    DLK_DISPID_ALIGNDISABLED = 215,
    DLK_DISPID_VISIBLEDOCKCLIENTCOUNT = 216,
    DLK_DISPID_ENABLED = -514
};

/* The exports of a control library. */
typedef DlkResult (*DlkGetClassObjectFn)(const DlkGuid* clsid, const DlkGuid* iid, void** object);
typedef DlkResult (*DlkCanUnloadNowFn)(void);
typedef DlkResult (*DlkRegisterServerFn)(void);
typedef DlkResult (*DlkUnregisterServerFn)(void);

/* Identities of the interfaces every library shares. */
#define DLK_IID_IUNKNOWN_INIT {0x00000000u, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}
#define DLK_IID_ICLASSFACTORY_INIT {0x00000001u, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}

/* The identities of DLK_GadgetProj1. */
#define DLK_LIBID_DLK_GADGETPROJ1_INIT {0x1574BCD8u, 0xCE05, 0x4BB8, {0x9D, 0x97, 0x4A, 0xA5, 0x3E, 0x63, 0xB0, 0xA5}}
#define DLK_IID_IDLK_GADGET_INIT {0x2AEAD122u, 0xEFBD, 0x4606, {0xB7, 0xCC, 0xD5, 0x6B, 0x58, 0xC8, 0xBA, 0x78}}
#define DLK_DIID_IDLK_GADGETEVENTS_INIT {0xDCD112BEu, 0x860F, 0x4918, {0xA2, 0xB4, 0xC7, 0x13, 0xBD, 0xDA, 0x7A, 0xE7}}
#define DLK_CLSID_DLK_GADGET_INIT {0x4EAB6D70u, 0xB878, 0x4FB4, {0x8E, 0xCA, 0x3C, 0xA7, 0x9E, 0x4F, 0x7C, 0xFC}}

#ifdef __cplusplus
}
#endif

#endif
