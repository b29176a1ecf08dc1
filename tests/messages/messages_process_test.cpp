// Three separate processes on 127.0.0.1: one hosts, two find the session and join, all exchange
// messages, then the host leaves and the two others carry on under a migrated host.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Peer {
    pid_t pid = -1;
    std::string outputPath;
    int status = -1;
    int release = -1;  // the write end of the peer's standard input; closing it lets the peer go
};

Peer Spawn(const std::string& program, const std::vector<std::string>& args,
           const std::string& outputPath) {
    Peer peer;
    peer.outputPath = outputPath;
    int input[2] = {-1, -1};
    if (pipe2(input, O_CLOEXEC) != 0) return peer;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&peer.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        peer.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    peer.release = input[1];
    return peer;
}

void Release(Peer& peer) {
    if (peer.release >= 0) close(peer.release);
    peer.release = -1;
}

// Waits for every peer, at most `limit`; peers still running then are killed.
void WaitAll(std::vector<Peer>& peers, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (Peer& p : peers) {
        if (p.pid < 0) continue;
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(p.pid, &status, WNOHANG);
            if (r == p.pid) {
                p.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
                break;
            }
            if (std::chrono::steady_clock::now() > end) {
                kill(p.pid, SIGKILL);
                waitpid(p.pid, &status, 0);
                p.status = 124;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until every peer has written `text` or ended, at most `limit`.
void WaitForReports(std::vector<Peer*> peers, const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        bool all = true;
        for (Peer* p : peers) {
            if (ReadFile(p->outputPath).find(text) != std::string::npos) continue;
            int status = 0;
            if (waitpid(p->pid, &status, WNOHANG) == p->pid) {
                p->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
                p->pid = -1;
                continue;
            }
            all = false;
        }
        if (all) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(MessagesProcesses, ThreeProcessesExchangeMessagesAndSurviveTheHostLeaving) {
    // The peer program sits beside the test program (CTest also names the folder).
    std::string binDir;
    if (const char* env = std::getenv("TESS_TEST_BIN_DIR")) {
        binDir = env;
    } else {
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        binDir = std::string(self, static_cast<size_t>(n));
        binDir = binDir.substr(0, binDir.rfind('/'));
    }
    const std::string program = binDir + "/messages_peer";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    const std::string port = std::to_string(20000 + getpid() % 20000);
    const std::string count = "40";
    char dirTemplate[] = "/tmp/messages_peers_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;

    std::vector<Peer> peers;
    peers.push_back(Spawn(program, {"host", port, "0", count, "3"}, dir + "/host.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    peers.push_back(Spawn(program, {"join", port, "1", count, "3"}, dir + "/one.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    peers.push_back(Spawn(program, {"join", port, "2", count, "3"}, dir + "/two.txt"));
    for (const Peer& p : peers) ASSERT_GT(p.pid, 0);
    // Each survivor reports the session while the other is still in it; only then both leave.
    WaitForReports({&peers[1], &peers[2]}, "HOST ", std::chrono::seconds(90));
    for (Peer& p : peers) Release(p);
    WaitAll(peers, std::chrono::seconds(30));

    std::vector<std::string> out;
    for (const Peer& p : peers) out.push_back(ReadFile(p.outputPath));
    for (size_t i = 0; i < peers.size(); ++i) {
        EXPECT_EQ(peers[i].status, 0) << "peer " << i << ": " << out[i];
    }
    EXPECT_NE(out[0].find("HOST-LEFT"), std::string::npos) << out[0];
    unsigned host[2] = {}, me[2] = {};
    int migrations[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(std::sscanf(out[i + 1].c_str(), "HOST %u ME %u MIGRATIONS %d", &host[i], &me[i],
                              &migrations[i]),
                  3)
            << out[i + 1];
    }
    // Both agree on the new host, which is the lower of their ids, and only it took over.
    EXPECT_EQ(host[0], host[1]);
    EXPECT_EQ(host[0], std::min(me[0], me[1]));
    EXPECT_EQ(migrations[0] + migrations[1], 1);
    for (const char* name : {"/host.txt", "/one.txt", "/two.txt"})
        std::remove((dir + name).c_str());
    rmdir(dir.c_str());
}

}  // namespace
