/*
 * Plays a contactless card over a loopback TCP connection to the virtual reader. Laying the card
 * down connects and starts one thread, which reads length-prefixed messages and answers them from
 * a fixed card face until the connection ends. The socket and thread members belong to the calling
 * side; the serving thread gets its own copy of the descriptor and reports back through atomics
 * only. Taking the card away shuts the socket down, waits for the thread and then closes the
 * descriptor, in that order.
 */
#include "virtualcard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace codarvine::vcard {

namespace {

// TCP may deliver a message in pieces, so this loops until `size` bytes are there. A closed
// connection or an error gives false, an interrupted call is retried, and size 0 succeeds without
// reading.
bool ReadAll(int socket, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::recv(socket, data, size, 0);
        if (n == 0 || (n < 0 && errno != EINTR)) {
            return false;
        }
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    return true;
}

bool WriteAll(int socket, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // Without MSG_NOSIGNAL, writing to a connection the reader has closed would raise SIGPIPE
        // and end the program.
        const ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR) {
            return false;
        }
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> StorageCardAtr(std::uint16_t cardName) {
    std::vector<std::uint8_t> atr{0x3B,
                                  0x8F,
                                  0x80,
                                  0x01,
                                  0x80,
                                  0x4F,
                                  0x0C,
                                  0xA0,
                                  0x00,
                                  0x00,
                                  0x03,
                                  0x06,
                                  0x03,
                                  static_cast<std::uint8_t>(cardName >> 8),
                                  static_cast<std::uint8_t>(cardName & 0xFF),
                                  0x00,
                                  0x00,
                                  0x00,
                                  0x00};
    // The check byte is the XOR of everything after the leading 3B; for card name 0x0001 it comes
    // to 6A, making 20 bytes in all.
    std::uint8_t tck = 0;
    for (std::size_t i = 1; i < atr.size(); ++i) {
        tck = static_cast<std::uint8_t>(tck ^ atr[i]);
    }
    atr.push_back(tck);
    return atr;
}

std::vector<std::uint8_t> Iso14443Part4Atr() {
    // The last byte is the check byte, 81 ^ 80 ^ 01 ^ 80 = 80, and has to change with the others.
    return {0x3B, 0x81, 0x80, 0x01, 0x80, 0x80};
}

std::vector<std::uint8_t> UidAnswer(const std::vector<std::uint8_t>& uid) {
    std::vector<std::uint8_t> answer = uid;
    answer.push_back(0x90);
    answer.push_back(0x00);
    return answer;
}

VirtualCard::VirtualCard(std::uint16_t port, CardFace face) : m_port(port), m_face(std::move(face)) {}

VirtualCard::~VirtualCard() {
    remove();
}

bool VirtualCard::present() {
    // Ends an earlier connection first: assigning to a thread that is still joinable would
    // terminate the program.
    remove();
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        return false;
    }
    // A reply goes out as two small sends; without this the second could wait for the first to be
    // acknowledged.
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return false;
    }
    m_socket = s;
    // Set before the thread starts, so that a connection dropped at once still leaves the flag
    // false.
    m_onReader = true;
    m_thread = std::thread([this, s] { serve(s); });
    return true;
}

void VirtualCard::remove() {
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR); // ends the serving thread's wait for the next message
    }
    if (m_thread.joinable()) {
        // The descriptor is closed only after the join; otherwise its number could be reused while
        // the thread still reads from it.
        m_thread.join();
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_onReader = false;
}

void VirtualCard::serve(int socket) {
    for (;;) {
        std::uint8_t length[2];
        if (!ReadAll(socket, length, sizeof length)) {
            break;
        }
        // Bytes 00 05 announce 5 bytes. Length 0 gives an empty message, which is answered with 6D
        // 00.
        std::vector<std::uint8_t> message(static_cast<std::size_t>((length[0] << 8) | length[1]));
        if (!ReadAll(socket, message.data(), message.size()) || !answer(socket, message)) {
            break;
        }
    }
    m_onReader = false; // taken away, or the reader has gone
}

// False means that the reply could not be sent, which ends the serving loop; a message that needs
// no reply gives true.
bool VirtualCard::answer(int socket, const std::vector<std::uint8_t>& message) {
    std::vector<std::uint8_t> reply;
    if (message.size() == 1) {
        if (message[0] != 4) {
            return true; // power off, power on, reset: nothing to answer
        }
        reply = m_face.atr;
    } else if (message.size() >= 4 && message[0] == 0xFF && message[1] == 0xCA && message[2] == 0x00 &&
               message[3] == 0x00) {
        ++m_uidRequests;
        reply = m_face.getUidAnswer;
    } else {
        reply = {0x6D, 0x00}; // instruction not supported
    }
    const std::uint8_t length[2] = {static_cast<std::uint8_t>(reply.size() >> 8),
                                    static_cast<std::uint8_t>(reply.size() & 0xFF)};
    return WriteAll(socket, length, sizeof length) && WriteAll(socket, reply.data(), reply.size());
}

} // namespace codarvine::vcard
