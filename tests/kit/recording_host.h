#pragma once

#include <vector>

#include "kit/core/events.h"
#include "tests/kit/kit_fixture.h"

namespace kit::test {

/// A shown host window that records the events and messages it receives.
class RecordingHost : public ShownHost {
public:
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };

    using ShownHost::ShownHost;

    std::vector<SEvent> events;
    std::vector<Message> messages;
    /// Messages the window reports as handled itself, without the kit's default handling.
    std::vector<UINT> swallow;

    int CountEvents(int id, const QString& name) const {
        int n = 0;
        for (const SEvent& e : events) {
            n += e.id == id && e.nameFrom == name ? 1 : 0;
        }
        return n;
    }

protected:
    bool OnEvent(SEvent& event) override {
        events.push_back(event);
        return true;
    }
    bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        messages.push_back({msg, wParam, lParam});
        for (UINT m : swallow) {
            if (m == msg) {
                result = 0;
                return true;
            }
        }
        return SHostWnd::HandleMessage(msg, wParam, lParam, result);
    }
};

}  // namespace kit::test
