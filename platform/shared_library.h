#pragma once

#include <string>

// Loading a shared library and finding its exports.
namespace qm {

/// One loaded shared library. It is unloaded when the object goes, unless KeepLoaded() was
/// called: a library whose code may still run (a signal handler, a thread) must stay.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// A path with a '/' is opened as it stands; a bare file name goes through the system's
    /// library search.
    static SharedLibrary Open(const std::string& path);

    bool IsLoaded() const { return m_handle != nullptr; }
    /// The address of an exported symbol, or null.
    void* Symbol(const char* name) const;
    /// Leaves the library loaded for the rest of the process.
    void KeepLoaded() { m_keep = true; }
    /// The loader's reason when open failed.
    const std::string& Error() const { return m_error; }
    /// Why a helper library that was there was not loaded (HelperFile's refusal); empty when
    /// it was loaded or simply missing.
    const std::string& Refusal() const { return m_refusal; }

    /// Loads the helper library at path (with a '/') only when HelperFile passes it, through
    /// the very file checked. A refused library is not loaded and says why in Refusal().
    static SharedLibrary OpenHelper(const std::string& path);

private:
    friend SharedLibrary OpenHelperLibrary(const std::string& fileName);

    void* m_handle = nullptr;
    bool m_keep = false;
    std::string m_error;
    std::string m_refusal;
};

/// Loads a helper library by its bare file name, from the helpers' folder (HelperFolder())
/// first and then through the system's library search. One in the helpers' folder that
/// HelperFile refuses is passed over as if missing, its reason kept in Refusal().
SharedLibrary OpenHelperLibrary(const std::string& fileName);

}  // namespace qm
