// The command table's "page" row: its argument checks, its warning, the queued switch and the silent stop.
#include "page_env.h"

namespace {

using pagetest::channel2;
using pagetest::PageEnv;

class ApiPage : public PageEnv {
  protected:
    void SetUp() override
    {
        PageEnv::SetUp();
        pkgw::package p = package();
        pkgw::page_rec r0 = page_rec("p0");
        r0.bg = 1;
        pkgw::page_rec r1 = page_rec("p1");
        r1.bg = 2;
        pkgw::page_rec r2 = page_rec("p2");
        r2.bg = 3;
        p.pages = {page_of(r0), page_of(r1), page_of(r2)};
        ASSERT_EQ(load(p), 0);
        show(0);
        pagetest::warnings.clear();
    }
    i32 run_line(const char *line)
    {
        std::string l = std::string(line) + "\r\n";
        return c_parser_run_cmd(l.data());
    }
};

TEST_F(ApiPage, ArgumentsAreCheckedAgainstTheRowsMasks)
{
    struct row {
        const char *line;
        i32 result;
    } rows[] = {
        {"page();", C_PARSER_ERR_ARG_COUNT}, {"page(1, 2);", C_PARSER_ERR_ARG_COUNT},
        {"page(\"a\");", C_PARSER_ERR_ARG_TYPE}, {"nosuch(1);", C_PARSER_ERR_NAME},
        {"page(p0);", 0}, {"page(1);", 0},
    };
    for (const row &r : rows) {
        EXPECT_EQ(run_line(r.line), r.result) << r.line;
        c_parser_err_t err;
        c_parser_get_err(&err);
        if (r.result == C_PARSER_ERR_NAME) {
            EXPECT_STREQ(err.msg, "nosuch");
        }
    }
    EXPECT_TRUE(pagetest::warnings.empty());
}

// A page by number or by name is shown after the run; nothing after the command runs.
TEST_F(ApiPage, APageRequestEndsTheRunAndTheSwitchFollows)
{
    EXPECT_EQ(run_line("page(2); p0.bg.color = 9;"), 0);
    EXPECT_EQ(at(frame(), 5, 5), 1);
    run(30);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:2\r\n");
    EXPECT_EQ(at(frame(), 5, 5), 3);
    EXPECT_EQ(run_line("page(p1);"), 0);
    run(30);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:2\r\n-pid:1\r\n");
}

// No such page: warning 129, no switch; the run goes on.
TEST_F(ApiPage, AnUnknownPageIsAWarning)
{
    EXPECT_EQ(run_line("page(3); p0.bg.color = 9;"), 0);
    EXPECT_EQ(run_line("page(-1);"), 0);
    EXPECT_EQ(pagetest::warnings, (std::vector<i32>{HMI_API_WAR_PAGE, HMI_API_WAR_PAGE}));
    run(30);
    EXPECT_EQ(channel2, "-pid:0\r\n");
    // The warned line goes on: its assignment took effect.
    EXPECT_EQ(at(frame(), 5, 5), 9);
}

// The event queue holds ten events; the eleventh is lost.
TEST_F(ApiPage, TheQueueHoldsTenEvents)
{
    hmi_api_evt_t evt{};
    evt.handler = hmi_api_page;
    evt.data[0] = 1;
    for (int i = 0; i < HMI_API_EVT_NUM; i++) {
        EXPECT_EQ(hmi_api_evt_put(&evt), 0) << i;
    }
    evt.data[0] = 2;
    EXPECT_EQ(hmi_api_evt_put(&evt), -1);
    // The next run drains them: the last request wins.
    EXPECT_EQ(run_line("p0.bg.color = 1;"), 0);
    run(30);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n");
}

} // namespace
