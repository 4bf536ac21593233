#include "cli/cli_app.h"
#include "platform/large_page_heap.h"

int main(int argc, char* argv[]) {
    // One batch, then exit: large pages spare the faults of touching every fresh page.
    qm::UseLargePagesForHeap(size_t{512} << 20);
    return qm::cli::RunCli(argc, argv);
}
