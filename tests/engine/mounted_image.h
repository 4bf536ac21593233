#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// A small file-system image made in a test's folder and mounted through FUSE: exFAT
// (exfat-fuse over a loop device, as it wants a block device when run by root) or NTFS-3G.
// mounted() is false, with the reason in why(), where the machine cannot do it.
namespace qm::test {

class MountedImage {
public:
    enum class Kind { ExFat, Ntfs };

    MountedImage(Kind kind, const std::string& folder) : m_mountPoint(folder + "/mnt") {
        const std::string image = folder + "/image";
        const bool exfat = kind == Kind::ExFat;
        const char* tools = exfat ? "mkfs.exfat mount.exfat-fuse losetup" : "mkntfs ntfs-3g";
        if (access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "no /dev/fuse";
            return;
        }
        if (!run("for t in " + std::string(tools) + "; do command -v $t; done")) {
            m_why = std::string("missing one of: ") + tools;
            return;
        }
        mkdir(m_mountPoint.c_str(), 0755);
        if (!run("truncate -s 64M '" + image + "'")) {
            m_why = "cannot create the image";
            return;
        }
        if (exfat) {
            if (!run("mkfs.exfat '" + image + "'") ||
                !capture("losetup -f --show '" + image + "'", m_loop) ||
                !run("mount.exfat-fuse '" + m_loop + "' '" + m_mountPoint + "'")) {
                m_why = "cannot make or mount an exFAT image (loop devices unavailable?)";
                return;
            }
        } else if (!run("mkntfs -F -f -q '" + image + "'") ||
                   !run("ntfs-3g '" + image + "' '" + m_mountPoint + "'")) {
            m_why = "cannot make or mount an NTFS-3G image";
            return;
        }
        m_mounted = true;
    }

    ~MountedImage() {
        if (m_mounted)
            run("umount '" + m_mountPoint + "'");
        if (!m_loop.empty())
            run("losetup -d '" + m_loop + "'");
    }
    MountedImage(const MountedImage&) = delete;
    MountedImage& operator=(const MountedImage&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::string& path() const { return m_mountPoint; }

private:
    static bool run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    static bool capture(const std::string& command, std::string& out) {
        FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr)
            return false;
        char line[256] = {};
        const bool read = fgets(line, sizeof line, pipe) != nullptr;
        const bool ok = pclose(pipe) == 0 && read;
        out = line;
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return ok && !out.empty();
    }

    std::string m_mountPoint;
    std::string m_loop;
    std::string m_why;
    bool m_mounted = false;
};

}  // namespace qm::test
