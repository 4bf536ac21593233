#include "cli/cli_app.h"
#include "platform/large_page_heap.h"

int main(int argc, char* argv[]) {
    // One batch, then exit: large pages spare the faults of touching every fresh page. Kept on
    // its figure: without them a -x run of 100,000 files took 1.15 to 1.19 times as long in
    // three runs (no_large_pages_vs_cli_100k, beside an A/A of 0.92 to 0.98, bench/cli), for
    // about 140 more peak bytes per file (cli_peak_bytes_per_file_100k 1,748 against 1,612).
    qm::UseLargePagesForHeap(size_t{512} << 20);
    return qm::cli::RunCli(argc, argv);
}
