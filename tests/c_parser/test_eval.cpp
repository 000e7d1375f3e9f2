// Evaluation: arithmetic, precedence, conditions, statements, locals and string operations.
#include <gtest/gtest.h>

#include "c_parser/fakes.h"
#include "hmi/c_parser/parser_var.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "lvgl.h"

namespace {

// The fixture gives a test a fresh fake environment first and leaves UTF-8 installed afterwards.
// The table tests also call fake::reset() themselves before a row, because SetUp runs once per
// test and not once per row.
class Eval : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fake::reset();
    }
    void TearDown() override
    {
        // CharactersAreCountedInTheConfiguredEncoding ends on a double-byte row, so without this
        // line that encoding would still be installed after the test.
        lv_txt_enc_utf8_install();
    }
};

// A script and the number it must leave in n0.val. After a reset n0.val is 0, so an expected 0 can
// also mean that the assignment in the script was never reached.
struct value_case {
    const char *text;
    i32 n0; // n0.val after the run
};

TEST_F(Eval, Arithmetic)
{
    // Results wrap in 32 bits: 65536 * 65536 is 2^32, which becomes 0, and adding 5 gives 5. Hex
    // 0xFFFFFFFF reads as -1, so 16 + -1 is 15. Division truncates towards zero (-7 / 2 is -3) and
    // a remainder takes the sign of the left operand. INT32_MIN / -1 must return INT32_MIN, a
    // division that is undefined in plain C++. The compound row goes 5, 8, 16, 15, 5, 2. The blank
    // in "- - 4" matters, because "--" is a token of its own.
    const value_case cases[] = {
        {"n0.val = 1 + 2 * 3;", 7},
        {"n0.val = (1 + 2) * 3;", 9},
        {"n0.val = 10 - 2 - 3;", 5},
        {"n0.val = 100 / 10 / 5;", 2},
        {"n0.val = 7 / 2;", 3},
        {"n0.val = -7 / 2;", -3},
        {"n0.val = -7 % 3;", -1},
        {"n0.val = 7 % -3;", 1},
        {"n0.val = 2 * -3;", -6},
        {"n0.val = - - 4;", 4},
        {"n0.val = -(2 + 3) * 2;", -10},
        {"n0.val = 0x10 + 0xFFFFFFFF;", 15},
        {"n0.val = 2147483647 + 1;", INT32_MIN},
        {"n0.val = 65536 * 65536 + 5;", 5},
        {"n0.val = -2147483647 - 2;", INT32_MAX},
        {"n0.val = (-2147483647 - 1) / -1;", INT32_MIN},
        {"n0.val = (-2147483647 - 1) % -1;", 0},
        {"n0.val = 5; n0.val += 3; n0.val *= 2; n0.val -= 1; n0.val /= 3; n0.val %= 3;", 2},
        {"n0.val = 9; n0.val++; n0.val++; n0.val--;", 10},
        {"n0.val = 2147483647; n0.val++;", INT32_MIN},
        {"n0.val = btn1.opa + 1;", 101},
        {"n0.val = n0.val + 1; n0.val = n0.val + 1;", 2},
    };
    for (const value_case &c : cases) {
        fake::reset();
        EXPECT_EQ(fake::run(c.text), 0) << c.text << ": " << fake::err().msg;
        EXPECT_EQ(fake::num("n0.val"), c.n0) << c.text;
    }
}

TEST_F(Eval, ComputedValueKeepsTheLeftOperandsType)
{
    // Captured through a command argument, the only place a computed record is visible.
    ASSERT_EQ(fake::run("any(btn1.opa + 1, -btn1.opa, 1 + btn1.opa);"), 0);
    // ASSERT and not EXPECT, because the next line indexes calls[0] and must not run on an empty
    // list.
    ASSERT_EQ(fake::S().calls.size(), 1u);
    const fake::call_t &c = fake::S().calls[0];
    // btn1.opa is an unsigned byte that starts at 100. With it on the left, 100 + 1 stays U8.
    // Negation moves to the signed I8, which can hold -100, and with the literal 1 on the left the
    // sum is I32.
    EXPECT_EQ(c.types[0], C_PARSER_TYPE_U8);
    EXPECT_EQ(c.vals[0], 101);
    EXPECT_EQ(c.types[1], C_PARSER_TYPE_I8);
    EXPECT_EQ(c.vals[1], -100);
    EXPECT_EQ(c.types[2], C_PARSER_TYPE_I32);
}

TEST_F(Eval, Conditions)
{
    // In "1 && 0 || 1" the false term stands before ||, so the last 1 is still read and the result
    // is true. In "0 && 1 || 1" it stands before &&, which ends the evaluation with false, where C
    // would give true. A string counts as true when it isn't empty. 0x80000000 is below zero
    // because it is held as INT32_MIN.
    const value_case cases[] = {
        {"if (1 < 2) {n0.val = 1;}", 1},
        {"if (2 <= 2) {n0.val = 1;}", 1},
        {"if (-1 > 0) {n0.val = 1;}", 0},
        {"if (3 >= 4) {n0.val = 1;}", 0},
        {"if (3 == 3) {n0.val = 1;}", 1},
        {"if (3 != 3) {n0.val = 1;}", 0},
        {"if (0x80000000 < 0) {n0.val = 1;}", 1}, // signed comparison
        {"if (5) {n0.val = 1;}", 1},
        {"if (0) {n0.val = 1;}", 0},
        {"if (1 && 0 || 1) {n0.val = 1;}", 1},
        {"if (0 || 0 || 1) {n0.val = 1;}", 1},
        {"if (0 && 1 || 1) {n0.val = 1;}", 0}, // a false term before && decides the whole condition
        {"if (1 || x.y) {n0.val = 1;}", 1},    // short-circuit: x.y is never resolved
        {"if (0 && x.y) {n0.val = 1;}", 0},
        {"if (0 && (x.y)) {n0.val = 1;} n1.val = 2;", 0},
        {"if (\"ab\" == \"ab\") {n0.val = 1;}", 1},
        {"if (\"ab\" == \"abc\") {n0.val = 1;}", 0},
        {"if (\"ab\" != \"ac\") {n0.val = 1;}", 1},
        {"if (\"a\\\"\" == \"a\\\"\") {n0.val = 1;}", 1},
        {"if (\"\") {n0.val = 1;}", 0},
        {"if (\"x\") {n0.val = 1;}", 1},
        {"if (btn1.name == \"btn1\") {n0.val = 1;}", 1},
        {"if (txt1.txt.str) {n0.val = 1;}", 0},
        {"if (txt1.txt.str == \"\") {n0.val = 1;}", 1},
    };
    for (const value_case &c : cases) {
        fake::reset();
        EXPECT_EQ(fake::run(c.text), 0) << c.text << ": " << fake::err().msg;
        EXPECT_EQ(fake::num("n0.val"), c.n0) << c.text;
    }
}

TEST_F(Eval, Statements)
{
    // Locals start at 0 and the comma between them may be missing, so "int a b = 2" gives a = 0, b
    // = 2 and c = 2. The while row with i adds 100 once, when i is 2, and then the final i of 3,
    // which makes 103. In the escape row the variable holds three characters after the assignment
    // while the literal is compared as four, with its backslash, so the else branch sets 2. covx
    // writes its result into the variable passed as second argument.
    const value_case cases[] = {
        {"if (1) {n0.val = 1;} else {n0.val = 2;}", 1},
        {"if (0) {n0.val = 1;} else {n0.val = 2;}", 2},
        {"if (0) {n0.val = 1;} else if (1) {n0.val = 3;} else {n0.val = 4;}", 3},
        {"if (0) {n0.val = 1;} else if (0) {n0.val = 3;} else {n0.val = 4;}", 4},
        {"if (1) {n0.val = 1;} else if (1) {n0.val = 3;} else {n0.val = 4;}", 1},
        // Kept: an else part that is a plain statement runs even after the if branch.
        {"if (1) {n0.val = 1;} else n0.val = n0.val + 10;", 11},
        {"if (1) {n0.val = 1;} else", 1},
        {"if (1)\n{\nn0.val = 1;\n}\nelse\n{\nn0.val = 2;\n}\n", 1},
        {"while (n0.val < 5) {n0.val++;}", 5},
        {"while (0) {n0.val = 9;} n0.val += 1;", 1},
        {"for (n1.val = 0; n1.val < 4; n1.val++) {n0.val += n1.val;}", 6},
        {"for (n1.val = 9; n1.val < 4; n1.val++) {n0.val = 1;} n0.val += 2;", 2},
        {"for (n1.val = 0; n1.val < 3; n1.val++) {for (btn1.opa = 0; btn1.opa < 3; btn1.opa++) {n0.val++;}}", 9},
        {"{ { n0.val = 3; } }", 3},
        {";;\n\n; n0.val = 1;", 1},
        {"n0.val = 1; // comment\nn0.val += 1;", 2},
        {"page(0); n0.val = 3;", 0}, // the first page ends the run
        {"int a = 5, b; a += b * 2; n0.val = a;", 5},
        {"int a; a = a + 1; n0.val = a;", 1},
        {"int a b = 2; int c = a + b; n0.val = c;", 2},
        {"int i, s; for (i = 1; i <= 10; i++) {s += i;} n0.val = s;", 55},
        {"int i; while (i < 3) {i++; if (i == 2) {n0.val = n0.val + 100;}} n0.val += i;", 103},
        {"int btn1 = 4; n0.val = btn1;", 4}, // a local hides the widget's bare name
        {"sys.bl = 40; n0.val = sys.bl;", 40},
        {"n1.val = 7; covx(n1.val, n0.val, 0, 0);", 7},
        // Kept: a literal is compared in its raw form, escapes not replaced.
        {"t1.txt.str = \"a\\\"b\"; if (t1.txt.str == \"a\\\"b\") {n0.val = 1;} else {n0.val = 2;}", 2},
        {"t1.txt.str = \"ab\"; if (t1.txt.str == \"ab\") {n0.val = 1;} else {n0.val = 2;}", 1},
    };
    for (const value_case &c : cases) {
        fake::reset();
        EXPECT_EQ(fake::run(c.text), 0) << c.text << ": " << fake::err().msg;
        EXPECT_EQ(fake::num("n0.val"), c.n0) << c.text;
    }
}

TEST_F(Eval, LocalsLastOneRun)
{
    // Both runs start with a at 0 and raise it to 1, so n0.val goes 0, 1, 2. A local that survived
    // the first run would make the second one fail with C_PARSER_ERR_REDEFINED.
    const char *text = "int a; a = a + 1; n0.val = n0.val + a;";
    EXPECT_EQ(fake::run(text), 0);
    EXPECT_EQ(fake::run(text), 0) << "int a is not defined twice by a second run";
    EXPECT_EQ(fake::num("n0.val"), 2);
    EXPECT_EQ(parser_var_find("a"), -1);
}

TEST_F(Eval, TwentyLocalsAndTheTwentyFirstIsDropped)
{
    // Builds one declaration, "int v0 = 1, v1 = 2, ... v19 = 20, u = 5;", so that u is the local
    // past the limit of twenty.
    std::string decl = "int";
    for (int i = 0; i < 20; i++)
        decl += " v" + std::to_string(i) + " = " + std::to_string(i + 1) + ",";
    decl += " u = 5;";
    // Declaring u raises no error although it isn't stored, and v0 + v19 is 1 + 20 = 21, so the
    // first and the twentieth local are intact. The loss shows when u is used: the next run fails
    // with a name error.
    EXPECT_EQ(fake::run(decl + " n0.val = v0 + v19;"), 0) << fake::err().msg;
    EXPECT_EQ(fake::num("n0.val"), 21);
    EXPECT_EQ(fake::run(decl + " u = 1;"), C_PARSER_ERR_NAME);
    EXPECT_STREQ(fake::err().msg, "u");
}

TEST_F(Eval, WriteBackGoesThroughTheFinderWithTheBackedUpCookie)
{
    // The right side looks up other variables, which overwrites the finder's shared cookie.
    EXPECT_EQ(fake::run("n0.val = n1.val + btn1.opa;"), 0);
    // Exactly one write is expected, and it must name n0.val. The value is n1.val, 0 after the
    // reset, plus btn1.opa, 100. If the cookie of the last lookup were used, the write would be
    // aimed at btn1.opa.
    ASSERT_EQ(fake::S().sets.size(), 1u);
    EXPECT_EQ(fake::S().sets[0].first, "n0.val");
    EXPECT_EQ(fake::S().sets[0].second, 100);
}

TEST_F(Eval, CorrectedValueRaisesWarning128AndTheRunGoesOn)
{
    // The finder cuts 300 to 255 and 150 to 100. Each correction adds one warning, yet the run
    // still returns 0 and reaches the third assignment.
    EXPECT_EQ(fake::run("btn1.opa = 300; sys.bl = 150; n0.val = 1;"), 0);
    EXPECT_EQ(fake::num("btn1.opa"), 255);
    EXPECT_EQ(fake::num("sys.bl"), 100);
    EXPECT_EQ(fake::num("n0.val"), 1);
    EXPECT_EQ(fake::S().warnings, (std::vector<i32>{C_PARSER_WAR_RANGE, C_PARSER_WAR_RANGE}));
}

TEST_F(Eval, AssigningThePageVariableEndsTheRunSilently)
{
    // The write to sys.pid itself takes effect. The run then stops with result 0, just as it does
    // after page(), so n0.val keeps its 0.
    EXPECT_EQ(fake::run("sys.pid = 2; n0.val = 5;"), 0);
    EXPECT_EQ(fake::num("sys.pid"), 2);
    EXPECT_EQ(fake::num("n0.val"), 0);
}

struct text_case {
    const char *init; // initial text of t1.txt.str (capacity 16) / txt1.txt.str (capacity 8)
    const char *text;
    const char *result;
};

TEST_F(Eval, StringOperations)
{
    // Operators apply from left to right: "ab" + "cd" + "ef" is "abcdef", - 3 leaves "abc", and +
    // "!" gives "abc!". Taking off more characters than there are leaves an empty text, and a
    // negative count changes nothing. Capacity cuts silently: a text of 15 characters in t1 has
    // room for one more, so only the x of "xyz" is added. Escapes in a literal are replaced before
    // it is stored.
    const text_case cases[] = {
        {"", "t1.txt.str = \"ab\" + \"cd\" - 1;", "abc"},
        {"abcd", "t1.txt.str -= 2;", "ab"},
        {"abcd", "t1.txt.str -= 9;", ""},
        {"abcd", "t1.txt.str -= -1;", "abcd"},
        {"", "t1.txt.str--;", ""},
        {"abc", "t1.txt.str--;", "ab"},
        {"x", "t1.txt.str = \"abcdef\";", "abcdef"},
        {"x", "t1.txt.str += \"yz\";", "xyz"},
        {"", "t1.txt.str = \"a\\\"b\\\\c\\nd\";", "a\"b\\c\nd"},
        {"", "t1.txt.str = \"0123456789ABCDEFGHIJ\";", "0123456789ABCDEF"}, // capacity 16
        {"0123456789ABCDE", "t1.txt.str += \"xyz\";", "0123456789ABCDEx"},
        {"", "txt1.txt.str = \"abcdefghij\"; t1.txt.str = txt1.txt.str;", "abcdefgh"},
        {"abc", "t1.txt.str = btn1.name;", ""}, // a base name has capacity 0
        {"", "t1.txt.str = \"ab\" + \"cd\" + \"ef\" - 3 + \"!\";", "abc!"},
        {"", "t1.txt.str = long.txt.str;", "abcd"}, // copied over the source's capacity
    };
    for (const text_case &c : cases) {
        fake::reset();
        fake::set_text("t1.txt.str", c.init);
        EXPECT_EQ(fake::run(c.text), 0) << c.text << ": " << fake::err().msg;
        EXPECT_EQ(fake::text("t1.txt.str"), c.result) << c.text;
    }
}

// The room left would be 4 - 8, a negative number, and it has to count as no room instead of
// wrapping to a huge unsigned one. The eight characters already there are not cut down to the
// capacity either.
TEST_F(Eval, AppendToATextLongerThanItsCapacityAddsNothing)
{
    // long.txt.str holds 8 characters with a capacity of 4.
    EXPECT_EQ(fake::run("long.txt.str += \"xyz\";"), 0);
    EXPECT_EQ(fake::text("long.txt.str"), "abcdefgh");
}

TEST_F(Eval, StringTargetsAreWrittenBackWithValueZero)
{
    EXPECT_EQ(fake::run("t1.txt.str = \"a\";"), 0);
    ASSERT_EQ(fake::S().sets.size(), 1u);
    // The text is not part of this record: for a string target the finder is told which variable
    // was written, and the number that goes with it is 0.
    EXPECT_EQ(fake::S().sets[0], (std::pair<std::string, i32>{"t1.txt.str", 0}));
}

TEST_F(Eval, CharactersAreCountedInTheConfiguredEncoding)
{
    // Capacity is counted in bytes, while - and -- count characters. In UTF-8, "abc" plus two
    // characters of three bytes would need 9 bytes, so the second one is dropped whole and 6 bytes
    // remain. "abcdef" plus two characters of two bytes keeps the first, which fills the 8
    // exactly. In the double-byte encoding "abcdefg" plus one pair would need 9 bytes and loses
    // the pair, while "abcdef" plus a pair fits.
    const struct {
        bool dbcs;
        const char *init;
        const char *text;
        const char *result;
    } cases[] = {
        {false, "a\xC3\xA9", "t1.txt.str--;", "a"},
        {false, "\xE4\xB8\xAD\xE6\x96\x87x", "t1.txt.str -= 2;", "\xE4\xB8\xAD"},
        {false, "ab\xE4\xB8\xAD", "t1.txt.str = t1.txt.str - 1;", "ab"},
        {true, "A\xB0\xA1", "t1.txt.str--;", "A"},
        {true, "\xB0\xA1\xB0\xA2Z", "t1.txt.str -= 2;", "\xB0\xA1"},
        {true, "\xB0\xA1\xEF\x80\x8C", "t1.txt.str--;", "\xB0\xA1"}, // a symbol is one character
        {true, "ab\xB0", "t1.txt.str--;", "ab"},                     // a lone lead byte at the end
        // A capacity (8 for txt1) never splits a character.
        {false, "", "txt1.txt.str = \"abc\xE4\xB8\xAD\xE6\x96\x87\"; t1.txt.str = txt1.txt.str;", "abc\xE4\xB8\xAD"},
        {false, "", "txt1.txt.str = \"abcdef\"; txt1.txt.str += \"\xC3\xA9\xC3\xA9\"; t1.txt.str = txt1.txt.str;",
         "abcdef\xC3\xA9"},
        {true, "", "txt1.txt.str = \"abcdefg\xB0\xA1\"; t1.txt.str = txt1.txt.str;", "abcdefg"},
        {true, "", "txt1.txt.str = \"abcdef\xB0\xA1\"; t1.txt.str = txt1.txt.str;", "abcdef\xB0\xA1"},
    };
    for (const auto &c : cases) {
        fake::reset();
        // Both branches install an encoding, so a row doesn't depend on the one the row before it
        // has left.
        if (c.dbcs)
            lvgl_port_txt_enc_dbcs_install();
        else
            lv_txt_enc_utf8_install();
        fake::set_text("t1.txt.str", c.init);
        EXPECT_EQ(fake::run(c.text), 0) << c.text << ": " << fake::err().msg;
        EXPECT_EQ(fake::text("t1.txt.str"), c.result) << c.init;
    }
}

TEST_F(Eval, CommandArguments)
{
    // An unused argument slot has type 0. Unquoted pairs of hex digits after printh arrive as one
    // byte list, but 258 has three digits and is no pair, so it is read as a number, and quoted
    // text stays a string. The second prints row has no comma between its arguments, which is
    // accepted, and its escapes reach the command already replaced.
    const struct {
        const char *text;
        std::vector<u8> types;
        std::vector<std::string> strs;
        i32 val1;
    } cases[] = {
        {"prints(\"x=%d\", 5);", {C_PARSER_TYPE_STR, C_PARSER_TYPE_I32}, {"x=%d", ""}, 5},
        {"prints(\"a\\\"b\\n\" 2);", {C_PARSER_TYPE_STR, C_PARSER_TYPE_I32}, {"a\"b\n", ""}, 2},
        {"printh(0A 0d FF);", {C_PARSER_TYPE_BYTES, 0}, {"\x0A\x0D\xFF", ""}, 0},
        {"printh(258);", {C_PARSER_TYPE_I32, 0}, {"", ""}, 0},
        {"printh(\"41\");", {C_PARSER_TYPE_STR, 0}, {"41", ""}, 0},
        {"click(btn1, 1);", {C_PARSER_TYPE_WID, C_PARSER_TYPE_I32}, {"", ""}, 1},
        {"page(page0);", {C_PARSER_TYPE_PAGE, 0}, {"", ""}, 0},
        {"get(t1.txt.str);", {C_PARSER_TYPE_STR, 0}, {"hi", ""}, 0},
    };
    for (const auto &c : cases) {
        fake::reset();
        fake::set_text("t1.txt.str", "hi");
        EXPECT_EQ(fake::run(c.text), 0) << c.text << ": " << fake::err().msg;
        ASSERT_EQ(fake::S().calls.size(), 1u) << c.text;
        const fake::call_t &call = fake::S().calls[0];
        for (size_t i = 0; i < c.types.size(); i++) {
            EXPECT_EQ(call.types[i], c.types[i]) << c.text << " argument " << i;
            EXPECT_EQ(call.strs[i], c.strs[i]) << c.text << " argument " << i;
        }
        EXPECT_EQ(call.vals[1], c.val1) << c.text;
    }
}

TEST_F(Eval, PrinthKeepsAtMost256BytesApartFromTheErrorText)
{
    // This failing run puts "x" into the error text. If the byte list were collected in the same
    // buffer, the 256 bytes of the next run would overwrite it, which the last check of the test
    // would show.
    ASSERT_EQ(fake::run("x"), C_PARSER_ERR_NAME);
    std::string list;
    for (int i = 0; i < 300; i++)
        list += "5A ";
    EXPECT_EQ(fake::run("printh(" + list + ");"), 0) << fake::err().msg;
    ASSERT_EQ(fake::S().calls.size(), 1u);
    EXPECT_EQ(fake::S().calls[0].strs[0], std::string(256, '\x5A'));
    EXPECT_STREQ(fake::err().msg, "x") << "the error text of the last failed run stays";
}

TEST_F(Eval, AbortEndsAWhileLoopFromAnotherThread)
{
    std::atomic<i32> result{-1};
    std::thread t([&] {
        // The text is a string owned by the thread's function because c_parser_run_event takes a
        // mutable pointer, and it has to stay valid until the run returns.
        std::string text = "while (1) {tick();}\nn0.val = 7;";
        result = c_parser_run_event(text.data(), 0, 1, 0);
    });
    // Waits for three ticks, for up to about a minute, so that the abort arrives while the loop is
    // running and not before it has started.
    for (int i = 0; i < 60000 && fake::S().ticks.load() < 3; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // EXPECT and not ASSERT: returning here would destroy a std::thread that is still joinable,
    // which terminates the whole program.
    EXPECT_GE(fake::S().ticks.load(), 3) << "the loop never ran";
    // The abort has to come before the join, since the script loops on 1 and the thread would
    // otherwise never finish.
    c_parser_abort();
    t.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(fake::num("n0.val"), 7) << "the run goes on after the loop";
}

TEST_F(Eval, AbortStaysSetForLaterRunsUntilInit)
{
    // With the abort set before the run, a loop still does one pass of its body: the while loop
    // adds 1 and the for loop adds 1, which gives 2. Starting a run does not clear the abort,
    // c_parser_init() does, and after it a loop counts to 5 again.
    c_parser_abort();
    EXPECT_EQ(fake::run("while (1) {n0.val++;} for (n1.val = 0; 1 == 1; n1.val++) {n0.val++;}"), 0);
    EXPECT_EQ(fake::num("n0.val"), 2) << "each loop ends after one iteration";
    c_parser_init();
    EXPECT_EQ(fake::run("n0.val = 0; while (n0.val < 5) {n0.val++;}"), 0);
    EXPECT_EQ(fake::num("n0.val"), 5);
}

} // namespace
