#include "app/settings/settings.h"
#include "app/startup/entry.h"

int main(int /*argc*/, char* argv[]) {
    // The settings and AppInfo come first, in every process, a second instance's included.
    qm::InitAppInfo();
    return qm::RunQuillmark(argv[0]);
}
