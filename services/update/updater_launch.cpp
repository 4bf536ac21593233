#include "services/update/updater_launch.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include "platform/helper_folder.h"
#include "services/settings/app_info.h"
#include "services/settings/log_file.h"
#include "services/update/vendor_services.h"

extern char** environ;

namespace qm {
namespace {

// Resets the spawn attributes on every path out of LaunchUpdater.
class SpawnAttributes {
public:
    SpawnAttributes() { m_ready = posix_spawnattr_init(&m_attributes) == 0; }
    ~SpawnAttributes() {
        if (m_ready) {
            posix_spawnattr_destroy(&m_attributes);
        }
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    // The updater starts with every signal unblocked and at its default action, whatever the
    // program's threads or its crash capture had changed, and in a session of its own so that
    // it outlives the program and the terminal it may have been started from.
    bool prepare() {
        if (!m_ready) {
            return false;
        }
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        return posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
               posix_spawnattr_setsigdefault(&m_attributes, &all) == 0 &&
               posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK |
                                                           POSIX_SPAWN_SETSIGDEF |
                                                           POSIX_SPAWN_SETSID) == 0;
    }
    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
    bool m_ready = false;
};

}  // namespace

std::string UpdaterPath() {
    const std::string folder = HelperFolder();
    return folder.empty() ? std::string() : folder + kUpdaterFileName;
}

std::vector<std::string> UpdaterArguments() {
    const AppInfoRecord& info = AppInfo();
    return {info.versionCode, info.versionInformation};
}

bool LaunchUpdater() {
    const std::string path = UpdaterPath();
    if (path.empty() || !VendorServicesEnabled()) {
        return false;
    }
    // Started only when nobody but root or this user could have put it there, through the
    // very file checked; one that fails is passed over as if missing.
    const HelperFile updater = HelperFile::Open(path);
    if (!updater.trusted()) {
        if (!updater.missing()) {
            WriteLogFile("updater not started: " + updater.refusal() + "\n");
        }
        return false;
    }
    const std::string checked = updater.usePath();
    if (checked.empty()) {
        return false;
    }
    std::vector<std::string> arguments = UpdaterArguments();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    SpawnAttributes attributes;
    if (!attributes.prepare()) {
        return false;
    }
    // The updater is not waited for: it is meant to run on after this process has ended.
    pid_t child = 0;
    return posix_spawn(&child, checked.c_str(), nullptr, attributes.get(), argv.data(), environ) ==
           0;
}

}  // namespace qm
