// The simulated reader's script: what each directive sets, what is refused and why, bounds against hostile input,
// and where the library form takes its script from.
#include "simscript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace codarvine::sim {
namespace {

// Runs ParseSimScript, DefaultSimScript and ScriptFromEnvironment on fixed tables and on seeded
// random text, comparing the resulting fields and error messages. Accepted texts go through this
// helper, which reports the parser's own message on failure and then hands back an empty script,
// so that the caller's size check ends the test before anything is indexed. Refused texts call
// ParseSimScript directly and compare its message. The environment tests share a fixture that
// writes script files to a temporary folder and answers variable lookups from a map, so the
// process's real environment plays no part.
SimScript Parse(std::string_view text) {
    std::string error;
    std::optional<SimScript> script = ParseSimScript(text, &error);
    EXPECT_TRUE(script.has_value()) << error;
    return script.value_or(SimScript{});
}

TEST(SimScriptParse, EveryDirectiveSetsItsPart) {
    const SimScript script = Parse("# bus\n"
                                   "reader \"Zorva Reader\" serial ZR01 location 0x2A\n"
                                   "device \"FT232R USB UART\"   # no serial\n"
                                   "echo on; delay 0; readid 65535; repeat 9000\n"
                                   "tag 2 04a1B2C3 at 100 for 50\n"
                                   "tag 13 - at 0\n");
    // ASSERT rather than EXPECT, as the lines below index the vector; a shorter list must end the
    // test here.
    ASSERT_EQ(script.devices.size(), 2U);
    EXPECT_EQ(script.devices[0].description, "Zorva Reader");
    EXPECT_EQ(script.devices[0].serial, "ZR01");
    EXPECT_EQ(script.devices[0].locationId, 0x2AU);
    EXPECT_TRUE(script.devices[0].reader);
    EXPECT_EQ(script.devices[1].description, "FT232R USB UART");
    EXPECT_EQ(script.devices[1].serial, "");
    EXPECT_EQ(script.devices[1].locationId, 0x1002U); // default: 0x1001 + position
    EXPECT_FALSE(script.devices[1].reader);
    EXPECT_TRUE(script.echo);
    EXPECT_EQ(script.replyDelay, 0);
    // 65535 is the largest value taken; the table of mistakes below holds 65536, the first one
    // refused.
    EXPECT_EQ(script.firstReadId, 65535);
    EXPECT_EQ(script.repeat, 9000);
    ASSERT_EQ(script.tags.size(), 2U);
    EXPECT_EQ(script.tags[0].chipType, 2);
    // Two digits make a byte and either case is read: 04a1B2C3 becomes four bytes.
    EXPECT_EQ(script.tags[0].code, (std::vector<std::uint8_t>{0x04, 0xA1, 0xB2, 0xC3}));
    EXPECT_EQ(script.tags[0].at, 100);
    EXPECT_EQ(script.tags[0].duration, 50);
    // A lone '-' stands for a tag without code bytes.
    EXPECT_TRUE(script.tags[1].code.empty());
    EXPECT_FALSE(script.tags[1].duration.has_value());
}

TEST(SimScriptParse, FaultsWithTheirTriggers) {
    // One script line and the whole fault it must give. Fields the line does not mention are
    // expected empty, not zero, except count, which is 1 when not written.
    struct Case {
        const char* line;
        SimFaultKind kind;
        std::optional<std::int64_t> value;
        // Also holds the number after 'open', which a failopen fault takes in place of 'request'.
        std::optional<std::uint32_t> firstRequest;
        std::uint32_t count;
        std::optional<std::int64_t> at;
        std::optional<std::int64_t> duration;
    };
    // The number after the fault's name is optional for late and cut: 'fault late 350 at 1000 for
    // 200' gives value 350, at 1000 and duration 200 with no first request, while 'fault late
    // request 1' leaves the value empty.
    const Case cases[] = {
        {"fault noreply request 3", SimFaultKind::NoReply, {}, 3, 1, {}, {}},
        {"fault noreply request 3 count 10", SimFaultKind::NoReply, {}, 3, 10, {}, {}},
        {"fault late request 1", SimFaultKind::LateReply, {}, 1, 1, {}, {}},
        {"fault late 350 at 1000 for 200", SimFaultKind::LateReply, 350, {}, 1, 1000, 200},
        {"fault badcrc at 0", SimFaultKind::BadCheckValue, {}, {}, 1, 0, {}},
        {"fault sequence request 2", SimFaultKind::WrongSequence, {}, 2, 1, {}, {}},
        {"fault kind4 request 2", SimFaultKind::Kind4, {}, 2, 1, {}, {}},
        {"fault status 5 request 1", SimFaultKind::Status, 5, 1, 1, {}, {}},
        {"fault cut request 1", SimFaultKind::CutFrame, {}, 1, 1, {}, {}},
        {"fault cut 5 request 1", SimFaultKind::CutFrame, 5, 1, 1, {}, {}},
        {"fault lostack request 2", SimFaultKind::LostAckReply, {}, 2, 1, {}, {}},
        {"fault unplug at 5000 for 2000", SimFaultKind::Unplug, {}, {}, 1, 5000, 2000},
        {"fault unplug request 4 for 300", SimFaultKind::Unplug, {}, 4, 1, {}, 300},
        {"fault failopen open 2 count 3", SimFaultKind::FailOpen, {}, 2, 3, {}, {}},
        {"fault failopen at 0 for 100", SimFaultKind::FailOpen, {}, {}, 1, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SimScript script = Parse(c.line);
        // A wrong number of faults ends the whole test, not just this row, so the rows after it
        // are not tried.
        ASSERT_EQ(script.faults.size(), 1U);
        const SimFault& f = script.faults[0];
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.firstRequest, c.firstRequest);
        EXPECT_EQ(f.count, c.count);
        // Optionals are compared whole, so 'at 0' must give a present zero; an empty value would
        // fail the badcrc row.
        EXPECT_EQ(f.at, c.at);
        EXPECT_EQ(f.duration, c.duration);
    }
}

TEST(SimScriptParse, MistakesAreNamedWithTheirLine) {
    struct Case {
        std::string text;
        // Only the beginning of the expected message, so a row may stop before the part it does
        // not care about.
        const char* error;
    };
    const Case cases[] = {
        {"blink on", "line 1: unknown directive 'blink'"},
        {"echo on\necho maybe", "line 2: echo is 'on' or 'off'"},
        {"echo on;delay -1", "line 2: delay must be a number from 0 to 60000, not '-1'"},
        {"delay 60001", "line 1: delay must be a number from 0 to 60000, not '60001'"},
        {"readid 65536", "line 1: read identifier must be a number from 0 to 65535, not '65536'"},
        {"reader \"Zorva Reader", "line 1: a quoted text is not closed"},
        {"reader", "line 1: missing description"},
        {"reader \"" + std::string(65, 'D') + "\"", "line 1: description must be printable text of at most 64"},
        {"reader R serial 12345678901234567", "line 1: serial number must be printable text of at most 16"},
        {"reader \"Zorva\" colour red", "line 1: unexpected 'colour'"},
        {"tag 2 04A1B2C at 0", "line 1: code bytes must be an even number of hexadecimal digits"},
        {"tag 2 04A1B2CG at 0", "line 1: '04A1B2CG' is not hexadecimal"},
        {"tag 2 " + std::string(130, 'A') + " at 0", "line 1: code bytes must be an even number"},
        {"tag 2 04A1B2C3", "line 1: a tag needs 'at <ms>'"},
        {"tag 70000 04 at 0", "line 1: chip type must be a number from 0 to 65535"},
        {"tag 2 04 at 0 for 0", "line 1: duration must be a number from 1"},
        {"fault melt request 1", "line 1: unknown fault 'melt'"},
        {"fault noreply", "line 1: a fault needs 'request <n>' or 'at <ms>'"},
        {"fault noreply request 0", "line 1: request number must be a number from 1"},
        {"fault status request 1", "line 1: status must be a number from 1 to 5, not 'request'"},
        {"fault status 6 request 1", "line 1: status must be a number from 1 to 5, not '6'"},
        {"fault failopen request 1", "line 1: a failing open needs 'open <n>' or 'at <ms>'"},
        {"fault noreply open 1", "line 1: a fault needs 'request <n>' or 'at <ms>'"},
        {"fault noreply request 1 for 5", "line 1: unexpected 'for'"},
        {"repeat 0x", "line 1: repeat period must be a number from 1"},
        {"delay 99999999999999999999999", "line 1: delay must be a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ParseSimScript(c.text, &error).has_value());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0U) << error;
    }
}

TEST(SimScriptParse, BoundsKeepOversizedScriptsOut) {
    struct Case {
        std::string text;
        const char* error;
    };
    std::string devices;
    std::string tags;
    std::string faults;
    for (std::size_t i = 0; i <= kMaxDevices; ++i) {
        devices += "device D\n";
    }
    for (std::size_t i = 0; i <= kMaxTags; ++i) {
        tags += "tag 1 00 at 0\n";
    }
    for (std::size_t i = 0; i <= kMaxFaults; ++i) {
        faults += "fault noreply request 1\n";
    }
    // The limits stand as plain numbers in these messages, so changing one of the constants means
    // changing its row too. The first text is a single comment, leaving only its length to refuse;
    // that message carries no line number.
    const Case cases[] = {
        {std::string(kMaxScriptSize + 1, '#'), "the script is longer than 65536 bytes"},
        {devices, "line 17: more than 16 devices"},
        {tags, "line 257: more than 256 tags"},
        {faults, "line 257: more than 256 faults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_FALSE(ParseSimScript(c.text, &error).has_value());
        EXPECT_EQ(error, c.error);
    }
    // Exactly at the limit is still accepted. The call also shows that the error argument may be
    // left out.
    EXPECT_TRUE(ParseSimScript(std::string(kMaxScriptSize, '#')).has_value());
}

TEST(SimScriptParse, ArbitraryBytesAreRefusedOrParsedNeverFatal) {
    // Words of the grammar mixed with random bytes (controls, quotes, separators, high bytes).
    const std::vector<std::string> pieces = {"reader", "device", "\"", "tag", "fault", "at", "for", "request", "0x",
                                             "-",      "echo",   "on", ";",   "\n",    "#",  "99",  "status",  " "};
    // A fixed seed gives the same 3000 texts on every run, so a failing round can be repeated. The
    // numbers are taken straight from the generator, whose sequence the C++ standard fixes, unlike
    // that of the library's distributions.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            if (random() % 2 == 0) {
                text += pieces[random() % pieces.size()];
            } else {
                // Zero bytes can occur too; the text is passed with its length, so they do not cut
                // it short.
                text += static_cast<char>(random() % 256);
            }
        }
        std::string error;
        const std::optional<SimScript> script = ParseSimScript(text, &error);
        // Exactly one of the two must hold: a script without a message, or a message without a
        // script. The error string is new in each round, so no earlier message can leak in.
        EXPECT_NE(script.has_value(), !error.empty()) << text;
    }
}

TEST(SimScriptDefault, OneReaderAndTagsOfFourStandardsWithTheCodeLengthsTheHostTakes) {
    const SimScript script = DefaultSimScript();
    ASSERT_FALSE(script.devices.empty());
    EXPECT_EQ(script.devices[0].description, "Zorva Reader");
    EXPECT_TRUE(script.devices[0].reader);
    // Counts over all devices, as the default may list others that are not readers.
    EXPECT_EQ(std::count_if(script.devices.begin(), script.devices.end(), [](const SimDevice& d) { return d.reader; }),
              1);
    // Code bytes the host takes per chip type: EM4100 8, Mifare 4B 4, NTAG 7, Dallas 8.
    const std::map<std::uint16_t, std::size_t> expected = {{1, 8}, {2, 4}, {9, 7}, {13, 8}};
    // Keyed by chip type, so a later tag of the same type replaces the earlier length. The
    // comparison below fixes which types occur and their code lengths, not how many tags there
    // are.
    std::map<std::uint16_t, std::size_t> found;
    for (const SimTag& tag : script.tags) {
        found[tag.chipType] = tag.code.size();
        EXPECT_TRUE(tag.duration.has_value());
    }
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(script.repeat.has_value());
}

class ScriptFromEnvironmentTest : public ::testing::Test {
protected:
    // Also right for a test that wrote no file: remove_all on a folder that does not exist does
    // nothing.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Binary mode keeps the content byte for byte, without line break translation on Windows. The
    // unnamed stream closes at the end of its statement, so the file is complete before its path
    // is returned.
    std::string file(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(m_folder);
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // Answers as getenv does, with null for a variable that is not set. The pointers lead into
    // this call's own copy of the map and are valid only until it returns.
    ScriptChoice choose(std::map<std::string, std::string> environment) {
        return ScriptFromEnvironment([&environment](const char* name) -> const char* {
            const auto found = environment.find(name);
            return found != environment.end() ? found->second.c_str() : nullptr;
        });
    }

    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() /
        ("codarvine-simscript-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

TEST_F(ScriptFromEnvironmentTest, FileFirstThenInlineTextThenTheDefault) {
    const std::string good = file("good.txt", "reader \"From File\"\n");
    const std::string bad = file("bad.txt", "reader \"From File\"\nwobble\n");
    // Past the limit by ten bytes, all of them comment, so nothing but the size can be the reason
    // for refusal.
    const std::string huge = file("huge.txt", std::string(kMaxScriptSize + 10, '#'));
    // A path in an existing folder to a file that is never written.
    const std::string missing = (m_folder / "missing.txt").string();
    struct Case {
        std::map<std::string, std::string> environment;
        std::string firstDevice;
        std::string error;
    };
    // An empty variable counts as not set. A faulty source is dropped whole and gives way to the
    // default: bad.txt begins with a valid reader line, yet the first device is 'Zorva Reader',
    // not 'From File'. The message names the variable, and for a file its path, before the
    // parser's own text.
    const Case cases[] = {
        {{}, "Zorva Reader", ""},
        {{{"CODARVINE_SIMREADER", ""}}, "Zorva Reader", ""},
        {{{"CODARVINE_SIMREADER", "reader \"Inline\";echo on"}}, "Inline", ""},
        {{{"CODARVINE_SIMREADER_SCRIPT", good}, {"CODARVINE_SIMREADER", "reader \"Inline\""}}, "From File", ""},
        {{{"CODARVINE_SIMREADER", "reader \"Inline\";wobble"}},
         "Zorva Reader",
         "CODARVINE_SIMREADER: line 2: unknown directive 'wobble'"},
        {{{"CODARVINE_SIMREADER_SCRIPT", bad}},
         "Zorva Reader",
         "CODARVINE_SIMREADER_SCRIPT file " + bad + ": line 2: unknown directive 'wobble'"},
        {{{"CODARVINE_SIMREADER_SCRIPT", missing}},
         "Zorva Reader",
         "CODARVINE_SIMREADER_SCRIPT file " + missing + ": cannot be read"},
        {{{"CODARVINE_SIMREADER_SCRIPT", huge}},
         "Zorva Reader",
         "CODARVINE_SIMREADER_SCRIPT file " + huge + ": the script is longer than 65536 bytes"},
        {{{"CODARVINE_SIMREADER", std::string(kMaxScriptSize + 10, '#')}},
         "Zorva Reader",
         "CODARVINE_SIMREADER: the script is longer than 65536 bytes"},
#if defined(__unix__) || defined(__APPLE__)
        // A file without end: only a bounded read comes back.
        {{{"CODARVINE_SIMREADER_SCRIPT", "/dev/zero"}},
         "Zorva Reader",
         "CODARVINE_SIMREADER_SCRIPT file /dev/zero: the script is longer than 65536 bytes"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstDevice + " / " + c.error);
        const ScriptChoice choice = choose(c.environment);
        ASSERT_FALSE(choice.script.devices.empty());
        // Each source names its first device differently, so the description tells which one was
        // used.
        EXPECT_EQ(choice.script.devices[0].description, c.firstDevice);
        EXPECT_EQ(choice.error, c.error);
    }
}

} // namespace
} // namespace codarvine::sim
