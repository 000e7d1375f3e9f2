// The logger's exact bytes: line layouts, cuts, filters, hex dump, sink and standard output,
// assertions and whole lines under concurrent logging.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "log/dll_debug_log.h"
#include "log/elog.h"
#include "log/elog_port.h"
#include "log/elog_utils.h"

namespace {

// The start of an ANSI colour sequence; each expected line adds its level's numbers, such as
// "31;22m" for ERROR.
const std::string ESC = "\033[";
// The colour reset and line end take 4 + 2 = 6 bytes, which is why a coloured line of 512 bytes
// has 506 left for everything before them.
const std::string END = "\033[0m\r\n";

// Guards g_lines while several threads log. The tests read the vector without it, so they must
// first wait for every logging thread to end.
std::mutex g_lock;
std::vector<std::string> g_lines;
// The number of threads inside the sink at this moment; g_overlap remembers that it was ever more
// than one.
std::atomic<int> g_in_sink{0};
std::atomic<bool> g_overlap{false};
int g_halts = 0;

// One call of the assert hook, with the texts copied so they can be compared after the failing
// call has returned.
struct assert_call_t {
    std::string expr;
    std::string func;
    size_t line;
};
std::vector<assert_call_t> g_asserts;

// Stores one entry per sink call, taking the length from the caller so that zero bytes inside a
// line are kept.
void capture_sink(const char *line, int len)
{
    // fetch_add returns the count before this call, so any value but 0 means another thread is
    // still inside. The test comes before the mutex is taken; after it, the mutex would hide the
    // overlap.
    if (g_in_sink.fetch_add(1) != 0) {
        g_overlap = true;
    }
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_lines.emplace_back(line, (size_t)len);
    }
    g_in_sink.fetch_sub(1);
}

// Counts the halt and returns, so the test goes on and can check what the logger did afterwards.
void record_halt(void)
{
    g_halts++;
}

void record_assert(const char *expr, const char *func, size_t line)
{
    g_asserts.push_back({expr, func, line});
}

// Gives the tag column as it is expected in a line: at least 15 characters, then one blank. "t"
// becomes 16 bytes, a 15-character tag also 16, and a 20-character tag is kept whole and takes 21.
std::string tag_field(const std::string &tag)
{
    return tag.size() < 15 ? tag + std::string(15 - tag.size(), ' ') + " " : tag + " ";
}

// The start-up's settings: ASSERT shows every piece, ERROR to DEBUG letters, tag and line, VERBOSE
// letters and tag; colouring on; no filters.
class Elog : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The logger's settings are global to the process, so they are all set again here instead
        // of relying on what the previous test left.
        ASSERT_EQ(elog_init(), 0);
        elog_set_fmt(ELOG_LVL_ASSERT, ELOG_FMT_ALL);
        // The loop needs the levels ERROR to DEBUG to be consecutive numbers.
        for (uint8_t l = ELOG_LVL_ERROR; l <= ELOG_LVL_DEBUG; l++) {
            elog_set_fmt(l, ELOG_FMT_LVL | ELOG_FMT_TAG | ELOG_FMT_LINE);
        }
        elog_set_fmt(ELOG_LVL_VERBOSE, ELOG_FMT_LVL | ELOG_FMT_TAG);
        elog_set_color_enabled(true);
        elog_set_filter(ELOG_LVL_VERBOSE, "", "");
        elog_set_output_enabled(true);
        dll_debug_log_out_set(capture_sink);
        elog_set_halt_hook(record_halt);
        // With no assert hook, a failed check logs a line and calls the halt hook; tests that want
        // the hook set it themselves.
        elog_set_assert_hook(nullptr);
        g_lines.clear();
        g_asserts.clear();
        g_halts = 0;
        g_overlap = false;
    }
    // Takes the test's functions out of the logger again, so tests without this fixture do not
    // write into the recorded lines.
    void TearDown() override
    {
        dll_debug_log_out_set(nullptr);
        elog_set_assert_hook(nullptr);
        elog_set_halt_hook(nullptr);
        elog_set_filter(ELOG_LVL_VERBOSE, "", "");
    }
};

// One call and the complete bytes it must produce; what only names the case in a failure message.
struct layout_case_t {
    const char *what;
    uint8_t level;
    const char *tag;
    long line;
    const char *message;
    std::string expected;
};

class ElogLayout : public Elog, public ::testing::WithParamInterface<layout_case_t> {};

TEST_P(ElogLayout, ExactBytes)
{
    const layout_case_t &c = GetParam();
    // The message goes in as an argument of "%s", so a percent sign in it would not be read as a
    // format. File and function are passed too, but the formats set in SetUp leave them out.
    elog_output(c.level, c.tag, "hmi/x.cpp", "fn", c.line, "%s", c.message);
    ASSERT_EQ(g_lines.size(), 1u) << c.what;
    EXPECT_EQ(g_lines[0], c.expected) << c.what;
}

// The blanks are written out where the column matters: "dll_main" has 8 characters, so 7 fill it
// to 15 and one more separates it. The VERBOSE line has no number because its format lacks
// ELOG_FMT_LINE. A line number keeps its first four characters, so 12345 shows as 1234 while -42
// fits with its sign.
INSTANTIATE_TEST_SUITE_P(Lines, ElogLayout,
                         ::testing::Values(layout_case_t{"error line", ELOG_LVL_ERROR, "dll_main", 139,
                                                         "_pc_platform_init error: 5",
                                                         ESC + "31;22mE/dll_main" + std::string(7, ' ') +
                                                             " (139)_pc_platform_init error: 5" + END},
                                           layout_case_t{"verbose line", ELOG_LVL_VERBOSE, "ui", 10, "tick",
                                                         ESC + "34;22mV/ui" + std::string(13, ' ') + " tick" + END},
                                           layout_case_t{"4-character tag", ELOG_LVL_WARN, "beep", 7, "w",
                                                         ESC + "33;22mW/beep" + std::string(11, ' ') + " (7)w" + END},
                                           layout_case_t{"15-character tag", ELOG_LVL_INFO, "abcdefghijklmno", 1, "i",
                                                         ESC + "36;22mI/abcdefghijklmno (1)i" + END},
                                           layout_case_t{"20-character tag", ELOG_LVL_DEBUG, "abcdefghijklmnopqrst", 2,
                                                         "d", ESC + "32;22mD/abcdefghijklmnopqrst (2)d" + END},
                                           layout_case_t{"line number cut to four digits", ELOG_LVL_ERROR, "t", 12345,
                                                         "m", ESC + "31;22mE/" + tag_field("t") + "(1234)m" + END},
                                           layout_case_t{"negative line number", ELOG_LVL_ERROR, "t", -42, "m",
                                                         ESC + "31;22mE/" + tag_field("t") + "(-42)m" + END}));

TEST_F(Elog, AssertLineCarriesDateFixedTextsAndSource)
{
    elog_output(ELOG_LVL_ASSERT, "elog", "log/elog.cpp", "elog_output", 521, "boom %d", 1);
    ASSERT_EQ(g_lines.size(), 1u);
    // The date is taken from the port function, since it differs from build to build; everything
    // else in the line is fixed. A blank separates file and function, a colon the line number.
    const std::string expected = ESC + "35;22mA/" + tag_field("elog") + "[" + elog_port_get_time() +
                                 " id:0 thread:0] (log/elog.cpp elog_output:521)boom 1" + END;
    EXPECT_EQ(g_lines[0], expected);
}

// compiler is a date in the form of __DATE__, which fills a one-digit day with a blank; shown is
// the same date with that blank removed.
struct date_case_t {
    const char *compiler;
    const char *shown;
};

class ElogDate : public ::testing::TestWithParam<date_case_t> {};

TEST_P(ElogDate, OneBlankBetweenMonthDayAndYear)
{
    // Twelve bytes hold the longest result, "Nov 27 2025" with 11 characters, and its terminator.
    char out[12];
    elog_port_format_date(GetParam().compiler, out);
    EXPECT_STREQ(out, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(BuildDates, ElogDate,
                         ::testing::Values(date_case_t{"Dec  7 2025", "Dec 7 2025"},
                                           date_case_t{"Nov 27 2025", "Nov 27 2025"},
                                           date_case_t{"Jan  1 2030", "Jan 1 2030"}));

TEST(ElogPort, BuildDateHasTheStandardForm)
{
    // The day pattern starts with 1 to 9, so neither a leading zero nor a second blank would
    // match.
    EXPECT_TRUE(std::regex_match(elog_port_get_time(), std::regex("[A-Z][a-z]{2} [1-9][0-9]? [0-9]{4}")))
        << elog_port_get_time();
}

// A set of format flags and the text expected between the colour code and the message.
struct source_case_t {
    uint32_t fmt;
    std::string shown;
};

class ElogSource : public Elog, public ::testing::WithParamInterface<source_case_t> {};

TEST_P(ElogSource, PiecesAndSeparatorsFollowTheFlags)
{
    // Replaces the INFO format for this test only; the next SetUp puts the usual one back.
    elog_set_fmt(ELOG_LVL_INFO, GetParam().fmt);
    elog_output(ELOG_LVL_INFO, "t", "a/b.c", "fn", 33, "m");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], ESC + "36;22m" + GetParam().shown + "m" + END);
}

// Separators depend on which pieces are present: a colon stands before the line number, a blank
// before the function. Brackets appear only around something, and the square ones are followed by
// a blank while the round ones are not. With no flags, only the colour code and the message
// remain.
INSTANTIATE_TEST_SUITE_P(Flags, ElogSource,
                         ::testing::Values(source_case_t{ELOG_FMT_DIR | ELOG_FMT_LINE, "(a/b.c:33)"},
                                           source_case_t{ELOG_FMT_DIR | ELOG_FMT_FUNC, "(a/b.c fn)"},
                                           source_case_t{ELOG_FMT_FUNC | ELOG_FMT_LINE, "(fn:33)"},
                                           source_case_t{ELOG_FMT_TIME, std::string("[") + elog_port_get_time() + "] "},
                                           source_case_t{ELOG_FMT_P_INFO | ELOG_FMT_T_INFO, "[id:0 thread:0] "},
                                           source_case_t{ELOG_FMT_TIME | ELOG_FMT_T_INFO,
                                                         std::string("[") + elog_port_get_time() + " thread:0] "},
                                           source_case_t{ELOG_FMT_LVL, "I/"}, source_case_t{0, ""}));

// line_len counts the whole line with its end, message_shown only the message characters that
// survive the cut.
struct cut_case_t {
    bool color;
    size_t message_len;
    size_t line_len;
    size_t message_shown;
};

class ElogCut : public Elog, public ::testing::WithParamInterface<cut_case_t> {};

// The prefix of an ERROR of tag "t" at line 1: colour code 8 bytes (colour on), letters 2, tag column 16, "(1)" 3.
TEST_P(ElogCut, LongLinesAreCutTo506BytesBeforeTheirEnds)
{
    const cut_case_t c = GetParam();
    elog_set_color_enabled(c.color);
    const std::string message(c.message_len, 'x');
    elog_output(ELOG_LVL_ERROR, "t", "f", "fn", 1, "%s", message.c_str());
    ASSERT_EQ(g_lines.size(), 1u);
    const std::string &l = g_lines[0];
    EXPECT_EQ(l.size(), c.line_len);
    const std::string prefix = (c.color ? ESC + "31;22m" : "") + "E/" + tag_field("t") + "(1)";
    const std::string tail = c.color ? END : "\r\n";
    EXPECT_EQ(l, prefix + std::string(c.message_shown, 'x') + tail);
}

// With colour the prefix takes 29 bytes, so 506 - 29 = 477 characters fit and the line has 506 + 6
// = 512 bytes. Without colour the prefix takes 21, leaving 485, and the line has 506 + 2 = 508.
// The pairs 477/478 and 485/486 lie on both sides of the limit, and the last case is not cut: 21 +
// 10 + 2 = 33.
INSTANTIATE_TEST_SUITE_P(Limits, ElogCut,
                         ::testing::Values(cut_case_t{true, 600, 512, 506 - 29}, cut_case_t{false, 600, 508, 506 - 21},
                                           cut_case_t{true, 477, 512, 477}, cut_case_t{true, 478, 512, 477},
                                           cut_case_t{false, 485, 508, 485}, cut_case_t{false, 486, 508, 485},
                                           cut_case_t{false, 10, 33, 10}));

TEST_F(Elog, OverlongTagAndSourceNeverPassTheBuffer)
{
    const std::string tag(300, 't');
    const std::string file(400, 'f');
    // Tag and file name alone exceed 506 bytes, so the cut falls inside the prefix and the message
    // never appears. The line end must still follow at byte 506.
    elog_output(ELOG_LVL_ASSERT, tag.c_str(), file.c_str(), "fn", 1, "%s", "message");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].size(), 512u);
    EXPECT_EQ(g_lines[0].substr(506), END);
}

TEST_F(Elog, SinkGetsTheLineBytesWithoutTerminator)
{
    elog_set_color_enabled(false);
    // The %c with argument 0 puts a zero byte in the middle of the text. The expected string
    // therefore needs its explicit length 5, or it would end after "ab".
    elog_raw("ab%cde", 0);
    elog_output(ELOG_LVL_ERROR, "t", "f", "fn", 1, "x");
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], std::string("ab\0de", 5)) << "raw text goes out whole, zero byte included";
    EXPECT_EQ(g_lines[1], "E/" + tag_field("t") + "(1)x\r\n");
    EXPECT_EQ(g_lines[1].find('\0'), std::string::npos);
}

TEST_F(Elog, WithoutSinkTheSameBytesGoToStandardOutput)
{
    dll_debug_log_out_set(nullptr);
    EXPECT_FALSE(dll_debug_log_out_is_set());
    // The capture covers both calls. The first line has no zero byte and arrives complete; of the
    // raw text only "ab" remains.
    testing::internal::CaptureStdout();
    elog_output(ELOG_LVL_WARN, "t", "f", "fn", 9, "hello");
    elog_raw("ab%cde", 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, ESC + "33;22mW/" + tag_field("t") + "(9)hello" + END + "ab")
        << "standard output stops at a zero byte";
}

TEST_F(Elog, RawTextHasNoPrefixAndIsCutShortOfTheBuffer)
{
    elog_raw("%s=%d", "v", 5);
    const std::string big(600, 'r');
    elog_raw("%s", big.c_str());
    // The raw text is limited to 511 bytes, one short of the 512-byte buffer, and no colour or
    // line end is added to it.
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "v=5");
    EXPECT_EQ(g_lines[1], std::string(511, 'r'));
}

TEST_F(Elog, NothingGoesOutWhileOutputIsOff)
{
    // One switch has to silence all three ways out: formatted lines, raw text and hex dumps.
    elog_set_output_enabled(false);
    EXPECT_FALSE(elog_get_output_enabled());
    elog_output(ELOG_LVL_ERROR, "t", "f", "fn", 1, "x");
    elog_raw("raw");
    const uint8_t bytes[4] = {1, 2, 3, 4};
    elog_hexdump("buf", 8, bytes, sizeof(bytes));
    EXPECT_TRUE(g_lines.empty());
}

// Run in a fresh process: before the logger is set up every call is silent.
TEST(ElogFresh, SilentBeforeStart)
{
    // The threadsafe style runs the test program again for the child, so logger state left by
    // earlier tests in this process is not there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, because its own expectations would not reach this
    // process. It logs before elog_init and again between elog_init and elog_start, and both must
    // stay silent. The start then gives exactly one line, the banner, uncoloured since the child
    // never switches colour on.
    EXPECT_EXIT(
        {
            dll_debug_log_out_set(capture_sink);
            elog_output(ELOG_LVL_ERROR, "t", "f", "fn", 1, "x");
            elog_init();
            elog_output(ELOG_LVL_ERROR, "t", "f", "fn", 1, "x");
            elog_raw("raw");
            const size_t before_start = g_lines.size();
            elog_set_fmt(ELOG_LVL_INFO, ELOG_FMT_LVL | ELOG_FMT_TAG);
            elog_start();
            const bool banner_only =
                g_lines.size() == 1 &&
                g_lines[0] == "I/" + tag_field("elog") + "EasyLogger V2.2.99 is initialize success.\r\n";
            std::exit(before_start == 0 && banner_only ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Elog, StartLogsTheBannerFirst)
{
    elog_start();
    ASSERT_EQ(g_lines.size(), 1u);
    // The line number is left open because it moves with the logger's source. The twelve blanks
    // are the 11 that fill "elog" to 15 characters plus the separator.
    EXPECT_TRUE(
        std::regex_match(g_lines[0], std::regex("\033\\[36;22mI/elog {12}\\([0-9]+\\)"
                                                "EasyLogger V2\\.2\\.99 is initialize success\\.\033\\[0m\r\n")))
        << g_lines[0];
}

// A line of level is expected to pass when its value is not above filter.
struct level_case_t {
    uint8_t filter;
    uint8_t level;
    bool passes;
};

class ElogLevelFilter : public Elog, public ::testing::WithParamInterface<level_case_t> {};

TEST_P(ElogLevelFilter, LowerValuesAreMoreSevere)
{
    elog_set_filter_lvl(GetParam().filter);
    elog_output(GetParam().level, "t", "f", "fn", 1, "x");
    EXPECT_EQ(g_lines.size(), GetParam().passes ? 1u : 0u);
}

// The WARN cases cover both sides of the limit and the equal level, which passes. The last two
// cover the ends: ASSERT as the filter still drops ERROR, and VERBOSE lets its own level through.
INSTANTIATE_TEST_SUITE_P(Levels, ElogLevelFilter,
                         ::testing::Values(level_case_t{ELOG_LVL_WARN, ELOG_LVL_ASSERT, true},
                                           level_case_t{ELOG_LVL_WARN, ELOG_LVL_ERROR, true},
                                           level_case_t{ELOG_LVL_WARN, ELOG_LVL_WARN, true},
                                           level_case_t{ELOG_LVL_WARN, ELOG_LVL_INFO, false},
                                           level_case_t{ELOG_LVL_WARN, ELOG_LVL_DEBUG, false},
                                           level_case_t{ELOG_LVL_ASSERT, ELOG_LVL_ERROR, false},
                                           level_case_t{ELOG_LVL_VERBOSE, ELOG_LVL_VERBOSE, true}));

struct text_filter_case_t {
    const char *filter_tag;
    const char *keyword;
    uint8_t level;
    const char *tag;
    const char *message;
    bool passes;
};

class ElogTextFilter : public Elog, public ::testing::WithParamInterface<text_filter_case_t> {};

TEST_P(ElogTextFilter, TagIsASubstringTestAndKeywordSearchesTheWholeLine)
{
    const text_filter_case_t &c = GetParam();
    // The level filter is opened to VERBOSE, so only the two texts decide. An empty text filters
    // nothing.
    elog_set_filter(ELOG_LVL_VERBOSE, c.filter_tag, c.keyword);
    elog_output(c.level, c.tag, "f", "fn", 1, "%s", c.message);
    EXPECT_EQ(g_lines.size(), c.passes ? 1u : 0u);
}

// The filter tag is looked for inside the line's tag, so "ui" also lets "gui" through. The keyword
// may match outside the message: in the level letter, the colour code or the line number.
INSTANTIATE_TEST_SUITE_P(
    Filters, ElogTextFilter,
    ::testing::Values(text_filter_case_t{"ui", "", ELOG_LVL_INFO, "gui", "m", true},
                      text_filter_case_t{"ui", "", ELOG_LVL_INFO, "ui", "m", true},
                      text_filter_case_t{"ui", "", ELOG_LVL_INFO, "net", "m", false},
                      text_filter_case_t{"", "E/", ELOG_LVL_ERROR, "net", "no match in the message", true},
                      text_filter_case_t{"", "E/", ELOG_LVL_WARN, "net", "no match", false},
                      text_filter_case_t{"", "31;22m", ELOG_LVL_ERROR, "net", "colour code", true},
                      text_filter_case_t{"", "(1)", ELOG_LVL_INFO, "net", "line prefix", true},
                      text_filter_case_t{"", "needle", ELOG_LVL_INFO, "net", "hay needle hay", true},
                      text_filter_case_t{"", "needle", ELOG_LVL_INFO, "net", "hay", false},
                      // Only 16 characters of the keyword count.
                      text_filter_case_t{"", "0123456789abcdefIGNORED", ELOG_LVL_INFO, "t", "0123456789abcdef", true}));

TEST_F(Elog, KeywordAfterTheCutIsNotFound)
{
    elog_set_filter_keyword("tail");
    // Only 477 characters of this message fit, so "tail" is gone before the keyword is searched
    // and the whole line is dropped.
    const std::string message = std::string(600, 'x') + "tail";
    elog_output(ELOG_LVL_ERROR, "t", "f", "fn", 1, "%s", message.c_str());
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(Elog, TagLevelTableHoldsFiveTags)
{
    const char *tags[] = {"t0", "t1", "t2", "t3", "t4"};
    for (const char *t : tags) {
        elog_set_filter_tag_lvl(t, ELOG_LVL_ERROR);
    }
    // The five entries are taken, so this call changes nothing. A tag without an entry reads as
    // VERBOSE, which lets all its lines through.
    elog_set_filter_tag_lvl("sixth", ELOG_LVL_ERROR);
    EXPECT_EQ(elog_get_filter_tag_lvl("t3"), ELOG_LVL_ERROR);
    EXPECT_EQ(elog_get_filter_tag_lvl("sixth"), ELOG_LVL_VERBOSE) << "a sixth tag is ignored";
    elog_output(ELOG_LVL_WARN, "t3", "f", "fn", 1, "dropped");
    elog_output(ELOG_LVL_ERROR, "t3", "f", "fn", 1, "kept");
    elog_output(ELOG_LVL_WARN, "sixth", "f", "fn", 1, "kept");
    // The ERROR line of t3 and the WARN line of the unlisted tag remain; the WARN line of t3 is
    // stopped by its entry.
    EXPECT_EQ(g_lines.size(), 2u);

    // A full table still accepts a new level for a tag it holds, since no further entry is needed.
    elog_set_filter_tag_lvl("t3", ELOG_LVL_WARN);
    EXPECT_EQ(elog_get_filter_tag_lvl("t3"), ELOG_LVL_WARN) << "a known tag gets its new level";
    // Setting VERBOSE, the level of an unlisted tag, removes the entry, so "sixth" finds room in
    // the next step.
    elog_set_filter_tag_lvl("t3", ELOG_LVL_VERBOSE);
    EXPECT_EQ(elog_get_filter_tag_lvl("t3"), ELOG_LVL_VERBOSE);
    elog_set_filter_tag_lvl("sixth", ELOG_LVL_INFO);
    EXPECT_EQ(elog_get_filter_tag_lvl("sixth"), ELOG_LVL_INFO) << "VERBOSE freed an entry";
    // Every tag still listed goes back to VERBOSE, so that no entry remains to filter the lines of
    // later tests.
    for (const char *t : {"t0", "t1", "t2", "t4", "sixth"}) {
        elog_set_filter_tag_lvl(t, ELOG_LVL_VERBOSE);
    }
}

TEST_F(Elog, TagLevelTableComparesThirtyCharacters)
{
    // The two names differ only in their 31st character and so share one entry: a level set
    // through one is read through the other, and VERBOSE on the second frees it for both.
    const std::string a = std::string(30, 'a') + "1";
    const std::string b = std::string(30, 'a') + "2";
    elog_set_filter_tag_lvl(a.c_str(), ELOG_LVL_WARN);
    EXPECT_EQ(elog_get_filter_tag_lvl(b.c_str()), ELOG_LVL_WARN);
    elog_set_filter_tag_lvl(b.c_str(), ELOG_LVL_VERBOSE);
    EXPECT_EQ(elog_get_filter_tag_lvl(a.c_str()), ELOG_LVL_VERBOSE);
}

TEST_F(Elog, HexDumpLinesAndShortLastGroup)
{
    // The bytes lie around the limits of printable ASCII: 0x20 and 0x7E appear as themselves, 0x1F
    // and 0x7F as dots, like the zero byte and the values from 0x80.
    const uint8_t bytes[10] = {'H', 'i', 0x00, 0x7F, 0x20, 0x7E, 0x1F, 0x80, 'A', 0xFF};
    elog_hexdump("buf", 8, bytes, sizeof(bytes));
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "D/HEX buf: 0000-0007: 48 69 00 7F 20 7E 1F 80    Hi.. ~..\r\n");
    // Only two bytes are left, but the range still names a full group of eight, up to 000F. Three
    // blanks stand for each of the six missing bytes, which keeps the text column in line.
    EXPECT_EQ(g_lines[1], "D/HEX buf: 0008-000F: 41 FF " + std::string(6 * 3, ' ') + " " + "  A.\r\n");
}

TEST_F(Elog, HexDumpWideLinesAreCutBeforeTheirEnd)
{
    std::vector<uint8_t> bytes(300, 'z');
    // With 255 bytes per line, 300 bytes make two lines. The hex column alone would need 765
    // characters, so both are cut to 510 bytes plus the line end. The short second line is cut
    // too, because its missing bytes are filled with blanks.
    elog_hexdump("wide", 255, bytes.data(), (uint16_t)bytes.size());
    ASSERT_EQ(g_lines.size(), 2u);
    for (const std::string &l : g_lines) {
        EXPECT_EQ(l.size(), 512u);
        EXPECT_EQ(l.substr(510), "\r\n");
    }
    // The second line starts at offset 255 = 0x00FF and its full group ends at 255 + 254 = 0x01FD.
    EXPECT_EQ(g_lines[1].substr(0, 22), "D/HEX wide: 00FF-01FD:");
}

struct hex_skip_case_t {
    const char *what;
    uint8_t width;
    uint8_t filter_level;
    const char *filter_tag;
};

class ElogHexSkip : public Elog, public ::testing::WithParamInterface<hex_skip_case_t> {};

TEST_P(ElogHexSkip, DumpsNothing)
{
    const hex_skip_case_t &c = GetParam();
    elog_set_filter(c.filter_level, c.filter_tag, "");
    const uint8_t bytes[20] = {};
    elog_hexdump("buf", c.width, bytes, sizeof(bytes));
    EXPECT_TRUE(g_lines.empty()) << c.what;
}

// A dump counts as a DEBUG line, so an INFO filter stops it, and its name takes the place of the
// tag: "net" does not occur in "buf".
INSTANTIATE_TEST_SUITE_P(Skips, ElogHexSkip,
                         ::testing::Values(hex_skip_case_t{"width 0", 0, ELOG_LVL_VERBOSE, ""},
                                           hex_skip_case_t{"level filter below DEBUG", 8, ELOG_LVL_INFO, ""},
                                           hex_skip_case_t{"filter tag not in the name", 8, ELOG_LVL_VERBOSE, "net"}));

// call is a plain function pointer, so the lambdas below cannot capture anything. func is the
// logger function that makes the check, not the "fn" passed to it.
struct assert_case_t {
    const char *what;
    void (*call)(void);
    const char *expr;
    const char *func;
};

class ElogAssert : public Elog, public ::testing::WithParamInterface<assert_case_t> {};

TEST_P(ElogAssert, HookGetsTheCheckInsteadOfTheLineAndTheHalt)
{
    const assert_case_t &c = GetParam();
    elog_set_assert_hook(record_assert);
    c.call();
    ASSERT_EQ(g_asserts.size(), 1u) << c.what;
    EXPECT_EQ(g_asserts[0].expr, c.expr);
    EXPECT_EQ(g_asserts[0].func, c.func);
    // The source line is only required to be set, so edits to the logger do not break the test.
    EXPECT_GT(g_asserts[0].line, 0u);
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(g_halts, 0);
}

TEST_P(ElogAssert, WithoutHookLogsTheAssertLineThenHalts)
{
    const assert_case_t &c = GetParam();
    c.call();
    EXPECT_EQ(g_halts, 1) << c.what;
    // The recording halt hook returns, so the logger function continues after its failed check.
    // Exactly one line shows that it gave up instead of carrying out the call.
    ASSERT_EQ(g_lines.size(), 1u) << "the failed operation does nothing further";
    // The groups are the function and line number of the prefix, the failed expression, and the
    // function and line number in the message.
    const std::regex shape("\033\\[35;22mA/elog {12}\\[[^\\]]* id:0 thread:0\\] \\(\\S+ ([a-z_]+):([0-9]{1,4})\\)"
                           "\\((.*)\\) has assert failed at ([a-z_]+):([0-9]+)\\.\033\\[0m\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(g_lines[0], m, shape)) << g_lines[0];
    EXPECT_EQ(m[1], c.func);
    EXPECT_EQ(m[3], c.expr);
    EXPECT_EQ(m[4], c.func);
    // The prefix keeps four digits of the line number while the message has all of them, so only
    // the first four are compared.
    EXPECT_EQ(m[2], m[5].str().substr(0, 4));
}

// The expressions are compared as the checks report them, which is why the null constant appears
// as ((void *)0). The empty literal in the copy case is never written to, because the missing
// source is found first.
INSTANTIATE_TEST_SUITE_P(
    Checks, ElogAssert,
    ::testing::Values(
        assert_case_t{"output level 7", [] { elog_output(7, "t", "f", "fn", 1, "x"); }, "level <= ELOG_LVL_VERBOSE",
                      "elog_output"},
        assert_case_t{"format of level 6", [] { elog_set_fmt(6, 0); }, "level <= ELOG_LVL_VERBOSE", "elog_set_fmt"},
        assert_case_t{"filter level 9", [] { elog_set_filter_lvl(9); }, "level <= ELOG_LVL_VERBOSE",
                      "elog_set_filter_lvl"},
        assert_case_t{"tag level without tag", [] { elog_set_filter_tag_lvl(nullptr, 1); }, "tag != ((void *)0)",
                      "elog_set_filter_tag_lvl"},
        assert_case_t{"copy without source", [] { elog_strcpy(0, (char *)"", nullptr); }, "src", "elog_strcpy"}));

TEST_F(Elog, FailedCheckLeavesTheSettingUnchanged)
{
    // The hook takes the failed check silently; without it an ASSERT line would pass the WARN
    // filter and end up in g_lines.
    elog_set_assert_hook(record_assert);
    elog_set_filter_lvl(ELOG_LVL_WARN);
    // Had 200 been stored, the INFO line below would be let through.
    elog_set_filter_lvl(200);
    elog_output(ELOG_LVL_INFO, "t", "f", "fn", 1, "x");
    EXPECT_TRUE(g_lines.empty()) << "the WARN filter still holds";
}

TEST_F(Elog, FindLevelAndTagInProducedLines)
{
    elog_output(ELOG_LVL_DEBUG, "widget", "f", "fn", 1, "x");
    elog_output(ELOG_LVL_ERROR, "abcdefghijklmnopqrst", "f", "fn", 1, "x");
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(elog_find_lvl(g_lines[0].c_str()), ELOG_LVL_DEBUG);
    EXPECT_EQ(elog_find_lvl(g_lines[1].c_str()), ELOG_LVL_ERROR);
    // A text without a level prefix gives -1, which is not the value of a level.
    EXPECT_EQ(elog_find_lvl("plain text"), -1);
    size_t len = 0;
    const char *tag = elog_find_tag(g_lines[0].c_str(), ELOG_LVL_DEBUG, &len);
    ASSERT_NE(tag, nullptr);
    // The returned pointer leads into the line itself, so the length is needed: it ends the tag
    // before the filling blanks.
    EXPECT_EQ(std::string(tag, len), "widget");
    tag = elog_find_tag(g_lines[1].c_str(), ELOG_LVL_ERROR, &len);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(std::string(tag, len), "abcdefghijklmnopqrst");
    // The tag ends at a blank; with none after the forty letters there is no end to find, and the
    // result is null.
    const std::string no_blank = ESC + "31;22mE/" + std::string(40, 'q');
    EXPECT_EQ(elog_find_tag(no_blank.c_str(), ELOG_LVL_ERROR, &len), nullptr);
}

TEST(ElogUtils, CopiesStopAtTheBufferEndAndAfterTheLineEnd)
{
    char buf[ELOG_LINE_BUF_SIZE] = {};
    EXPECT_EQ(elog_strcpy(0, buf, "abc"), 3u);
    // From offset 509 only three of the 512 bytes are left, so three of six characters are copied.
    // At offset 512 nothing fits and the count is 0.
    EXPECT_EQ(elog_strcpy(509, buf, "abcdef"), 3u);
    EXPECT_EQ(elog_strcpy(512, buf, "abc"), 0u);
    char line[32] = {};
    // The copy includes the line end and stops there: 3 + 2 = 5 bytes, with "two" left out. The
    // later call meets its limit of 4 before any line end.
    EXPECT_EQ(elog_cpyln(line, "one\r\ntwo\r\n", 32), 5u);
    EXPECT_STREQ(line, "one\r\n");
    EXPECT_EQ(elog_cpyln(line, "abcdef", 4), 4u);
    char dst[4] = {};
    EXPECT_EQ(elog_memcpy(dst, "xyz", 3), dst);
    EXPECT_STREQ(dst, "xyz");
}

// Locking switched on in the middle of a line must leave the lock balanced: another thread can log after.
TEST_F(Elog, LockSwitchedOnMidLineStaysBalanced)
{
    elog_set_output_lock_enabled(false);
    elog_output_lock();
    elog_set_output_lock_enabled(true);
    elog_output_unlock();
    // Switching again with no line in progress must neither take nor release the lock.
    elog_set_output_lock_enabled(false);
    elog_set_output_lock_enabled(true);
    // The line is logged from a second thread because a lock left with this one would hold up the
    // others. The wait is limited so that an unbalanced lock fails the test instead of hanging it.
    auto other = std::async(std::launch::async, [] { elog_output(ELOG_LVL_ERROR, "t", "f", "fn", 1, "other"); });
    const bool done = other.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // The future of std::async waits for its thread when destroyed, so the lock has to be free
    // before the assertion below can leave the test.
    if (!done) {
        elog_port_unlock(); // give up the lock a wrong switch left with this thread, so the other one ends
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(g_lines.size(), 1u);
}

TEST_F(Elog, ConcurrentThreadsDeliverWholeLinesOneAtATime)
{
    constexpr int THREADS = 8;
    constexpr int LINES = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++) {
        threads.emplace_back([t] {
            const std::string tag = "thr" + std::to_string(t);
            for (int i = 0; i < LINES; i++) {
                // The number of dots runs from 0 to 49 with i, so neighbouring lines differ in
                // length. The loop index is both line number and message text, which lets the
                // check below find pieces of two lines mixed together.
                elog_output(ELOG_LVL_INFO, tag.c_str(), "f", "fn", i, "message %d of %d %s", i, t,
                            std::string((size_t)(i % 50), '.').c_str());
            }
        });
    }
    for (std::thread &th : threads) {
        th.join();
    }
    EXPECT_FALSE(g_overlap) << "the sink was entered by two threads at once";
    ASSERT_EQ(g_lines.size(), (size_t)THREADS * LINES);
    const std::regex shape(
        "\033\\[36;22mI/(thr[0-9]) {12}\\(([0-9]+)\\)message ([0-9]+) of ([0-9]) (\\.*)\033\\[0m\r\n");
    std::set<std::pair<int, int>> seen;
    for (const std::string &l : g_lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, shape)) << l;
        // Tag and message must name the same thread, line number and message the same index, and
        // the dots must fit that index. The indexes stay below 400, so the four-digit cut does not
        // touch them.
        EXPECT_EQ(m[1], "thr" + m[4].str());
        EXPECT_EQ(m[2], m[3]);
        EXPECT_EQ(m[5].length(), std::stoi(m[3]) % 50);
        seen.insert({std::stoi(m[4]), std::stoi(m[3])});
    }
    // Together with the equal line count, 8 x 400 = 3200 different pairs mean that no line was
    // lost or delivered twice.
    EXPECT_EQ(seen.size(), (size_t)THREADS * LINES);
}

TEST_F(Elog, SinkCanBeReplacedAndClearedWhileOthersLog)
{
    std::atomic<bool> stop{false};
    std::thread logger([&] {
        while (!stop) {
            elog_output(ELOG_LVL_ERROR, "t", "f", "fn", 1, "x");
        }
    });
    // Until here the logger thread writes to the capturing sink set in SetUp, so nothing reaches
    // standard output before the capture begins.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2000; i++) {
        // Even rounds clear the sink and odd ones set it, so each line goes to one place or the
        // other, depending on the moment.
        dll_debug_log_out_set((i % 2) ? capture_sink : nullptr);
    }
    dll_debug_log_out_set(capture_sink);
    stop = true;
    // The thread has to end before the capture is closed and g_lines is read without its mutex.
    logger.join();
    const std::string out = testing::internal::GetCapturedStdout();
    for (const std::string &l : g_lines) {
        EXPECT_EQ(l, ESC + "31;22mE/" + tag_field("t") + "(1)x" + END);
    }
    // All lines are the same, so a captured length that is a whole multiple of one line shows that
    // none was written in part.
    EXPECT_EQ(out.size() % (ESC + "31;22mE/" + tag_field("t") + "(1)x" + END).size(), 0u);
}

} // namespace
