// Runs: the error table, check mode, the re-entry guard and nesting limit, the hooks, and hostile
// input that must end in a clean error.
#include <gtest/gtest.h>

#include <string>

#include "c_parser/fakes.h"
#include "hmi/port/hmi_os.h"

namespace {

class Runs : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fake::reset();
    }
};

// What a script must report: the code, the text of the message and the line, counted from 1.
struct err_case {
    const char *text;
    i32 code;
    const char *msg;
    u16 line;
};

TEST_F(Runs, ErrorTable)
{
    // The message is a name or token, the symbol that was missing, or the whole source line
    // without its line end. A name that is too long is shown by its first four characters and
    // dots. Declarations have to come first, which is why "n0.val = 1; int b;" fails, and bodies
    // need braces. A ";" missing at the end of a line is reported for that line and not for the
    // next one.
    const err_case cases[] = {
        {"x", C_PARSER_ERR_NAME, "x", 1},
        {"n0.val = 1;\nnosuch.val = 2;", C_PARSER_ERR_NAME, "nosuch.val", 2},
        {"n0.val = q;", C_PARSER_ERR_NAME, "q", 1},
        {"5;", C_PARSER_ERR_NAME, "5", 1},
        {"\"s\";", C_PARSER_ERR_NAME, "s", 1},
        {"foo(1);", C_PARSER_ERR_NAME, "foo", 1},
        {"n0.val = arr[1].val;", C_PARSER_ERR_NAME, "arr", 1},
        {"n0.val = wid[1].nosuch;", C_PARSER_ERR_NAME, "nosuch", 1},
        {"n0.val = wid[-1].n0;", C_PARSER_ERR_NAME, "n0", 1},
        {"n0.val = wid[1].5;", C_PARSER_ERR_NAME, "5", 1},
        {"int a = zz;", C_PARSER_ERR_NAME, "zz", 1},
        {"n0.val = \"a\";", C_PARSER_ERR_ASSIGN, "n0.val = \"a\";", 1},
        {"btn1 = 1;", C_PARSER_ERR_ASSIGN, "btn1 = 1;", 1},
        {"page0 = 1;", C_PARSER_ERR_ASSIGN, "page0 = 1;", 1},
        {"btn1.id = 2;", C_PARSER_ERR_ASSIGN, "btn1.id", 1},
        {"sys.dir = 1;", C_PARSER_ERR_ASSIGN, "sys.dir", 1},
        {"int a = \"s\";", C_PARSER_ERR_ASSIGN, "int a = \"s\";", 1},
        {"covx(n0.val, btn1.id, 0, 0);", C_PARSER_ERR_ASSIGN, "btn1.id", 1},
        {"page();", C_PARSER_ERR_ARG_COUNT, "page", 1},
        {"page(1, 2);", C_PARSER_ERR_ARG_COUNT, "page", 1},
        {"printh(1 2);", C_PARSER_ERR_ARG_COUNT, "printh", 1},
        {"any(1,2,3,4,5,6,7,8,9,10);", C_PARSER_ERR_ARG_COUNT, "any(1,2,3,4,5,6,7,8,9,10);", 1},
        {"page(\"a\");", C_PARSER_ERR_ARG_TYPE, "page", 1},
        {"prints(5);", C_PARSER_ERR_ARG_TYPE, "prints", 1},
        {"int a; int a;", C_PARSER_ERR_REDEFINED, "a", 1},
        {"int a, b, a;", C_PARSER_ERR_REDEFINED, "a", 1},
        {"abcdefghijabcdefghijabcdefghij1 = 1;", C_PARSER_ERR_TOO_LONG, "abcd...", 1},
        {"n0.val = @;", C_PARSER_ERR_TOKEN, "@", 1},
        {"n0.val = 1 | 2;", C_PARSER_ERR_TOKEN, "|", 1},
        {"n0.val = 012;", C_PARSER_ERR_TOKEN, "012", 1},
        {"n0.val = foo(1);", C_PARSER_ERR_TOKEN, "foo", 1},
        {"int 5;", C_PARSER_ERR_TOKEN, "int 5;", 1},
        {"int a, ;", C_PARSER_ERR_TOKEN, "int a, ;", 1},
        {"n0.val = 1; int b;", C_PARSER_ERR_TOKEN, "n0.val = 1; int b;", 1},
        {"else {}", C_PARSER_ERR_TOKEN, "else {}", 1},
        {"012;", C_PARSER_ERR_TOKEN, "012;", 1},
        {"++n0.val;", C_PARSER_ERR_TOKEN, "++n0.val;", 1},
        {"n0.val = 1\n", C_PARSER_ERR_EXPECT, ";", 1},
        {"n0.val = 1", C_PARSER_ERR_EXPECT, ";", 1},
        {"n0.val = (1;", C_PARSER_ERR_EXPECT, ")", 1},
        {"if (1) n0.val = 1;", C_PARSER_ERR_EXPECT, "{", 1},
        {"if (1) {n0.val = 1;", C_PARSER_ERR_EXPECT, "}", 1},
        {"if (1 n0.val) {}", C_PARSER_ERR_EXPECT, "if (1 n0.val) {}", 1},
        {"n0.val = 1 2;", C_PARSER_ERR_EXPECT, "n0.val = 1 2;", 1},
        {"n0.val *= \"a\";", C_PARSER_ERR_ASSIGN, "n0.val *= \"a\";", 1},
        {"t1.txt.str *= 2;", C_PARSER_ERR_EXPECT, "t1.txt.str *= 2;", 1},
        {"n0.val;", C_PARSER_ERR_EXPECT, "n0.val;", 1},
        {"n0.val = \"ab;", C_PARSER_ERR_EXPECT, "n0.val = \"ab;", 1},
        {"prints(\"a\"", C_PARSER_ERR_EXPECT, ")", 1},
        {"printh(41 ", C_PARSER_ERR_EXPECT, ")", 1},
        {"prints(\"a\")", C_PARSER_ERR_EXPECT, ";", 1},
        {"for (n0.val = 0; n0.val; n0.val++) {}", C_PARSER_ERR_EXPECT, "for (n0.val = 0; n0.val; n0.val++) {}", 1},
        // Kept: a short-circuited for condition runs past the ';'.
        {"for (n0.val = 0; 0 && 1; n0.val++) {}", C_PARSER_ERR_EXPECT, ";", 1},
        {"while (1) n0.val = 1;", C_PARSER_ERR_EXPECT, "{", 1},
        {"if () {}", C_PARSER_ERR_EMPTY, "if () {}", 1},
        {"while () {}", C_PARSER_ERR_EMPTY, "while () {}", 1},
        {"for () {}", C_PARSER_ERR_EMPTY, "for () {}", 1},
        {"n0.val = ();", C_PARSER_ERR_EMPTY, "n0.val = ();", 1},
        {"if (1) {} else () {}", C_PARSER_ERR_EMPTY, "if (1) {} else () {}", 1},
        {"t1.txt.str = 5;", C_PARSER_ERR_TYPE, "t1.txt.str = 5;", 1},
        {"t1.txt.str = \"a\" + 1;", C_PARSER_ERR_TYPE, "t1.txt.str = \"a\" + 1;", 1},
        {"t1.txt.str = \"a\" - \"b\";", C_PARSER_ERR_TYPE, "t1.txt.str = \"a\" - \"b\";", 1},
        {"t1.txt.str -= \"b\";", C_PARSER_ERR_TYPE, "t1.txt.str -= \"b\";", 1},
        {"n0.val = 1 + \"a\";", C_PARSER_ERR_TYPE, "n0.val = 1 + \"a\";", 1},
        {"n0.val = btn1 * 2;", C_PARSER_ERR_TYPE, "n0.val = btn1 * 2;", 1},
        {"n0.val = -\"a\";", C_PARSER_ERR_TYPE, "-", 1},
        {"n0.val = (\"a\");", C_PARSER_ERR_TYPE, "n0.val = (\"a\");", 1},
        {"if (t1.txt.str < \"b\") {}", C_PARSER_ERR_TYPE, "if (t1.txt.str < \"b\") {}", 1},
        {"if (\"a\" == 1) {}", C_PARSER_ERR_TYPE, "if (\"a\" == 1) {}", 1},
        {"if (btn1) {}", C_PARSER_ERR_TYPE, "if (btn1) {}", 1},
        {"n0.val = wid[\"a\"].val;", C_PARSER_ERR_TYPE, "n0.val = wid[\"a\"].val;", 1},
        {"n0.val = 1 / 0;", C_PARSER_ERR_ARITH, "n0.val = 1 / 0;", 1},
        {"n0.val = 1 % 0;", C_PARSER_ERR_ARITH, "n0.val = 1 % 0;", 1},
        {"n0.val /= 0;", C_PARSER_ERR_ARITH, "n0.val /= 0;", 1},
        {"n0.val = 2147483648;", C_PARSER_ERR_ARITH, "n0.val = 2147483648;", 1},
        {"big.val = 1;", C_PARSER_ERR_MEMORY, "big.val = 1;", 1},
        {"fail(\"x\");", C_PARSER_ERR_MEMORY, "fail", 1},
        {"n0.val = 1;\r\nn1.val = 2;\r\nif (1) {\r\nq = 3;\r\n}", C_PARSER_ERR_NAME, "q", 4},
        {"n0.val = 1;\n\n  n1.val = (2;\nx", C_PARSER_ERR_EXPECT, ")", 3},
        {"n0.val = 1;\n\n  n1.val = 1 2;\r\nx", C_PARSER_ERR_EXPECT, "  n1.val = 1 2;", 3},
    };
    for (const err_case &c : cases) {
        fake::reset();
        EXPECT_EQ(fake::run(c.text), c.code) << c.text;
        c_parser_err_t e = fake::err();
        EXPECT_STREQ(e.msg, c.msg) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
    }
}

TEST_F(Runs, WhatARunDidBeforeAnErrorStaysDone)
{
    // There is no rollback. The assignment and the prints call ahead of the unknown q keep their
    // effect, and the assignment behind it is never reached.
    EXPECT_EQ(fake::run("n0.val = 4; prints(\"a\"); q = 1; n1.val = 5;"), C_PARSER_ERR_NAME);
    EXPECT_EQ(fake::num("n0.val"), 4);
    EXPECT_EQ(fake::S().calls.size(), 1u);
    EXPECT_EQ(fake::num("n1.val"), 0);
}

TEST_F(Runs, ErrorReportPersistsUntilTheNextError)
{
    // The text is a char array because the run functions take a mutable pointer. The third line
    // lacks its ";".
    char text[] = "n0.val = 1;\nn0.val = 2;\nn0.val = 3\n";
    EXPECT_EQ(c_parser_run_event(text, 3, 7, 0), C_PARSER_ERR_EXPECT);
    c_parser_err_t e = fake::err();
    EXPECT_STREQ(e.msg, ";");
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(e.page_id, 3);
    EXPECT_EQ(e.wid_id, 7);
    // Two successful runs follow. They must leave message and line alone, but they do replace page
    // and widget: the 3 and 7 of the failed run become 0 and 0.
    EXPECT_EQ(fake::run("n0.val = 1;"), 0);
    EXPECT_EQ(fake::run("page(0);"), 0);
    e = fake::err();
    EXPECT_STREQ(e.msg, ";");
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(e.page_id, 0) << "page and widget are those of the last run";
    EXPECT_EQ(e.wid_id, 0);
}

TEST_F(Runs, ErrorTextOfALongLineIsCut)
{
    // The line has 12 + 1100 + 1 = 1113 characters. An error that reports its whole line has to
    // cut it to 255 and keep the last byte of the message for the terminator.
    const std::string line = "n0.val = 1 2" + std::string(1100, ' ') + ";";
    EXPECT_EQ(fake::run(line), C_PARSER_ERR_EXPECT);
    EXPECT_EQ(strlen(fake::err().msg), 255u);
    EXPECT_EQ(std::string(fake::err().msg), line.substr(0, 255));
}

TEST_F(Runs, EmptyTextAndNullText)
{
    EXPECT_EQ(fake::run(""), 0);
    EXPECT_EQ(fake::run("\n\n\r\n"), 0);
    EXPECT_EQ(c_parser_run_cmd(nullptr), 0);
    // Empty text, bare line ends and a null pointer count as successful runs, so the run-end hook
    // is called once for each of the three.
    EXPECT_EQ(fake::S().run_ends, (std::vector<i32>{0, 0, 0}));
}

TEST_F(Runs, FinderRegistration)
{
    // Id 1 is refused here because a finder already uses it; the last check of the test shows that
    // this finder still answers after the refusals.
    c_parser_finder_t again = {1, fake::find_wid, fake::set_var, nullptr};
    c_parser_finder_t four = {4, fake::find_wid, fake::set_var, nullptr};
    // Static storage keeps the object valid after the test returns, as nothing here unregisters
    // it.
    static c_parser_finder_t three = {3, nullptr, nullptr, nullptr}; // stays registered
    EXPECT_EQ(c_parser_finder_register(&again), -1);
    EXPECT_EQ(c_parser_finder_register(&four), -1);
    EXPECT_EQ(c_parser_finder_register(nullptr), -1);
    EXPECT_EQ(c_parser_finder_register(&three), 0);
    EXPECT_EQ(c_parser_finder_register(&three), -1);
    c_parser_val_t v{};
    EXPECT_EQ(c_parser_find_var(3, "n0.val", -1, &v), -1) << "a finder without find";
    EXPECT_EQ(c_parser_set_var(3, 1, nullptr), -1);
    EXPECT_EQ(c_parser_find_var(9, "n0.val", -1, &v), -1);
    EXPECT_EQ(c_parser_find_var(1, "n0.val", -1, &v), 0);
}

TEST_F(Runs, CheckModeHasNoSideEffects)
{
    // The script uses the ways in which a run changes something: assignment, ++ on a number, -- on
    // a text, commands, a page change and a write to sys.pid. A check must accept all of it and
    // still leave the variables, the calls, the hook and the event list untouched. btn1.opa, for
    // example, stays at 100.
    const char *text = "int a = 3;\nn0.val = 5; btn1.opa++; t1.txt.str = \"abc\"; t1.txt.str--;\n"
                       "prints(\"%d\", a); click(btn1, 0); page(0); sys.pid = 1; n1.val = 2;";
    fake::set_text("t1.txt.str", "xy");
    EXPECT_EQ(fake::check(text), 0) << fake::err().msg;
    EXPECT_EQ(fake::num("n0.val"), 0);
    EXPECT_EQ(fake::num("btn1.opa"), 100);
    EXPECT_EQ(fake::num("sys.pid"), 0);
    EXPECT_EQ(fake::text("t1.txt.str"), "xy");
    EXPECT_TRUE(fake::S().sets.empty());
    EXPECT_TRUE(fake::S().calls.empty());
    EXPECT_TRUE(fake::S().run_ends.empty()) << "a check calls no run-end hook";
    EXPECT_TRUE(fake::S().events.empty());
}

TEST_F(Runs, CheckModeParsesEveryBranchOnceAndResolvesEverything)
{
    // A run skips what it doesn't reach, while a check reads both branches, loop bodies that would
    // run zero times, short-circuited terms and the code behind page(0). A member behind an index,
    // such as wid[3].val, is accepted by a check although the run finds no such name. In the
    // division row a is 0, so the run fails where the check passes. A run of -1 marks a script
    // that would never end.
    const struct {
        const char *text;
        i32 run;   // result of a run
        i32 check; // result of a check
        const char *msg;
    } cases[] = {
        {"if (1) {n0.val = 1;} else {q = 1;}", 0, C_PARSER_ERR_NAME, "q"},
        {"if (0) {q = 1;}", 0, C_PARSER_ERR_NAME, "q"},
        {"if (0 && x.y) {}", 0, C_PARSER_ERR_NAME, "x.y"},
        {"if (1 || x.y) {}", 0, C_PARSER_ERR_NAME, "x.y"},
        {"while (0) {foo(1);}", 0, C_PARSER_ERR_NAME, "foo"},
        {"for (n0.val = 0; n0.val < 0; n0.val++) {q = 1;}", 0, C_PARSER_ERR_NAME, "q"},
        {"for (n0.val = 0; n0.val < 0; q++) {}", 0, C_PARSER_ERR_NAME, "q"},
        {"page(0); q = 1;", 0, C_PARSER_ERR_NAME, "q"},
        {"5;", C_PARSER_ERR_NAME, C_PARSER_ERR_NAME, "5"},
        {"else;", C_PARSER_ERR_TOKEN, C_PARSER_ERR_NAME, "else"},
        {"n0.val = wid[3].val + 1; wid[n0.val].txt = \"a\"; prints(wid[1].x); if (wid[0].x == \"a\") {}",
         C_PARSER_ERR_NAME, 0, nullptr},
        {"n0.val = wid[3].val; t1.txt.str = wid[2].txt;", C_PARSER_ERR_NAME, 0, nullptr},
        {"int a; n0.val = 10 / a;", C_PARSER_ERR_ARITH, 0, nullptr}, // a check cannot know the divisor
        {"while (1) {n0.val++;}", -1, 0, nullptr},
        {"for (n0.val = 0; 1; n0.val++) {}", C_PARSER_ERR_EXPECT, C_PARSER_ERR_EXPECT, nullptr},
    };
    for (const auto &c : cases) {
        fake::reset();
        EXPECT_EQ(fake::check(c.text), c.check) << c.text;
        // A null msg stands for rows where the message isn't compared.
        if (c.msg) {
            EXPECT_STREQ(fake::err().msg, c.msg) << c.text;
        }
        // Run and check each get a fresh environment, so the result of one can't colour the other.
        if (c.run >= 0) {
            fake::reset();
            EXPECT_EQ(fake::run(c.text), c.run) << c.text;
        }
    }
}

TEST_F(Runs, CheckDuringTheRunEndHookOfTheSameWidgetIsNotSkipped)
{
    // -1 is no result a check is expected to give here, so it would show that the callback was
    // never called.
    i32 checked = -1;
    // Starts a check for widget 5 while the run of widget 5 is still in its run-end hook. The
    // re-entry guard applies to runs; if it also caught checks, q would go unreported and a
    // warning would appear instead.
    fake::S().in_drain = [&] { checked = c_parser_check("q", 0, 5); };
    char text[] = "n0.val = 1;";
    EXPECT_EQ(c_parser_run_event(text, 0, 5, 0), 0);
    EXPECT_EQ(checked, C_PARSER_ERR_NAME);
    EXPECT_TRUE(fake::S().warnings.empty());
}

TEST_F(Runs, CheckPassesPlaceholdersToTheLookup)
{
    fake::S().calls.clear();
    // The type of an indexed member is unknown during a check, so a placeholder has to pass both
    // where page() wants a number and where prints() wants its format string. A literal has a
    // known type, and prints(5) is still refused.
    EXPECT_EQ(fake::check("page(wid[1].val); prints(wid[2].txt, wid[3].val);"), 0) << fake::err().msg;
    EXPECT_EQ(fake::check("prints(5);"), C_PARSER_ERR_ARG_TYPE);
}

TEST_F(Runs, RunEndHookSeesEveryResult)
{
    // Of these four runs the second ends early at page(1), which the hook sees as 0, like a normal
    // end. That early end is also why n0.val is still 1 at the end of the test.
    fake::run("n0.val = 1;");
    fake::run("page(1); n0.val = 2;");
    fake::run("q;");
    char ev[] = "n1.val = 1 / 0;";
    c_parser_run_event(ev, 0, 1, 4);
    EXPECT_EQ(fake::S().run_ends, (std::vector<i32>{0, 0, C_PARSER_ERR_NAME, C_PARSER_ERR_ARITH}));
    EXPECT_EQ(fake::num("n0.val"), 1);
}

TEST_F(Runs, ClickingTheRunningWidgetIsWarning134)
{
    fake::S().codes[1] = "click(1, 0);";
    fake::S().codes[2] = "n0.val++;";
    // Widget 1 is the one that is running, so its click on itself is turned down with a warning.
    // The click on widget 2 is carried out and raises n0.val to 1.
    char text[] = "click(1, 0); click(2, 0);";
    EXPECT_EQ(c_parser_run_event(text, 0, 1, 0), 0);
    EXPECT_EQ(fake::S().warnings, (std::vector<i32>{134}));
    EXPECT_EQ(fake::num("n0.val"), 1);
}

TEST_F(Runs, ReentryGuardSkipsTheRunningTripleAtTheFirstLevel)
{
    // a clicks b; b clicks a: b runs inside a's drain, a's own code is then skipped.
    fake::S().codes[10] = "n0.val = n0.val + 1; click(b, 0);";
    // Both counters end at 1: a adds to n0.val and clicks b, b adds to n1.val and clicks a, and at
    // that point a is still recorded as running. The skipped event is removed as well, so the
    // event list ends up empty.
    fake::S().codes[11] = "n1.val = n1.val + 1; click(a, 0);";
    EXPECT_EQ(c_parser_run_event(fake::S().codes[10].data(), 0, 10, 0), 0);
    EXPECT_EQ(fake::num("n0.val"), 1);
    EXPECT_EQ(fake::num("n1.val"), 1);
    EXPECT_EQ(fake::S().warnings, (std::vector<i32>{C_PARSER_WAR_NESTED}));
    EXPECT_TRUE(fake::S().events.empty());

    // Once the outer run is over the triple is cleared: a later run of a is not skipped.
    fake::S().warnings.clear();
    // With draining off, the click on b is not carried out. The run then tests one thing, that a
    // itself is no longer recorded, and n0.val goes from 1 to 2 without a warning.
    fake::S().drain = false;
    EXPECT_EQ(c_parser_run_event(fake::S().codes[10].data(), 0, 10, 0), 0);
    EXPECT_EQ(fake::num("n0.val"), 2);
    EXPECT_TRUE(fake::S().warnings.empty());
}

TEST_F(Runs, AnotherEventOfTheSameWidgetIsNotSkipped)
{
    // a's value-changed code (event 4) clicks b, b clicks a: a's click code (event 0) runs.
    fake::S().codes[10] = "n1.val = n1.val + 1;";
    fake::S().codes[11] = "click(a, 0);";
    char text[] = "n0.val++; click(b, 0);";
    // The guard compares page, widget and event together. Event 4 of widget 10 is running, so
    // event 0 of the same widget is a different triple and is allowed to raise n1.val.
    EXPECT_EQ(c_parser_run_event(text, 0, 10, 4), 0);
    EXPECT_EQ(fake::num("n0.val"), 1);
    EXPECT_EQ(fake::num("n1.val"), 1);
    EXPECT_TRUE(fake::S().warnings.empty());
}

TEST_F(Runs, EndlessClickChainEndsWithWarning135)
{
    // Widget 10 clicks 11, 11 clicks 10 and 12, and 12 clicks 11 again, so the clicks alone would
    // never run out. The checks ask for at least one warning, an empty event list and at least one
    // pass of the code of 12, not for exact counts.
    fake::S().codes[10] = "click(b, 0); n0.val++;";
    fake::S().codes[11] = "click(a, 0); click(c, 0);";
    fake::S().codes[12] = "click(b, 0); n1.val++;";
    EXPECT_EQ(c_parser_run_event(fake::S().codes[10].data(), 0, 10, 0), 0);
    EXPECT_NE(std::find(fake::S().warnings.begin(), fake::S().warnings.end(), C_PARSER_WAR_NESTED),
              fake::S().warnings.end());
    EXPECT_TRUE(fake::S().events.empty());
    EXPECT_GE(fake::num("n1.val"), 1);
    // The interpreter is usable afterwards: nothing is left recorded.
    fake::S().drain = false;
    EXPECT_EQ(c_parser_run_event(fake::S().codes[10].data(), 0, 10, 0), 0);
}

TEST_F(Runs, NestingLimitCountsRunsOfTheRunEndHook)
{
    // Each widget w clicks w + 1: a straight chain of 12 distinct runs.
    for (int w = 20; w < 32; w++)
        fake::S().codes[w] = "n0.val++; click(" + std::to_string(w + 1) + ", 0);";
    EXPECT_EQ(c_parser_run_event(fake::S().codes[20].data(), 0, 20, 0), 0);
    EXPECT_EQ(fake::num("n0.val"), C_PARSER_NEST_MAX);
    EXPECT_EQ(fake::S().warnings, (std::vector<i32>{C_PARSER_WAR_NESTED}));
}

// The nested run defines locals of the outer run's names and leaves the outer ones as they were (a
// lost `a` would bind to the widget of that name).
TEST_F(Runs, RunStartedInsideACommandLeavesTheOuterRunIntact)
{
    // After nest() returns, zz * 10 + a must still be 3 * 10 + 2 = 32, with the values of the
    // outer locals. The statements behind the if also check that the outer run goes on at the
    // right place in its own text.
    char text[] = "int zz = 3, a = 2; if (1) { nest(); n0.val = zz * 10 + a; }\nprints(\"%d\", 1);";
    EXPECT_EQ(c_parser_run_event(text, 2, 7, 0), 0) << fake::err().msg;
    EXPECT_EQ(fake::num("n1.val"), 5);
    EXPECT_EQ(fake::num("n0.val"), 32);
    ASSERT_EQ(fake::S().calls.size(), 2u);
    EXPECT_EQ(fake::S().calls[1].strs[0], "%d");
    c_parser_err_t e = fake::err();
    EXPECT_STREQ(e.msg, "q") << "the inner run's error";
    // The message comes from the inner run, but page and widget must be back to the 2 and 7 that
    // the outer run was started with.
    EXPECT_EQ(e.page_id, 2);
    EXPECT_EQ(e.wid_id, 7);
}

TEST_F(Runs, ErrorRunsLeaveNothingBehind)
{
    // Ways to leave a run in the middle: an error with locals defined, a command that fails after
    // its string arguments were taken, a page change, a redefinition, an error between two
    // arguments, and an error after a loop of calls.
    const char *texts[] = {
        "int a, b, c; q;",
        "prints(\"abc\", \"def\"); fail(\"xyz\");",
        "fail(\"a very long text that is copied\");",
        "int a = 1; page(0);",
        "int a; int a;",
        "prints(\"a\", 1 / 0);",
        "t1.txt.str = \"ab\"; for (n0.val = 0; n0.val < 3; n0.val++) { prints(\"%d\", n0.val); } x;",
    };
    // One run before the measurement, so that memory taken once on first use isn't mistaken for a
    // leak. After that the free size must come back to exactly the same number after a run and a
    // check.
    fake::run("n0.val = 1;");
    u32 before = qel_mem_get_remain_size();
    for (const char *t : texts) {
        fake::run(t);
        fake::check(t);
        EXPECT_EQ(qel_mem_get_remain_size(), before) << t;
    }
}

// A code of -1 accepts any error, for text whose first failure isn't worth pinning down.
struct hostile_case {
    std::string text;
    i32 code;
};

std::vector<hostile_case> hostile_cases()
{
    std::string garbage;
    // Repeats 18 characters, among them opening brackets, both kinds of quote, a backslash and two
    // bytes above 0x7F, up to a length of 1024.
    for (int i = 0; i < 1024; i++)
        garbage += static_cast<char>("({[\"'@#$%^&*x1.\\\x80\xFF"[i % 18]);
    garbage += "\r\n";
    std::string chain = "if(0){}";
    for (int i = 0; i < 5000; i++)
        chain += " else if(0){}";
    // Nesting that goes too deep is reported as C_PARSER_ERR_MEMORY, for brackets, blocks and
    // else-if chains alike. The second chain swaps the first seven characters for a branch that is
    // taken, so the limit must also hold while the remaining branches are skipped. The 30 decimal
    // digits still fit a token and fail as a number, whereas the hex number has 32 characters with
    // its 0x and fails on length.
    return {
        {"n0.val = " + std::string(1000, '(') + "1" + std::string(1000, ')') + ";", C_PARSER_ERR_MEMORY},
        {"n0.val = " + std::string(2000, '-') + "1;", C_PARSER_ERR_TOKEN}, // "--" is not a factor
        {"n0.val = " +
             [] {
                 std::string s;
                 for (int i = 0; i < 1000; i++)
                     s += "-(";
                 return s + "1" + std::string(1000, ')') + ";";
             }(),
         C_PARSER_ERR_MEMORY},
        {chain, C_PARSER_ERR_MEMORY},
        {"if(1){}" + chain.substr(7), C_PARSER_ERR_MEMORY},
        {std::string(3000, '{') + std::string(3000, '}'), C_PARSER_ERR_MEMORY},
        {garbage, -1},
        {"n0.val = 123456789012345678901234567890;", C_PARSER_ERR_ARITH},
        {"n0.val = 0x123456789012345678901234567890;", C_PARSER_ERR_TOO_LONG},
        {"prints(\"never closed", C_PARSER_ERR_EXPECT},
        {"\"", C_PARSER_ERR_EXPECT},
        {"printh(" + std::string(2000, 'F') + ");", C_PARSER_ERR_TOO_LONG},
        {"if (1) {" + std::string(5000, '\n'), C_PARSER_ERR_EXPECT},
    };
}

TEST_F(Runs, HostileInputEndsInACleanError)
{
    for (const hostile_case &c : hostile_cases()) {
        fake::reset();
        u32 before = qel_mem_get_remain_size();
        i32 r = fake::run(c.text);
        if (c.code >= 0) {
            EXPECT_EQ(r, c.code) << c.text.substr(0, 60);
        } else {
            EXPECT_GT(r, 0) << c.text.substr(0, 60);
        }
        EXPECT_LT(strlen(fake::err().msg), 256u);
        // The same text goes through a check, which must end with the same code, so the depth
        // limits can't apply to runs alone.
        r = fake::check(c.text);
        if (c.code >= 0) {
            EXPECT_EQ(r, c.code) << c.text.substr(0, 60);
        }
        // Measured per text, over the run and the check together: giving up deep inside nested
        // input must still release what was allocated on the way.
        EXPECT_EQ(qel_mem_get_remain_size(), before);
    }
}

/** Texts nested exactly as deep as a run allows. */
std::vector<std::string> deepest_texts()
{
    auto repeat = [](const std::string &s, int n) {
        std::string out;
        for (int i = 0; i < n; i++)
            out += s;
        return out;
    };
    std::vector<std::string> texts;
    // A factor per parenthesis and a statement and a factor for the assignment.
    int n = 0;
    // Adds one level at a time until a run fails; the step back after the loop gives the deepest
    // text that is accepted. The depth is found by trying, so the test follows when the limit is
    // changed.
    for (;; n++) {
        std::string t = "n0.val = " + repeat("(", n) + "1" + repeat(")", n) + ";";
        fake::reset();
        if (fake::run(t) != 0)
            break;
    }
    n--;
    texts.push_back("n0.val = " + repeat("(", n) + "1" + repeat(")", n) + ";");
    // A minus and a parenthesis use two levels together, so half as many pairs fit.
    texts.push_back("n0.val = " + repeat("-(", n / 2) + "1" + repeat(")", n / 2) + ";");
    for (n = 0;; n++) {
        std::string t = repeat("if(1){", n) + "n0.val = 1;" + repeat("}", n);
        fake::reset();
        if (fake::run(t) != 0)
            break;
    }
    n--;
    texts.push_back(repeat("if(1){", n) + "n0.val = 1;" + repeat("}", n));
    // Takes over the depth found for if blocks. All loops share n1.val: the inner ones leave it at
    // 1 or more, so an outer loop ends after its first pass.
    texts.push_back(repeat("for(n1.val=0;n1.val<1;n1.val++){", n) + "n0.val = 1;" + repeat("}", n));
    texts.push_back(repeat("while(n0.val<1){", n) + "n0.val = 1;" + repeat("}", n));
    for (n = 0;; n++) {
        // The final else is there so that the run goes down the whole chain before it reaches the
        // assignment.
        std::string t = "if(0){}" + repeat(" else if(0){}", n) + " else {n0.val = 1;}";
        fake::reset();
        if (fake::run(t) != 0)
            break;
    }
    n--;
    texts.push_back("if(0){}" + repeat(" else if(0){}", n) + " else {n0.val = 1;}");
    texts.push_back("if(1){n0.val = 1;}" + repeat(" else if(0){}", n));
    return texts;
}

// Shared between the test and its task. The task fills results and sets done last, and the test
// reads results once done is true and the task has been deleted.
struct stack_job {
    std::vector<std::string> texts;
    std::vector<i32> results;
    std::atomic<bool> done{false};
};

void stack_task(void *arg)
{
    stack_job *job = static_cast<stack_job *>(arg);
    for (std::string &t : job->texts)
        job->results.push_back(c_parser_run_cmd(t.data()));
    job->done = true;
    // Keeps the task function from returning on its own; it leaves when it is told to stop.
    while (!hmi_os_task_should_stop())
        hmi_os_delay(1);
}

TEST_F(Runs, DeepestAllowedTextsRunOnTheSmallestTaskStack)
{
    stack_job job;
    job.texts = deepest_texts();
    fake::reset();
    fake::S().drain = false;
    // Every task gets the floor of 256 KiB, the smallest stack that runs scripts.
    hmi_os_task_t task = hmi_os_task_create(stack_task, &job, 4096, 7);
    ASSERT_NE(task, nullptr);
    // The limit on the wait turns a script that hangs into a failed test instead of a blocked one.
    for (int i = 0; i < 120000 && !job.done; i++)
        hmi_os_delay(1);
    // Comes before the check of done, because job lives on this function's stack. A failed ASSERT
    // returns at once, and a task still running would then use a pointer to a dead object.
    hmi_os_task_delete(task);
    ASSERT_TRUE(job.done.load());
    // Comparing whole vectors also catches a text that was never run, since the number of results
    // has to match the number of texts.
    EXPECT_EQ(job.results, std::vector<i32>(job.texts.size(), 0));
}

} // namespace
