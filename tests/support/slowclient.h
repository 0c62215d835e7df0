// A client of the test's own for the command service, for what keldde never does: many
// transactions on one connection, kept open between them, without reading the replies until
// the test chooses to. Everything goes through the program's own loop: nothing here blocks.
#pragma once
#include "platform/dde.h"
#include "shell/tddeserver.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

class SlowClient {
public:
    explicit SlowClient(const std::string& path) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        Send(pl::XTYP_CONNECT, "", "");
    }
    ~SlowClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Connected() const { return m_fd >= 0; }
    void Send(pl::u32 type, const std::string& item, const std::string& data) {
        pl::DdeTransaction t;
        t.type = type;
        t.format = pl::CF_TEXT;
        t.service = TDDEServer::kService;
        t.topic = TDDEServer::kTopicConnect;
        t.item = item;
        t.data = data;
        const std::string payload = pl::EncodeDdeTransaction(t);
        for (int i = 0; i < 4; ++i)
            m_out.push_back(static_cast<char>((payload.size() >> (8 * i)) & 0xFF));
        m_out += payload;
        ++m_sent;
    }
    // Writes what the socket takes now; false once the server has closed the connection.
    bool Flush() {
        while (!m_out.empty()) {
            const ssize_t n = ::send(m_fd, m_out.data(), m_out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                m_out.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        return true;
    }
    // Reads what has arrived and decodes every whole answer; false at the end of the stream.
    bool Receive() {
        char chunk[4096];
        ssize_t n;
        while ((n = ::recv(m_fd, chunk, sizeof chunk, 0)) > 0)
            m_in.append(chunk, static_cast<std::size_t>(n));
        while (m_in.size() >= 4) {
            std::size_t len = 0;
            for (int i = 0; i < 4; ++i)
                len |= static_cast<std::size_t>(static_cast<unsigned char>(m_in[i])) << (8 * i);
            if (m_in.size() < 4 + len) break;
            pl::DdeAnswer a;
            if (!pl::DecodeDdeAnswer(m_in.substr(4, len), a)) return false;
            answers.push_back(a);
            m_in.erase(0, 4 + len);
        }
        return n != 0;
    }
    int Sent() const { return m_sent; }

    std::vector<pl::DdeAnswer> answers;

private:
    int m_fd = -1;
    int m_sent = 0;
    std::string m_out, m_in;
};
