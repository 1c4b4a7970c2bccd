#pragma once
// A tiny HTTP server on 127.0.0.1 and an ephemeral port, for tests of the web client. Each
// connection's request head is read and handed to the responder; its answer is sent as
// raw bytes and the connection closed (or, with AfterAnswer::Hold, kept open and silent).
// An answer of nullopt sends nothing and keeps the connection open until the server stops.
// With `filler_bytes`, that many more bytes follow the answer, made and sent a piece at a
// time (a body of any size without holding it in memory), until the client stops reading.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orlu {

inline std::string http_response(int status, std::string_view reason, std::string_view body,
                                 std::string_view extra_headers = {}) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
    out += extra_headers;
    out += "\r\n";
    out += body;
    return out;
}

enum class AfterAnswer { Close, Hold };

class LoopbackServer {
public:
    using Responder = std::function<std::optional<std::string>(const std::string& request_head)>;

    explicit LoopbackServer(Responder responder, AfterAnswer after = AfterAnswer::Close, uint64_t filler_bytes = 0)
        : responder_(std::move(responder)), after_(after), filler_bytes_(filler_bytes) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackServer() {
        stopping_ = true;
        closesocket(listener_); // wakes accept
        thread_.join();
        std::lock_guard lock(mutex_);
        for (SOCKET held : held_) closesocket(held);
        WSACleanup();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    int connections() const { return connections_; }
    std::string last_request() const {
        std::lock_guard lock(mutex_);
        return last_request_;
    }

    // A port on 127.0.0.1 where nothing listens: connecting to it is refused.
    static int closed_port() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int size = sizeof address;
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
        closesocket(s);
        WSACleanup();
        return ntohs(address.sin_port);
    }

private:
    void serve() {
        while (!stopping_) {
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            ++connections_;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                int got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                head.append(buffer, static_cast<size_t>(got));
            }
            {
                std::lock_guard lock(mutex_);
                last_request_ = head;
            }
            auto answer = responder_(head);
            bool open = answer && send_all(client, *answer);
            static const std::string FILLER(65536, 'x');
            for (uint64_t left = filler_bytes_; open && left > 0;) {
                size_t piece = left < FILLER.size() ? static_cast<size_t>(left) : FILLER.size();
                open = send_all(client, std::string_view(FILLER).substr(0, piece));
                left -= piece;
            }
            if (!answer || after_ == AfterAnswer::Hold) {
                std::lock_guard lock(mutex_);
                held_.push_back(client);
                continue;
            }
            shutdown(client, SD_SEND);
            closesocket(client);
        }
    }

    static bool send_all(SOCKET client, std::string_view bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            int n = send(client, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    Responder responder_;
    AfterAnswer after_;
    uint64_t filler_bytes_ = 0;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string last_request_;
    std::vector<SOCKET> held_;
    std::thread thread_;
};

} // namespace orlu
