/*
 * Wraps a dlopen handle: Open loads a path with every symbol resolved at once and kept local, and
 * Symbol looks names up in it. OpenHelper loads only a file that HelperFile has checked, through
 * its usePath. OpenHelperLibrary tries the helpers' folder first, then a bare file name.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <utility>

#include "platform/helper_folder.h"
#include "platform/user_folders.h"

namespace qm {

SharedLibrary::~SharedLibrary() {
    // With m_keep set the library stays mapped after the object is gone.
    if (m_handle != nullptr && !m_keep) {
        dlclose(m_handle);
    }
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)),
      m_keep(other.m_keep),
      m_error(std::move(other.m_error)),
      m_refusal(std::move(other.m_refusal)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        if (m_handle != nullptr && !m_keep) {
            dlclose(m_handle);
        }
        m_handle = std::exchange(other.m_handle, nullptr);
        m_keep = other.m_keep;
        m_error = std::move(other.m_error);
        m_refusal = std::move(other.m_refusal);
    }
    return *this;
}

SharedLibrary SharedLibrary::Open(const std::string& path) {
    SharedLibrary library;
    library.m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library.m_handle == nullptr) {
        const char* reason = dlerror();
        // When dlerror gives nullptr, m_error is left empty.
        library.m_error = reason != nullptr ? reason : "";
    }
    return library;
}

void* SharedLibrary::Symbol(const char* name) const {
    if (m_handle == nullptr) {
        return nullptr;
    }
    return dlsym(m_handle, name);
}

SharedLibrary SharedLibrary::OpenHelper(const std::string& path) {
    const HelperFile file = HelperFile::Open(path);
    SharedLibrary library;
    if (!file.trusted()) {
        library.m_error = file.refusal();
        // A missing helper is an ordinary failure with no refusal; only a file that exists yet
        // fails the check is refused.
        if (!file.missing())
            library.m_refusal = file.refusal();
        return library;
    }
    // Loaded through the descriptor that was checked, so that a file put in its place since
    // is not the one that runs. The loader keeps its own mapping; the descriptor may close.
    const std::string usable = file.usePath();
    if (usable.empty()) {
        library.m_error = library.m_refusal = path + ": replaced while being checked";
        return library;
    }
    library = Open(usable);
    return library;
}

SharedLibrary OpenHelperLibrary(const std::string& fileName) {
    const std::string folder = HelperFolder();
    std::string refusal;
    if (!folder.empty()) {
        SharedLibrary library = SharedLibrary::OpenHelper(folder + fileName);
        // A loaded helper, or one present and unrefused that dlopen rejected, is returned as it
        // is. A missing or refused helper falls through to the search below, which keeps the
        // refusal for the log.
        if (library.IsLoaded() || (library.Refusal().empty() && PathExists(folder + fileName)))
            return library;
        refusal = library.Refusal();
    }
    // A name without a slash makes dlopen search the loader's usual places.
    SharedLibrary library = SharedLibrary::Open(fileName);
    library.m_refusal = std::move(refusal);
    return library;
}

}  // namespace qm
