#pragma once

// The interface between the program and the crash-capture library. The program relies on the
// export's name and signature, slot 0 of the manager, slot 0 of the observer host and slot 0 of
// the observer; the classes below fix those slots by declaring each as the first (and only)
// virtual function.

/// What the crash-capture library calls when it catches a crash.
class CDumpWardenObserverBase {
public:
    /// Slot 0. context is the library's own value (our library passes the signal number);
    /// exceptionText is a NUL-terminated narrow text in the locale's character set that names
    /// the crash. Called on a thread of the library's own while the process is crashing.
    virtual int onDumpCaught(int context, const char* exceptionText) = 0;

protected:
    // Observers are never deleted through this interface.
    ~CDumpWardenObserverBase() = default;
};

/// The library's list of observers.
class IDumpWardenObserverHost {
public:
    /// Slot 0. Registers an observer, which must live as long as the process. The result is
    /// the number of observers now registered, or 0 when there is no room.
    virtual int addObserver(CDumpWardenObserverBase* observer) = 0;

protected:
    ~IDumpWardenObserverHost() = default;
};

/// The library's manager interface, returned by the export.
class IDumpWardenManager {
public:
    /// Slot 0.
    virtual IDumpWardenObserverHost* getObserverHost() = 0;

protected:
    ~IDumpWardenManager() = default;
};

/// The export "getDumpWardenInterface": the manager, or null when the library cannot work.
using GetDumpWardenInterfaceFunction = IDumpWardenManager* (*)();

/// The library's file name, loaded from the executable's folder first.
inline constexpr const char* kDumpWardenLibraryFile = "libdumpwarden.so";
inline constexpr const char* kDumpWardenExport = "getDumpWardenInterface";
