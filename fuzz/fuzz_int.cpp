// The settings file's integer conversion against a plain reference.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "texts/text.h"

namespace {

// Reference: spaces, sign, then "$"/"0x" hex (any value up to 32 bits,
// wrapping) or decimal (signed 32-bit range); nothing after the digits.
bool reference(const std::string &s, int32_t *out)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        neg = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits is refused, as is empty text: "-", "$" and "0x" all end
    // here.
    if (i == s.size())
        return false;
    const std::string digits = s.substr(i);
    for (char c : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : (c >= '0' && c <= '9')))
            return false;
    // Leading zeros do not count towards the length limit below, which in turn keeps strtoull from
    // overflowing: ten decimal digits reach 9999999999 at most.
    size_t first = digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    if (significant.size() > (hex ? 8u : 10u))
        return false;
    const unsigned long long v = std::strtoull(significant.c_str(), nullptr, hex ? 16 : 10);
    // Hex wraps in unsigned arithmetic, where negating is well defined: "$FFFFFFFF" and "-$1" both
    // give -1.
    if (hex) {
        const uint32_t u = static_cast<uint32_t>(v);
        *out = static_cast<int32_t>(neg ? 0u - u : u);
        return true;
    }
    // The negative side reaches one further, so "-2147483648" passes and "2147483648" fails. The
    // negation is done in long long, as that magnitude does not fit in int32_t.
    if (v > (neg ? 2147483648ULL : 2147483647ULL))
        return false;
    *out = neg ? static_cast<int32_t>(-static_cast<long long>(v)) : static_cast<int32_t>(v);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string s(reinterpret_cast<const char *>(data), size);
    int32_t expected = 0;
    qint32 got = 0;
    const bool ok = reference(s, &expected);
    const bool gotOk = corvisel::toInt32(QByteArray(s.data(), static_cast<qsizetype>(s.size())), &got);
    // The values are compared only when both sides accept the text; after a refusal the output
    // means nothing.
    if (ok != gotOk || (ok && expected != got))
        abort();
    return 0;
}
