// Stand-ins for a broken or a watched crash-capture library, built three ways:
// FAKE_KIND 1 exports something else than the expected function, 2 exports it but returns
// null, 3 works and records every addObserver call.
#include "services/crash/dumpwarden_interface.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if FAKE_KIND == 1

FAKE_EXPORT int getDumpWardenVersion() {
    return 1;
}

#elif FAKE_KIND == 2

FAKE_EXPORT IDumpWardenManager* getDumpWardenInterface() {
    return nullptr;
}

#elif FAKE_KIND == 3

namespace {

int g_addCount = 0;
CDumpWardenObserverBase* g_lastObserver = nullptr;

class RecordingHost final : public IDumpWardenObserverHost {
public:
    int addObserver(CDumpWardenObserverBase* observer) override {
        g_lastObserver = observer;
        return ++g_addCount;
    }
};

class RecordingManager final : public IDumpWardenManager {
public:
    IDumpWardenObserverHost* getObserverHost() override { return &m_host; }

private:
    RecordingHost m_host;
};

}  // namespace

FAKE_EXPORT IDumpWardenManager* getDumpWardenInterface() {
    static RecordingManager manager;
    return &manager;
}
FAKE_EXPORT int fakeDumpWardenAddCount() {
    return g_addCount;
}
FAKE_EXPORT CDumpWardenObserverBase* fakeDumpWardenLastObserver() {
    return g_lastObserver;
}

#endif
