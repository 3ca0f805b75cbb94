// codarvine-vcard: lays a virtual contactless card on the vsmartcard virtual reader of a running pcscd, for trying
// the PC/SC intake by hand. Enter takes the card away and lays it down again; end of input ends the program.
#include "virtualcard.h"

#include "chiptypes/hextext.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

using namespace codarvine::vcard;

namespace {

// Pairs of digits, spaces or colons between them allowed ("04:A1:B2:C3"); at least one byte.
bool ParseHex(const std::string& text, std::vector<std::uint8_t>& out) {
    std::optional<std::vector<std::uint8_t>> bytes = codarvine::ParseHexBytes(text, " :");
    if (!bytes || bytes->empty()) {
        return false;
    }
    // Reached only with at least one byte, so a failed parse leaves the caller's `out` as it was.
    out = std::move(*bytes);
    return true;
}

int Usage() {
    std::fputs("Usage: codarvine-vcard [--port N] [--card 1k|4k|mini|ultralight|ultralight-c|iso14443-4 | --atr HEX]\n"
               "                       (--uid HEX | --answer HEX)\n"
               "Lays a card on the virtual reader (vpcd, default port 35963). --uid answers Get Data with the UID and\n"
               "90 00; --answer gives the whole answer (e.g. 6A81). Enter: take away / lay down again; EOF: end.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::vector<std::uint8_t>> cards{
        {"1k", StorageCardAtr(0x0001)},           {"4k", StorageCardAtr(0x0002)},
        {"ultralight", StorageCardAtr(0x0003)},   {"mini", StorageCardAtr(0x0026)},
        {"ultralight-c", StorageCardAtr(0x003A)}, {"iso14443-4", Iso14443Part4Atr()},
    };
    long port = 35963;
    // The empty Get Data answer marks that neither --uid nor --answer was given; the check after
    // the loop refuses it.
    CardFace face{StorageCardAtr(0x0001), {}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so an option in last place is an error; this also keeps the
        // `++i` below inside argv.
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string value = argv[++i];
        std::vector<std::uint8_t> bytes;
        if (arg == "--port") {
            // Text that doesn't start with a number gives 0, which the range check after the loop
            // refuses.
            port = std::strtol(value.c_str(), nullptr, 10);
        } else if (arg == "--card" && cards.count(value) != 0) {
            face.atr = cards.at(value);
        } else if (arg == "--atr" && ParseHex(value, bytes)) {
            // --card and --atr set the same field, so the later one on the command line wins;
            // --uid and --answer share theirs in the same way.
            face.atr = bytes;
        } else if (arg == "--uid" && ParseHex(value, bytes)) {
            face.getUidAnswer = UidAnswer(bytes);
        } else if (arg == "--answer" && ParseHex(value, bytes)) {
            face.getUidAnswer = bytes;
        } else {
            // Known options end here too when their value is refused, such as an unknown card name
            // or bad hex.
            return Usage();
        }
    }
    // The range check must come before the port is narrowed to 16 bits below.
    if (face.getUidAnswer.empty() || port <= 0 || port > 65535) {
        return Usage();
    }
    VirtualCard card(static_cast<std::uint16_t>(port), face);
    if (!card.present()) {
        std::fprintf(stderr, "codarvine-vcard: no virtual reader listens on port %ld (is pcscd running?)\n", port);
        return 1;
    }
    std::fputs("card on the reader\n", stderr);
    std::string line;
    while (std::getline(std::cin, line)) {
        // This turns false by itself when the reader drops the connection, so Enter then tries to
        // lay the card down again.
        if (card.onReader()) {
            card.remove();
            std::fputs("card taken away\n", stderr);
        } else if (card.present()) {
            std::fputs("card on the reader\n", stderr);
        } else {
            std::fputs("codarvine-vcard: the virtual reader has gone\n", stderr);
        }
    }
    // The destructor of `card` closes the connection and joins its thread.
    return 0;
}
