// The first instance's server against clients that are not well-behaved second starts: a
// request cut off half way is dropped at its deadline, an oversized or malformed one at once,
// and connections past the bound wait unread until a place is free. The clock of the deadlines
// is the test's own, so nothing here waits for time to pass.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/startup/single_instance.h"

namespace qm {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until done() holds. The bound only keeps a broken build from hanging;
// every condition waited for is reached by the code under test, never by time passing.
bool ProcessUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
        if (done()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return done();
}

// A second start written by hand: a blocking local socket.
class Client {
public:
    explicit Client(const QString& path) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        std::memcpy(address.sun_path, bytes.constData(),
                    std::min<size_t>(bytes.size(), sizeof address.sun_path - 1));
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { close(m_fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return m_connected; }
    void send(const std::string& bytes) const {
        ASSERT_EQ(write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Whether the server has answered or closed, without waiting.
    bool heardBack() const {
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }
    // What the server wrote before it closed the connection (call once heardBack()).
    std::string answer() const {
        std::string all;
        char buffer[64];
        ssize_t n = 0;
        while ((n = read(m_fd, buffer, sizeof buffer)) > 0) {
            all.append(buffer, static_cast<size_t>(n));
        }
        return all;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

std::string Request(const std::vector<std::string>& paths) {
    std::string body;
    for (const std::string& path : paths) {
        body += path + '\0';
    }
    return "open " + std::to_string(body.size()) + "\n" + body;
}

// A second start's request that carries its launcher's activation token before the paths.
std::string RequestWithToken(const std::string& token, const std::vector<std::string>& paths) {
    std::string body = token;
    for (const std::string& path : paths) {
        body += path + '\0';
    }
    return "open " + std::to_string(body.size()) + " " + std::to_string(token.size()) + "\n" + body;
}

class InstanceServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit().constData(), 1);
        m_instance.SetServerLimits({5s, 2}, [this] { return m_now; });
        ASSERT_TRUE(m_instance.Listen([this](const SecondStart& start) {
            m_handled.push_back(start.paths);
            m_tokens.push_back(start.activationToken);
        }));
    }

    QTemporaryDir m_runtime;
    std::chrono::steady_clock::time_point m_now{};
    CSingleInstance m_instance;
    std::vector<OpenRequest> m_handled;
    std::vector<std::string> m_tokens;
};

TEST_F(InstanceServerTest, AHalfSentRequestIsDroppedAtItsDeadline) {
    Client client(CSingleInstance::SocketPath());
    ASSERT_TRUE(client.connected());
    client.send("open 1000\n" + std::string(500, 'x'));
    ASSERT_TRUE(ProcessUntil([&] { return m_instance.OpenConnections() == 1; }));

    m_now += 4s;
    m_instance.DropOverdueConnections();
    EXPECT_EQ(m_instance.OpenConnections(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(client.heardBack());

    m_now += 1s;
    m_instance.DropOverdueConnections();
    EXPECT_EQ(m_instance.OpenConnections(), 0);
    ASSERT_TRUE(ProcessUntil([&] { return client.heardBack(); }));
    EXPECT_EQ(client.answer(), "");
    EXPECT_TRUE(m_handled.empty());
}

TEST_F(InstanceServerTest, OnlyAWellFormedRequestWithinTheCapIsTaken) {
    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
        std::string token = std::string();
    };
    const Case cases[] = {
        {"well formed", Request({"/a", "/b"}), true},
        {"a body over the cap", "open " + std::to_string((1 << 20) + 1) + "\n", false},
        {"a header that never ends", std::string(100, '7'), false},
        {"more than the header said", Request({"/a"}) + "/b", false},
        {"not an open request", "shut 0\n", false},
        {"with an activation token", RequestWithToken("weston-7_x/1", {"/a", "/b"}), true,
         "weston-7_x/1"},
        {"a token with a space", RequestWithToken("two words", {"/a", "/b"}), false},
        {"a token longer than the body", "open 2 3\n/a", false},
        {"a token over 1024 bytes", RequestWithToken(std::string(1025, 't'), {"/a", "/b"}), false},
        {"three sizes", "open 3 1 1\nt/a", false},
    };
    for (const Case& c : cases) {
        m_handled.clear();
        m_tokens.clear();
        Client client(CSingleInstance::SocketPath());
        ASSERT_TRUE(client.connected()) << c.name;
        client.send(c.bytes);
        ASSERT_TRUE(ProcessUntil([&] { return client.heardBack(); })) << c.name;
        EXPECT_EQ(client.answer(), c.taken ? "done\n" : "") << c.name;
        ProcessUntil([&] { return !m_handled.empty(); });
        const std::vector<OpenRequest> expected =
            c.taken ? std::vector<OpenRequest>{{"/a", "/b"}} : std::vector<OpenRequest>{};
        EXPECT_EQ(m_handled, expected) << c.name;
        EXPECT_EQ(m_tokens,
                  c.taken ? std::vector<std::string>{c.token} : std::vector<std::string>{})
            << c.name;
    }
}

TEST_F(InstanceServerTest, ConnectionsPastTheBoundWaitUnreadForAPlace) {
    Client first(CSingleInstance::SocketPath());
    Client second(CSingleInstance::SocketPath());
    first.send("open 10\n");
    second.send("open 10\n");
    ASSERT_TRUE(ProcessUntil([&] { return m_instance.OpenConnections() == 2; }));
    Client third(CSingleInstance::SocketPath());
    ASSERT_TRUE(third.connected()) << "a waiting connection is queued, not refused";
    third.send(Request({"/third"}));
    // The third waits while both places are held.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(m_instance.OpenConnections(), 2);
    EXPECT_FALSE(third.heardBack());
    EXPECT_TRUE(m_handled.empty());

    m_now += 5s;
    m_instance.DropOverdueConnections();
    ASSERT_TRUE(ProcessUntil([&] { return third.heardBack(); }));
    EXPECT_EQ(third.answer(), "done\n");
    ASSERT_TRUE(ProcessUntil([&] { return !m_handled.empty(); }));
    const std::vector<OpenRequest> expected{{"/third"}};
    EXPECT_EQ(m_handled, expected);
    EXPECT_EQ(first.answer(), "");
    EXPECT_EQ(second.answer(), "");
}

}  // namespace
}  // namespace qm

int main(int argc, char* argv[]) {
    // The session key comes from these; without them the socket lies in XDG_RUNTIME_DIR alone.
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_ID"}) {
        unsetenv(name);
    }
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
