// The "prints" format: the check of the values against the conversions and the formatter that prints
// each conversion with a value of its own type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi/c_parser/parser_util.h"

namespace {

c_parser_val_t num(i32 v)
{
    c_parser_val_t r{};
    r.type = C_PARSER_TYPE_I32;
    r.val = v;
    return r;
}

c_parser_val_t str(const char *s)
{
    c_parser_val_t r{};
    r.type = C_PARSER_TYPE_STR;
    r.str = const_cast<char *>(s);
    // A number that a string value should never show. It reveals a formatter that reads val
    // without looking at the type: "%d" with a string must print 0 and not 4660.
    r.val = 0x1234;
    return r;
}

// Formats into a buffer filled with 0x7f, so the NUL found at index n must have been written by
// the formatter. The returned n excludes that terminator.
std::string format(const char *fmt, std::vector<c_parser_val_t> vals, u32 cap = 1013)
{
    std::string out(cap, '\x7f');
    const u32 n = parser_fmt_format(out.data(), cap, fmt, vals.data(), (u32)vals.size());
    EXPECT_EQ(out[n], '\0');
    return out.substr(0, n);
}

struct fmt_case {
    const char *fmt;
    std::vector<c_parser_val_t> vals;
    const char *expected;
};

TEST(PrintsFormat, EachConversionWithItsTypedValue)
{
    // A value of the wrong type prints as zero or a null pointer, never reinterpreted. "%n" uses
    // up a value and prints nothing, so "%n%d" with 7 and 8 gives "8". A negative "*" width means
    // left-aligned: -3 turns 1 into "1  ". "%hx" keeps the low 16 bits, 0x12345 to 2345, and "%c"
    // the low byte, 0x142 to B. Eight values for ten conversions leave the last two at 0.
    const fmt_case cases[] = {
        {"%d-%s", {num(5), str("ab")}, "5-ab"},
        {"%s", {num(5)}, "(null)"},
        {"%s", {str(nullptr)}, "(null)"},
        {"%f", {num(1)}, "0.000000"},
        {"%.1e|%E", {num(1), num(2)}, "0.0e+00|0.000000E+00"},
        {"%p", {num(1)}, "(nil)"},
        {"%*d|%-*d|", {num(4), num(42), num(3), num(7)}, "  42|7  |"},
        {"%*d", {num(-3), num(1)}, "1  "},
        {"%.*s", {num(2), str("abcd")}, "ab"},
        {"%n%d", {num(7), num(8)}, "8"},
        {"%x %X %o %u", {num(-1), num(255), num(8), num(-1)}, "ffffffff FF 10 4294967295"},
        {"%hx %hd %hu", {num(0x12345), num(65535), num(-1)}, "2345 -1 65535"},
        {"%lld %ld %Ld %Zd %li", {num(-5), num(6), num(7), num(8), num(9)}, "-5 6 7 8 9"},
        {"%c%c", {num(65), num(0x142)}, "AB"},
        {"%+05d|% d|%#x", {num(3), num(4), num(255)}, "+0003| 4|0xff"},
        {"100%%", {}, "100%"},
        {"%g %a %k!", {num(1)}, "%g %a %k!"},
        {"tail %5", {num(1)}, "tail %5"},
        {"%d", {str("12")}, "0"},
        {"%d%d%d%d%d%d%d%d%d%d", {num(1), num(2), num(3), num(4), num(5), num(6), num(7), num(8)}, "1234567800"},
        {"%s|%d", {}, "(null)|0"},
    };
    for (const fmt_case &c : cases) {
        EXPECT_EQ(format(c.fmt, c.vals), c.expected) << c.fmt;
    }
}

TEST(PrintsFormat, WidthsAndPrecisionsAreClampedToTheRoom)
{
    // The room is 1013 bytes including the terminator, so 1012 characters are the most: 1011
    // blanks and the 1. After "ab" there is room for 1010, which is 1009 zeros and the 1.
    EXPECT_EQ(format("%2000000000d", {num(1)}), std::string(1011, ' ') + "1");
    EXPECT_EQ(format("ab%.2000000000d", {num(1)}), "ab" + std::string(1009, '0') + "1");
    EXPECT_EQ(format("%*s", {num(2147483647), str("x")}), std::string(1011, ' ') + "x");
    EXPECT_EQ(format("%s%s", {str("abc"), str("def")}, 5), "abcd");
    EXPECT_EQ(format("abcdef", {}, 4), "abc");
    EXPECT_EQ(format("%d", {num(123456)}, 4), "123");
    EXPECT_EQ(format("x", {}, 1), "");
}

TEST(PrintsFormat, CheckClearsValuesThatDoNotFit)
{
    // The pairs are %s with 5, %d with "a", %f with 3, %c with "b", * with "c", its d with 9, and
    // the last %s with "d"; "%%" takes no value. A cleared record has type 0, number 0 and a null
    // string.
    std::vector<c_parser_val_t> v = {num(5), str("a"), num(3), str("b"), str("c"), num(9), str("d")};
    parser_fmt_check("%s %d %f %c %*d %%%s", v.data(), (u32)v.size());
    EXPECT_EQ(v[0].type, 0);
    EXPECT_EQ(v[0].val, 0);
    EXPECT_EQ(v[1].type, 0);
    EXPECT_EQ(v[1].str, nullptr);
    EXPECT_EQ(v[2].val, 0);
    EXPECT_EQ(v[3].type, C_PARSER_TYPE_STR); // %c takes its value unchanged
    EXPECT_EQ(v[4].type, 0);                 // the * of a width wants a number
    EXPECT_EQ(v[5].val, 9);
    EXPECT_EQ(v[6].type, C_PARSER_TYPE_STR);
}

TEST(PrintsFormat, CheckReadsNoValueBeyondTheCount)
{
    // One value and many conversions: the sanitizer sees any read past it.
    std::vector<c_parser_val_t> v = {num(5)};
    parser_fmt_check("%d %s %*.*d %f %p", v.data(), 1);
    EXPECT_EQ(v[0].val, 5);
    // A null array must be accepted even with a count of 9.
    parser_fmt_check("%f", nullptr, 9);
    EXPECT_EQ(format("%d %s %f", {num(2)}), "2 (null) 0.000000");
}

} // namespace
