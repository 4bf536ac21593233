/*
 * Hands the process's arguments to QuillmarkMain and returns its exit code.
 */
#include "app/startup/entry.h"

int main(int argc, char* argv[]) {
    return qm::QuillmarkMain(argc, argv);
}
