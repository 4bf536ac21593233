/*
 * Sends every plain message through one process-wide function pointer held in an atomic, so a
 * handler installed on one thread is seen by a crash on another; until a handler is installed, and
 * whenever null is installed, messages go to standard error.
 */
#include "services/crash/plain_message.h"

#include <atomic>
#include <cstdio>

#include "platform/code_page.h"

namespace qm {
namespace {

std::atomic<PlainMessageHandler>& currentHandler() {
    static std::atomic<PlainMessageHandler> handler{&WritePlainMessageToStandardError};
    return handler;
}

}  // namespace

void WritePlainMessageToStandardError(const std::wstring& caption, const std::wstring& text) {
    const std::string line = EncodeLocale(caption) + ": " + EncodeLocale(text) + "\n";
    // The flush puts the line out at once, even if the process ends right after.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void ShowPlainMessage(const std::wstring& caption, const std::wstring& text) {
    currentHandler().load()(caption, text);
}

void ShowPlainMessageNarrow(const std::wstring& caption, const std::string& text) {
    ShowPlainMessage(caption, DecodeLocale(text));
}

PlainMessageHandler SetPlainMessageHandler(PlainMessageHandler handler) {
    return currentHandler().exchange(handler != nullptr ? handler
                                                        : &WritePlainMessageToStandardError);
}

}  // namespace qm
