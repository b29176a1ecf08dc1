// A one-connection HTTP server on 127.0.0.1 for the download tests, run on a thread of its own.
// It reads the request, then answers in the way the test chose: a normal answer followed by
// closing the connection, an answer that never ends, an endless body, or an error status.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/sockets/sockets.h"

namespace onlinetest {

namespace ps = platform::sockets;

enum class ServerMode {
    AnswerAndClose,  // 200, the body, then the connection is closed
    KeepOpen,        // 200 and the body without a length, and the connection stays open
    Endless,         // 200 without a length, then 50 MB of body
    NotFound,        // 404 with an error page
};

class LoopbackHttpServer {
public:
    // With `everyRequest` the server answers every connection until it is destroyed, else only
    // the first. `port` 0 lets the system choose one.
    LoopbackHttpServer(ServerMode mode, std::string body, bool everyRequest = false,
                       uint16_t port = 0)
        : mode_(mode), body_(std::move(body)), everyRequest_(everyRequest) {
        int error = 0;
        uint32_t loopback = 0;
        ps::ParseIpv4("127.0.0.1", loopback);
        listener_ = ps::CreateTcpSocket(error);
        ps::BindSocket(listener_, ps::Endpoint{loopback, port}, error);
        ps::ListenSocket(listener_, 4, error);
        ps::GetLocalEndpoint(listener_, endpoint_, error);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_.join();
        int error = 0;
        ps::CloseSocket(listener_, error);
    }
    uint16_t Port() const { return endpoint_.port; }
    // The request line and headers the server received.
    std::string Request() const {
        while (!served_) std::this_thread::yield();
        return request_;
    }

private:
    bool SendAll(ps::SocketHandle s, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ps::IoResult r = ps::SendBytes(s, bytes.data() + sent, bytes.size() - sent);
            if (r.status != ps::IoStatus::Done) return false;
            sent += r.count;
        }
        return true;
    }

    void Serve() {
        do ServeOne();
        while (everyRequest_ && !stop_);
    }

    void ServeOne() {
        int error = 0;
        request_.clear();
        ps::SocketHandle client = ps::InvalidSocket;
        while (!stop_ && ps::WaitReadable(listener_, 50, error) != ps::WaitStatus::Ready) {
        }
        if (!stop_ && ps::AcceptSocket(listener_, client, nullptr, error) == ps::IoStatus::Done) {
            char buffer[4096];
            while (request_.find("\r\n\r\n") == std::string::npos &&
                   ps::WaitReadable(client, 2000, error) == ps::WaitStatus::Ready) {
                const ps::IoResult r = ps::ReceiveBytes(client, buffer, sizeof buffer);
                if (r.status != ps::IoStatus::Done) break;
                request_.append(buffer, r.count);
            }
            served_ = true;
            Answer(client);
            ps::CloseSocket(client, error);
        }
        served_ = true;
    }

    void Answer(ps::SocketHandle client) {
        switch (mode_) {
            case ServerMode::AnswerAndClose:
                SendAll(client,
                        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: "
                        "close\r\n\r\n" +
                            body_);
                return;
            case ServerMode::NotFound:
                SendAll(client,
                        "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: "
                        "27\r\n\r\n<html>not here</html>\r\n\r\n\r\n");
                return;
            case ServerMode::KeepOpen:
                SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body_);
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return;
            case ServerMode::Endless: {
                if (!SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n")) return;
                const std::string block(64 * 1024, 'x');
                for (int i = 0; i < 800 && !stop_; ++i)
                    if (!SendAll(client, block)) return;
                return;
            }
        }
    }

    ServerMode mode_;
    std::string body_;
    ps::SocketHandle listener_ = ps::InvalidSocket;
    ps::Endpoint endpoint_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> served_{false};
    std::string request_;
    bool everyRequest_ = false;
    std::thread thread_;
};

// A loopback port where nothing listens.
inline uint16_t UnusedPort() {
    int error = 0;
    uint32_t loopback = 0;
    ps::ParseIpv4("127.0.0.1", loopback);
    ps::SocketHandle s = ps::CreateTcpSocket(error);
    ps::BindSocket(s, ps::Endpoint{loopback, 0}, error);
    ps::Endpoint endpoint;
    ps::GetLocalEndpoint(s, endpoint, error);
    ps::CloseSocket(s, error);
    return endpoint.port;
}

}  // namespace onlinetest
