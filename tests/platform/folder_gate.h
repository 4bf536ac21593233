#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/folder_listing.h"

namespace qm::test {

// Holds a folder scan at a gate: while a FolderGate lives, every folder listing whose path ends
// with "/" + heldName waits before reading until the test opens the gate, and every folder read
// is recorded. The test waits for a reader to arrive (waitUntilHeld), does what it wants to
// while the scan is held, then opens the gate; the destructor opens it too and removes the hook.
// One gate at a time.
class FolderGate {
public:
    explicit FolderGate(std::string heldName) {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.suffix = "/" + std::move(heldName);
        s.open = false;
        s.held = false;
        s.read.clear();
        SetFolderReadHook(&FolderGate::hook);
    }

    ~FolderGate() {
        open();
        SetFolderReadHook(nullptr);
    }

    FolderGate(const FolderGate&) = delete;
    FolderGate& operator=(const FolderGate&) = delete;

    void waitUntilHeld() {
        State& s = state();
        std::unique_lock<std::mutex> lock(s.mutex);
        s.changed.wait(lock, [&s] { return s.held; });
    }

    void open() {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.open = true;
        s.changed.notify_all();
    }

    // Closes the gate again for a second scan, once every reader held before has left it.
    void close() {
        State& s = state();
        std::unique_lock<std::mutex> lock(s.mutex);
        s.open = true;
        s.changed.notify_all();
        s.changed.wait(lock, [&s] { return s.waiting == 0; });
        s.open = false;
        s.held = false;
    }

    // The folders read so far, in order, the held one included.
    std::vector<std::string> foldersRead() const {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.read;
    }

private:
    // Static, so that a reader still leaving the hook never touches a gate that has gone.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::string suffix;
        bool open = true;
        bool held = false;
        int waiting = 0;  // readers inside the gate
        std::vector<std::string> read;
    };

    static State& state() {
        static State s;
        return s;
    }

    static void hook(const std::string& path) {
        State& s = state();
        std::unique_lock<std::mutex> lock(s.mutex);
        s.read.push_back(path);
        if (path.size() < s.suffix.size() ||
            path.compare(path.size() - s.suffix.size(), s.suffix.size(), s.suffix) != 0)
            return;
        s.held = true;
        ++s.waiting;
        s.changed.notify_all();
        s.changed.wait(lock, [&s] { return s.open; });
        --s.waiting;
        s.changed.notify_all();
    }
};

}  // namespace qm::test
