// A contactless card of our own on the vsmartcard virtual reader (vpcd): it connects to the reader driver's port,
// which lays the card on the reader, and answers the driver's messages until it is taken away (the connection
// closed). Every message in either direction is a 2-byte big-endian length and then the message; a message of one
// byte from the driver is a control message (0 power off, 1 power on, 2 reset, 4 send the ATR), any other is an
// APDU, answered with data and the status word.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace codarvine::vcard {

struct CardFace {
    std::vector<std::uint8_t> atr;
    // The answer to Get Data for the UID (FF CA 00 00 ..): the UID and 90 00, or an error status such as 6A 81.
    std::vector<std::uint8_t> getUidAnswer;
};

// A storage card's ATR with its card name (PC/SC historical bytes, TCK included).
std::vector<std::uint8_t> StorageCardAtr(std::uint16_t cardName);
// An ISO 14443-4 card's ATR (no card name), as readers build it from a DESFire's answer.
std::vector<std::uint8_t> Iso14443Part4Atr();
// The answer to Get Data carrying `uid`.
std::vector<std::uint8_t> UidAnswer(const std::vector<std::uint8_t>& uid);

class VirtualCard {
public:
    VirtualCard(std::uint16_t port, CardFace face);
    ~VirtualCard();
    VirtualCard(const VirtualCard&) = delete;
    VirtualCard& operator=(const VirtualCard&) = delete;

    // Lays the card on the reader: connects to 127.0.0.1:port. False when nothing listens there.
    bool present();
    // Takes the card away: closes the connection (the reader sees no card at its next look).
    void remove();
    // Whether the card lies on the reader: presented and the reader has not dropped the connection.
    bool onReader() const { return m_onReader; }
    // How many Get Data commands the card has answered since it was made.
    int uidRequests() const { return m_uidRequests; }

private:
    void serve(int socket);
    bool answer(int socket, const std::vector<std::uint8_t>& message);

    std::uint16_t m_port;
    CardFace m_face;
    int m_socket = -1;
    std::thread m_thread;
    std::atomic<bool> m_onReader{false};
    std::atomic<int> m_uidRequests{0};
};

} // namespace codarvine::vcard
