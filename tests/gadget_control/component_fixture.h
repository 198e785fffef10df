#pragma once

#include "gadget_control/component_registry.h"
#include "gadget_control/dlk_component.h"
#include "platform/registry.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace datelark::test {

// The built control library, loaded by path as a host loads it, with the user's configuration
// folder (and so the registry and the login entries) pointed at a folder of the test's own. The
// library reads the environment, as it would in a host.
class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        // Port 1 on loopback: the control's status refresh fails at once.
        qputenv("DLK_SERVICE_URL", "http://127.0.0.1:1");
        Registry::setFolderForTesting({});
        library = dlopen(DLK_GADGET_OCX, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        getClassObject = reinterpret_cast<DlkGetClassObjectFn>(dlsym(library, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<DlkCanUnloadNowFn>(dlsym(library, "DllCanUnloadNow"));
        registerServer = reinterpret_cast<DlkRegisterServerFn>(dlsym(library, "DllRegisterServer"));
        unregisterServer = reinterpret_cast<DlkUnregisterServerFn>(dlsym(library, "DllUnregisterServer"));
        ASSERT_TRUE(getClassObject && canUnloadNow && registerServer && unregisterServer);
    }

    void TearDown() override
    {
        // The library stays loaded, as with every host: its classes may still be referred to.
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        if (m_oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("DLK_SERVICE_URL");
    }

    QString configFolder() const { return m_config.path(); }

    DlkClassFactory* factory()
    {
        const DlkGuid clsid = DLK_CLSID_DLK_GADGET_INIT;
        const DlkGuid iid = DLK_IID_ICLASSFACTORY_INIT;
        DlkClassFactory* factory = nullptr;
        EXPECT_EQ(getClassObject(&clsid, &iid, reinterpret_cast<void**>(&factory)), DLK_S_OK);
        return factory;
    }

    void* library = nullptr;
    DlkGetClassObjectFn getClassObject = nullptr;
    DlkCanUnloadNowFn canUnloadNow = nullptr;
    DlkRegisterServerFn registerServer = nullptr;
    DlkUnregisterServerFn unregisterServer = nullptr;

private:
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
};

}  // namespace datelark::test
