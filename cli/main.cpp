#include "cli/cli_app.h"

int main(int argc, char* argv[]) {
    return qm::cli::RunCli(argc, argv);
}
