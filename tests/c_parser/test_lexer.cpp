// The script lexer: tokens, numbers and their limits, names, strings, comments, lines, byte lists.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hmi/c_parser/parser_util.h"

namespace {

using tokens_t = std::vector<std::pair<i32, std::string>>;

// Collects code and text of the tokens up to TK_END, which itself is left out. The limit of 100
// rounds stops the test from hanging if the lexer no longer advances.
tokens_t scan(const std::string &text)
{
    parser_lex_t lx;
    parser_lex_init(&lx, text.c_str());
    tokens_t out;
    for (int guard = 0; guard < 100; guard++) {
        parser_lex_next(&lx);
        if (lx.tk == TK_END)
            break;
        out.emplace_back(lx.tk, lx.tk_text);
    }
    return out;
}

struct token_case {
    const char *text;
    tokens_t tokens;
};

TEST(Lexer, TokenSequences)
{
    // The character right after a name decides its kind: "page(" is TK_API, while "page (" with a
    // blank is TK_SYM, and "[" makes it TK_ARRAY. Keywords win over this, so "if(" stays TK_IF,
    // but "iffy(" is a call. A dotted name stays TK_DOTTED whatever follows. A minus is never part
    // of a number. A comment ends before the line end, so the newline token still appears, and a
    // UTF-8 character yields one unknown token per byte.
    const token_case cases[] = {
        {"a/=2", {{TK_SYM, "a"}, {TK_DIV_SET, "/="}, {TK_NUM, "2"}}},
        {"x -= 1", {{TK_SYM, "x"}, {TK_SUB_SET, "-="}, {TK_NUM, "1"}}},
        {"+ ++ += - -- -= * *= / /= % %=",
         {{'+', "+"},
          {TK_INC, "++"},
          {TK_ADD_SET, "+="},
          {'-', "-"},
          {TK_DEC, "--"},
          {TK_SUB_SET, "-="},
          {'*', "*"},
          {TK_MUL_SET, "*="},
          {'/', "/"},
          {TK_DIV_SET, "/="},
          {'%', "%"},
          {TK_MOD_SET, "%="}}},
        {"= == ! != < <= > >= && ||",
         {{'=', "="},
          {TK_EQ, "=="},
          {'!', "!"},
          {TK_NE, "!="},
          {'<', "<"},
          {TK_LE, "<="},
          {'>', ">"},
          {TK_GE, ">="},
          {TK_AND, "&&"},
          {TK_OR, "||"}}},
        {"{}()[],;.\n",
         {{'{', "{"},
          {'}', "}"},
          {'(', "("},
          {')', ")"},
          {'[', "["},
          {']', "]"},
          {',', ","},
          {';', ";"},
          {'.', "."},
          {'\n', "\n"}}},
        {"a | b", {{TK_SYM, "a"}, {TK_UNKNOWN, "|"}, {TK_SYM, "b"}}},
        {"a & b", {{TK_SYM, "a"}, {TK_UNKNOWN, "&"}, {TK_SYM, "b"}}},
        {"-5", {{'-', "-"}, {TK_NUM, "5"}}},
        {"btn1.txt", {{TK_DOTTED, "btn1.txt"}}},
        {"page2.txt1.txt(", {{TK_DOTTED, "page2.txt1.txt"}, {'(', "("}}},
        {"a.1b[", {{TK_DOTTED, "a.1b"}, {'[', "["}}},
        {"wid[3]", {{TK_ARRAY, "wid"}, {'[', "["}, {TK_NUM, "3"}, {']', "]"}}},
        {"page(", {{TK_API, "page"}, {'(', "("}}},
        {"page (", {{TK_SYM, "page"}, {'(', "("}}},
        {"if(", {{TK_IF, "if"}, {'(', "("}}},
        {"iffy(", {{TK_API, "iffy"}, {'(', "("}}},
        {"int if else while for",
         {{TK_INT, "int"}, {TK_IF, "if"}, {TK_ELSE, "else"}, {TK_WHILE, "while"}, {TK_FOR, "for"}}},
        {"while(x)", {{TK_WHILE, "while"}, {'(', "("}, {TK_SYM, "x"}, {')', ")"}}},
        {"_a1 B_2", {{TK_SYM, "_a1"}, {TK_SYM, "B_2"}}},
        {"a // note\nb", {{TK_SYM, "a"}, {'\n', "\n"}, {TK_SYM, "b"}}},
        {"// only a comment", {}},
        {"a\t\r b", {{TK_SYM, "a"}, {TK_SYM, "b"}}},
        {"\xC3\xA9", {{TK_UNKNOWN, "\xC3"}, {TK_UNKNOWN, "\xA9"}}},
        {"@#", {{TK_UNKNOWN, "@"}, {TK_UNKNOWN, "#"}}},
        {"12ab", {{TK_NUM, "12"}, {TK_SYM, "ab"}}},
    };
    for (const token_case &c : cases)
        EXPECT_EQ(scan(c.text), c.tokens) << c.text;
}

struct number_case {
    const char *text;
    i32 code;
    i32 value;
};

TEST(Lexer, Numbers)
{
    // Decimal and hex have different limits. 2147483648 is one above INT32_MAX and gives
    // TK_NUM_BIG, while hex keeps the low 32 bits, so 0x123456789 becomes 0x23456789 and
    // 0xFFFFFFFF becomes -1. A decimal number with a leading zero gets a code of its own, but a
    // single 0 is an ordinary number.
    const number_case cases[] = {
        {"0", TK_NUM, 0},
        {"7", TK_NUM, 7},
        {"2147483647", TK_NUM, 2147483647},
        {"2147483648", TK_NUM_BIG, 0},
        {"18446744073709551617", TK_NUM_BIG, 0}, // would wrap to 1 in 64 bits
        {"999999999999999999999999999999", TK_NUM_BIG, 0},
        {"0x1F", TK_NUM, 31},
        {"0Xff", TK_NUM, 255},
        {"0xFFFFFFFF", TK_NUM, -1},
        {"0x123456789", TK_NUM, 0x23456789}, // hex wraps without limit
        {"0x", TK_NUM, 0},
        {"007", TK_NUM_ZERO, 0},
        {"00", TK_NUM_ZERO, 0},
    };
    for (const number_case &c : cases) {
        parser_lex_t lx;
        parser_lex_init(&lx, c.text);
        parser_lex_next(&lx);
        EXPECT_EQ(lx.tk, c.code) << c.text;
        // The value is compared for TK_NUM alone; in the other rows the 0 is a filler and says
        // nothing about tk_val.
        if (c.code == TK_NUM) {
            EXPECT_EQ(lx.tk_val, c.value) << c.text;
        }
        parser_lex_next(&lx);
        EXPECT_EQ(lx.tk, TK_END) << c.text << ": the number is one token";
    }
}

TEST(Lexer, LongTokens)
{
    const std::string name30(30, 'n');
    const std::string name31(31, 'n');
    const std::string digits31(31, '9');
    const std::string str40(40, 's');
    // tk_text holds at most 30 characters while tk_len counts the full length. A name of 31 is
    // therefore TK_TOO_LONG with length 31. Strings are exempt: 40 characters still give TK_STR,
    // with a cut tk_text. In the last row "a." takes two of the 30 places, which leaves 28 for the
    // n's.
    const struct {
        std::string text;
        i32 code;
        std::string token_text;
        i32 len;
    } cases[] = {
        {name30, TK_SYM, name30, 30},
        {name31, TK_TOO_LONG, name30, 31},
        {digits31, TK_TOO_LONG, std::string(30, '9'), 31},
        {"\"" + str40 + "\"", TK_STR, std::string(30, 's'), 40},
        {"\"" + str40, TK_STR_OPEN, std::string(30, 's'), 40},
        {"a." + name30, TK_TOO_LONG, "a." + std::string(28, 'n'), 32},
    };
    for (const auto &c : cases) {
        parser_lex_t lx;
        parser_lex_init(&lx, c.text.c_str());
        parser_lex_next(&lx);
        EXPECT_EQ(lx.tk, c.code) << c.text;
        EXPECT_STREQ(lx.tk_text, c.token_text.c_str()) << c.text;
        EXPECT_EQ(lx.tk_len, c.len) << c.text;
    }
}

TEST(Lexer, Strings)
{
    // The token text is raw: a\"b counts four characters, backslash included. A quote after a
    // backslash never closes the string, not even when that backslash is itself the second of a
    // pair, which is why the last row stays open up to the end of the text.
    const struct {
        const char *text;
        i32 code;
        const char *raw; // token text
        i32 len;
        const char *rest; // the text after the token
    } cases[] = {
        {"\"abc\";", TK_STR, "abc", 3, ";"},
        {"\"\"", TK_STR, "", 0, ""},
        {"\"a\\\"b\"x", TK_STR, "a\\\"b", 4, "x"},
        {"\"a(b)//c\"", TK_STR, "a(b)//c", 7, ""},
        {"\"abc", TK_STR_OPEN, "abc", 3, ""},
        {"\"ab\\\"", TK_STR_OPEN, "ab\\\"", 4, ""}, // a string cannot end in a backslash
        {"\"a\\\\\"", TK_STR_OPEN, "a\\\\\"", 4, ""},
    };
    for (const auto &c : cases) {
        parser_lex_t lx;
        parser_lex_init(&lx, c.text);
        parser_lex_next(&lx);
        EXPECT_EQ(lx.tk, c.code) << c.text;
        EXPECT_STREQ(lx.tk_text, c.raw) << c.text;
        EXPECT_EQ(lx.tk_len, c.len) << c.text;
        EXPECT_STREQ(lx.cur, c.rest) << c.text;
        // tk_str points into the source just behind the opening quote. Together with tk_len it
        // gives access to the whole string where tk_text has been cut at 30 characters.
        if (c.code == TK_STR) {
            EXPECT_EQ(lx.tk_str, c.text + 1) << c.text;
        }
    }
}

TEST(Lexer, EndTokenRepeatsAndKeepsTheCursorOnTheTerminator)
{
    // An array and not a temporary, so that the cursor can be compared with text + 1, the address
    // of the NUL. Reading on at the end must not move past it, and tk_text keeps the last real
    // token, "a".
    const char text[] = "a";
    parser_lex_t lx;
    parser_lex_init(&lx, text);
    parser_lex_next(&lx);
    for (int i = 0; i < 3; i++) {
        parser_lex_next(&lx);
        EXPECT_EQ(lx.tk, TK_END);
        EXPECT_EQ(lx.cur, text + 1);
        EXPECT_STREQ(lx.tk_text, "a");
    }
}

TEST(Unescape, Pairs)
{
    // Pairs are replaced from left to right: in \\n the first two characters become one backslash,
    // and the n that follows is plain. The count limits what is read, so with a count of 3 the n
    // of "ab\n" is out of reach and the backslash is copied as it is.
    const struct {
        std::string src;
        u32 len;
        std::string out;
    } cases[] = {
        {"a\\\"b", 4, "a\"b"},     {"\\\\", 2, "\\"},
        {"x\\ny\\r", 6, "x\ny\r"}, {"\\t", 2, "\\t"},                // other escapes stay as written
        {"\\\\n", 3, "\\n"},                                         // the pair \\ first, then a plain n
        {"ab\\", 3, "ab\\"},                                         // a backslash that ends the count stays
        {"ab\\n", 3, "ab\\"},                                        // a pair cut by the count is not replaced
        {"abcdef", 4, "abcd"},     {std::string("a\0b", 3), 3, "a"}, // a NUL is copied like any other character
    };
    for (const auto &c : cases) {
        char dst[32];
        // The fill makes a missing terminator visible, since the comparison would run on into the
        // Z characters.
        memset(dst, 'Z', sizeof(dst));
        parser_str_unescape(dst, c.src.data(), c.len);
        EXPECT_STREQ(dst, c.out.c_str()) << c.src;
    }
    // The cat variant appends at the NUL already in dst, so "12" grows to "123", a newline and
    // "4".
    char dst[32] = "12";
    parser_str_unescape_cat(dst, "3\\n4", 4);
    EXPECT_STREQ(dst, "123\n4");
}

TEST(Lexer, LineNumbers)
{
    const char text[] = "x=1;\r\ny=2;\n\nz";
    const struct {
        int tokens; // tokens read
        i32 code;
        u16 line;
        std::string line_text;
    } cases[] = {
        {1, TK_SYM, 1, "x=1;"}, {4, ';', 1, "x=1;"},   {5, '\n', 1, "x=1;"}, // a line end belongs to the line it ends
        {6, TK_SYM, 2, "y=2;"}, {10, '\n', 2, "y=2;"}, {11, '\n', 3, ""},    {12, TK_SYM, 4, "z"},
    };
    for (const auto &c : cases) {
        parser_lex_t lx;
        parser_lex_init(&lx, text);
        for (int i = 0; i < c.tokens; i++)
            parser_lex_next(&lx);
        EXPECT_EQ(lx.tk, c.code) << c.tokens;
        EXPECT_EQ(parser_lex_line(&lx), c.line) << c.tokens;
        EXPECT_EQ(std::string(parser_lex_line_start(&lx), parser_lex_line_len(&lx)), c.line_text) << c.tokens;
    }
}

TEST(Lexer, HexByteLists)
{
    // A return of -1 means that the text is no byte list, and then neither the bytes nor the
    // cursor are checked. On success the terminator has been consumed, so the rest starts behind
    // the ")". With a maximum of 2 the third pair is still read and the result stays 2. "41 " is a
    // list because a blank follows the pair, while "41" at the end of the text is not.
    const struct {
        const char *text;
        u32 max;
        i32 result;
        std::vector<u8> bytes;
        const char *rest;
    } cases[] = {
        {"01 ff 7A);", 256, 3, {0x01, 0xFF, 0x7A}, ";"},
        {")", 256, 0, {}, ""},
        {"  0a)", 256, 1, {0x0A}, ""},
        {"1 2)", 256, -1, {}, nullptr},
        {"0g)", 256, -1, {}, nullptr},
        {"123)", 256, -1, {}, nullptr},        // a pair must be followed by a blank or the terminator
        {"41 42 43)", 2, 2, {0x41, 0x42}, ""}, // further pairs are read but dropped
        {"41 ", 256, 1, {0x41}, ""},           // the end of the text stops the list
        {"41", 256, -1, {}, nullptr},
    };
    for (const auto &c : cases) {
        parser_lex_t lx;
        parser_lex_init(&lx, c.text);
        u8 buf[256] = {};
        i32 r = parser_lex_hex_bytes(&lx, ')', buf, c.max);
        EXPECT_EQ(r, c.result) << c.text;
        if (r >= 0) {
            EXPECT_EQ(std::vector<u8>(buf, buf + r), c.bytes) << c.text;
            EXPECT_STREQ(lx.cur, c.rest) << c.text;
        }
    }
}

} // namespace
