#include "app/startup/entry.h"
#include "app/startup/start_arguments.h"
#include "services/settings/settings.h"

int main(int argc, char* argv[]) {
    qm::StartArguments arguments;
    if (const std::optional<int> exitCode = qm::ReadStartArguments(argc, argv, arguments)) {
        return *exitCode;
    }
    // The settings and AppInfo come first, in every process, a second instance's included.
    qm::InitAppInfo();
    return qm::RunQuillmark(argv[0], arguments.paths);
}
