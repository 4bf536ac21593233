#include "platform/shared_library.h"

#include <dlfcn.h>

#include <utility>

#include "platform/helper_folder.h"
#include "platform/user_folders.h"

namespace qm {

SharedLibrary::~SharedLibrary() {
    if (m_handle != nullptr && !m_keep) {
        dlclose(m_handle);
    }
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)),
      m_keep(other.m_keep),
      m_error(std::move(other.m_error)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        if (m_handle != nullptr && !m_keep) {
            dlclose(m_handle);
        }
        m_handle = std::exchange(other.m_handle, nullptr);
        m_keep = other.m_keep;
        m_error = std::move(other.m_error);
    }
    return *this;
}

SharedLibrary SharedLibrary::Open(const std::string& path) {
    SharedLibrary library;
    library.m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library.m_handle == nullptr) {
        const char* reason = dlerror();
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

SharedLibrary OpenHelperLibrary(const std::string& fileName) {
    const std::string folder = HelperFolder();
    if (!folder.empty() && PathExists(folder + fileName)) {
        return SharedLibrary::Open(folder + fileName);
    }
    return SharedLibrary::Open(fileName);
}

}  // namespace qm
