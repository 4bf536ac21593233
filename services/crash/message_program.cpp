#include "services/crash/message_program.h"

#include <errno.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/code_page.h"
#include "platform/helper_folder.h"
#include "services/crash/plain_message.h"
#include "services/settings/log_file.h"

extern char** environ;

namespace qm {

bool ShowMessageThroughProgram(const std::string& programPath, const std::wstring& caption,
                               const std::wstring& text) {
    // A socket rather than a pipe: sending with MSG_NOSIGNAL cannot raise SIGPIPE when the
    // program ends early, which would end a crashing process by the wrong signal.
    int channel[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 0);
    std::string program = programPath;
    std::string captionUtf8 = EncodeUtf8(caption);
    char* argv[] = {program.data(), captionUtf8.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        return false;
    }
    const std::string bytes = EncodeUtf8(text);
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(channel[0], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        sent += static_cast<size_t>(n);
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ShowPlainMessageInProgram(const std::wstring& caption, const std::wstring& text) {
    const std::string folder = HelperFolder();
    // Started only when nobody but root or this user could have put it there, and through
    // the very file checked; one that fails is passed over as if missing.
    const HelperFile program =
        folder.empty() ? HelperFile() : HelperFile::Open(folder + kMessageProgramFile);
    if (!program.trusted() && !program.missing() && !program.refusal().empty()) {
        WriteLogFile("message program not started: " + program.refusal() + "\n");
    }
    const std::string path = program.usePath();
    if (path.empty() || !ShowMessageThroughProgram(path, caption, text)) {
        WritePlainMessageToStandardError(caption, text);
    }
}

}  // namespace qm
