/*
 * Turns values into text: `toString` picks the form by the kind held and sends each float,
 * including those inside colours and vectors, through `formatFloat`, so that they are all rounded
 * and written alike.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cmath>

#include "platform/core/GameObject.h"

namespace curbside {

std::string formatFloat(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also for -0
    char buf[64];
    // Seven digits count across the whole number: 1234567.8 gives 1234568, and 12345678 gives
    // 1.234568e+07. The longest result is far below 64 characters, so the error code is not looked
    // at.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    return std::string(buf, res.ptr);
}

std::string_view Value::kindName() const {
    // The cases follow the order of the types in `Value::Storage`; moving or inserting one there
    // shifts these numbers.
    switch (v_.index()) {
        case 0:
            return "null";
        case 1:
            return "bool";
        case 2:
            return "int";
        case 3:
            return "float";
        case 4:
            return "text";
        case 5:
            return "colour";
        case 6:
            return "vector";
        case 7:
            return "object";
        default:
            return "resource";
    }
}

std::string Value::toString() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return std::string(formatBool(b)); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return formatFloat(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Color c) const {
            return "RGBA(" + formatFloat(c.r) + ", " + formatFloat(c.g) + ", " + formatFloat(c.b) +
                   ", " + formatFloat(c.a) + ")";
        }
        std::string operator()(Vec3 v) const {
            return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
        }
        std::string operator()(const ObjectValue& o) const {
            // A reference to nothing reads the same as an empty value.
            return o.object ? o.object->name() : "null";
        }
        std::string operator()(const AssetValue& a) const {
            return a.path.empty() ? "null" : a.path;
        }
    };
    return std::visit(Visitor{}, v_);
}

}  // namespace curbside
