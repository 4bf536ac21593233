#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace qm::test {

// Root reads and links whatever it likes, so tests of what an ordinary user meets run with the
// file-system identity of an unprivileged user. It applies to the calling thread only and is
// undone at the end of the scope. active() is false where the identity cannot be changed.
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess() {
        setfsuid(kNobody);
        m_active = setfsuid(kNobody) == static_cast<int>(kNobody);
    }
    ~UnprivilegedFileAccess() { setfsuid(getuid()); }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

    bool active() const { return m_active; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_active = false;
};

}  // namespace qm::test
