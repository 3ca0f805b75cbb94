#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan, UBSan) and fuzzes for SECONDS each (default 30): the field model
# (fuzz_conversion), the reader's replies (fuzz_reply), raw Wiegand frames as users give them (fuzz_wiegandframe), tag
# dumps and JSON (fuzz_tagdump) and a 125 kHz module's bytes (fuzz_serial125khz).
# Corpora: build/fuzz/corpus and build/fuzz/corpus-<what> beside it, seeded with typical inputs on the first run. A
# broken rule or a sanitizer report stops the run, leaves the input in build/fuzz/artifacts/ and makes this script
# fail.
# Replay one input: build/fuzz/fuzz/fuzz_conversion build/fuzz/artifacts/crash-... (or fuzz_reply)
# The time-out per input is generous: on a crowded machine a run can wait seconds for a core without hanging.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
corpus=build/fuzz/corpus
artifacts=build/fuzz/artifacts

cmake --preset fuzz
cmake --build --preset fuzz
mkdir -p "$corpus" "$artifacts"

# Input: catalogue position (0-based), edit box (0 EditDane, 1 EditHex, 2 EditHexR, 3 Edit6H8D, 5 Edit8H10D,
# 9 Edit10H13D, 15 Edit16H20D, 17 EditWEG24A, 19 EditWEG32A, ...), then keys; F0..F7 are commands (see
# fuzz/fuzz_conversion.cpp): F1 n value = whole value, F2 p = standard, F3 f n text = paste, F4 f = click,
# F5 b = keyboard mode, F6 f = other box, F7 = Backspace.
# A seed input NAME with the bytes TEXT (printf escapes) in the corpus DIR, written once: the corpus keeps what the
# runs found.
seed_in() {
    [ -e "$1/seed-$2" ] || printf "$3" >"$1/seed-$2"
}
seed() { seed_in "$corpus" "$@"; }
seed em4100-hex '\x00\x010012345678'
seed mifare4b-short-hex '\x01\x0112345\r'
seed mifare4b-hexr '\x01\x021234\r'
seed em4100-8h10d '\x00\x0512345678'
seed em4100-weg24a '\x00\x11123.45678'
seed em4100-weg24a-no-comma '\x00\x1112345678'
seed bytes8-8h10d '\x1d\x054294967295'
seed ntag-10h13d '\x10\x090001234567890'
seed mifare4b-data '\x01\x0012345678901234567890123456789012'
seed mifare7b-switch '\x02\x010123456789ABCD\xf2\x01\xf2\x02'
seed mifare4b-switch '\x01\x016789ABCD\xf2\x02'
seed dallas-data '\x20\x0001123456789ABC3D'
seed em4100-frame '\x00\x00FF80032992A63E30'
seed sgwin-frame '\x1e\x000060CAA4323E8600'
seed 16h20d-above '\x00\x0f99999999999999999999'
seed weg32a-second-separator '\x00\x1312345,6-7'
seed empty-enter '\x00\x05\r\xf2\x05'
seed paste-hex '\x00\x01\xf3\x01\x0aghijklmnop\xf2\x01'
seed paste-data '\x11\x00\xf3\x00\x14 04123456789ABC08 \r'
seed keyboard-mode '\x00\x01\xf5\x01\xf4\x010012345678\xf4\x05\xf5\x00\xf4\x02'
seed enter-value '\x0b\x01\xf1\x0e04123456789ABC\xf1\x03abc\xf7\xf7\r'
seed backspace '\x00\x0712345678901\xf7\xf78'

# The reader's replies: byte 0 splits each reply into two reads, then each reply is a length byte and its bytes,
# answering the link's requests in turn (the first poll carries sequence 1, its acknowledge 2).
reply_corpus=build/fuzz/corpus-reply
mkdir -p "$reply_corpus"
reply_seed() { seed_in "$reply_corpus" "$@"; }
tag_reply='\x05\x01\x0c\x00\x02\x01\x00\x00\x01\x00\x00\x00\x07\x00\x02\x00\x04\xa1\xb2\xc3\x11\x00'
ack_reply='\x05\x01\x04\x00\x02\x02\x00\x00\x02\x00\x00\x00\xaf\xe0'
poll1='\x05\x01\x04\x00\x01\x01\x00\x00\x01\x00\x00\x00\xdc\xe7'
reply_seed tag-then-ack "\x07\x16$tag_reply\x0e$ack_reply"
reply_seed echo-tag-then-ack "\x03\x24$poll1$tag_reply\x0e$ack_reply"
reply_seed tag-without-ack "\x00\x16$tag_reply"

# Raw Wiegand frames: hexadecimal, 0x, binary with blanks, a frame with a wrong parity, a frame with a lost digit.
wiegand_corpus=build/fuzz/corpus-wiegand
mkdir -p "$wiegand_corpus"
wiegand_seed() { seed_in "$wiegand_corpus" "$@"; }
wiegand_seed w26 '2F623AE'
wiegand_seed w34 '000F623AF'
wiegand_seed prefixed '0x2f623ae'
wiegand_seed binary '0b1 01111011 0001000111010111 0'
wiegand_seed parity '2F623AF'
wiegand_seed short '2F623A'

# Tag dumps: a Flipper .rfid, .nfc and .ibtn file, a Proxmark3 JSON dump, one with a wrong 1-Wire CRC.
dump_corpus=build/fuzz/corpus-dump
mkdir -p "$dump_corpus"
dump_seed() { seed_in "$dump_corpus" "$@"; }
dump_seed rfid 'Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 23 45 67 89\n'
dump_seed h10301 'Filetype: Flipper RFID key\nVersion: 1\nKey type: H10301\nData: 7B 11 D7\n'
dump_seed nfc 'Filetype: Flipper NFC device\nVersion: 4\nDevice type: NTAG/Ultralight\nUID: 04 A7 8B 62 C2 1B 90\nATQA: 00 44\nSAK: 00\nNTAG/Ultralight type: NTAG215\n'
dump_seed ibtn 'Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: 01 A2 B3 C4 D5 E6 F7 3D\n'
dump_seed ibtn-crc 'Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: 01 A2 B3 C4 D5 E6 F7 3E\n'
dump_seed proxmark '{\n  "Created": "proxmark3",\n  "FileType": "mfc v2",\n  "Card": {\n    "UID": "23AD7C86",\n    "SAK": "08"\n  }\n}\n'

# A 125 kHz module's bytes: the first byte chooses the chunk size; two good frames (one ended by CR LF), noise, a
# frame with a wrong checksum and a cut one.
serial_corpus=build/fuzz/corpus-serial125khz
mkdir -p "$serial_corpus"
serial_seed() { seed_in "$serial_corpus" "$@"; }
serial_seed two-tags '\x03\x02001234567808\x03noise\x020A1B2C3D4E4E\r\n\x03'
serial_seed bad-checksum '\x05\x02001234567800\x03\x02001234\x03'

# Runs one target on its corpus; a failure is remembered in $status and the run goes on with the next target.
status=0
fuzz() {
    local target=$1 max_len=$2 target_corpus=$3 target_status=0
    build/fuzz/fuzz/"$target" -max_len="$max_len" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$target_corpus" || target_status=$?
    if [ "$target_status" -ne 0 ]; then
        echo "fuzz.sh: $target failed (exit $target_status); inputs in $artifacts/" >&2
        status=$target_status
    fi
}
fuzz fuzz_conversion 256 "$corpus"
fuzz fuzz_reply 512 "$reply_corpus"
fuzz fuzz_wiegandframe 64 "$wiegand_corpus"
fuzz fuzz_tagdump 4096 "$dump_corpus"
fuzz fuzz_serial125khz 512 "$serial_corpus"
exit "$status"
