// A small reader of JSON text for the dump files other tools write: the whole tree of values, each with the line it
// starts on, so that a message can name the line and the key of a value that is wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text; // a string's characters (escapes resolved) or a number as written; "true"/"false" for Bool
    std::vector<JsonValue> items;
    std::vector<JsonMember> members; // in the order written
    int line = 1;

    // The first member of an object named `key`, or nullptr (also for a value that is no object).
    const JsonValue* member(std::string_view key) const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

struct JsonReading {
    bool ok = false;
    JsonValue value;
    int errorLine = 0;
    std::string error; // why the text is no JSON, when !ok
};

// Reads one JSON value filling the whole text (blanks around it allowed). Nesting deeper than 64 levels is refused
// rather than followed.
JsonReading ReadJson(std::string_view text);

} // namespace codarvine
