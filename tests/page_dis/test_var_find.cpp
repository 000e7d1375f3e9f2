// The variable finder: names on the current page and on other pages, lookups by id, storing within
// ranges, read-only attributes, the lookups by object and the context switch; page widgets (type 0)
// serve as the widgets.
#include <cstring>

#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "page_env.h"

namespace {

using pagetest::PageEnv;

class VarFind : public PageEnv {
  protected:
    // page0 holds btn1 (id 1) and txt1 (id 2); page1 holds the global g1 (id 3) and the private p1.
    void SetUp() override
    {
        PageEnv::SetUp();
        pkgw::package p = package();
        pkgw::page_rec b = page_rec("btn1");
        b.id = 1;
        b.x = 7;
        pkgw::page_rec t = page_rec("txt1");
        t.id = 2;
        pkgw::page_rec g = page_rec("g1");
        g.id = 3;
        g.global = true;
        pkgw::page_rec q = page_rec("p1");
        q.id = 4;
        pkgw::page_rec long_name = page_rec("abcdefghijklmnop");
        long_name.id = 5;
        p.pages.push_back(page_of(page_rec("page0"), {pkgw::page_record(b), pkgw::page_record(t),
                                                      pkgw::page_record(long_name)}));
        p.pages.push_back(page_of(page_rec("page1"), {pkgw::page_record(g), pkgw::page_record(q)}));
        ASSERT_EQ(load(p), 0);
        show(0);
    }

    int find(const char *name, c_parser_val_t *v, i32 index = -1)
    {
        *v = c_parser_val_t{};
        return c_parser_find_var(HMI_VAR_FIND_ID, name, index, v);
    }

    // Find then store, as an assignment does with its backed-up cookie.
    int store(const char *name, i32 value)
    {
        c_parser_val_t v;
        if (find(name, &v) != 0) {
            return -99;
        }
        u8 cookie[C_PARSER_COOKIE_MAX];
        std::memcpy(cookie, v.cookie, v.cookie_len);
        return c_parser_set_var(HMI_VAR_FIND_ID, value, cookie);
    }

    i32 value_of(const char *name)
    {
        c_parser_val_t v;
        EXPECT_EQ(find(name, &v), 0) << name;
        return v.val;
    }
};

TEST_F(VarFind, NamesResolveToWidgetsPagesAndAttributes)
{
    struct row {
        const char *name;
        i32 index;
        int result;
        u8 type;
        i32 val;
    } rows[] = {
        {"btn1", -1, 0, C_PARSER_TYPE_WID, 1},
        {"page0", -1, 0, C_PARSER_TYPE_PAGE, 0},
        {"btn1.x", -1, 0, C_PARSER_TYPE_I16, 7},
        {"btn1.opa", -1, 0, C_PARSER_TYPE_U8, 255},
        {"btn1.bg.color", -1, 0, C_PARSER_TYPE_U16, 0xFFFF},
        {"btn1.nosuch", -1, -1, 0, 0},
        {"nosuch", -1, -1, 0, 0},
        {"x", 1, 0, C_PARSER_TYPE_I16, 7},
        {"x", 9, -1, 0, 0},
        {"page1", -1, 0, C_PARSER_TYPE_PAGE, 1},
        {"page1.g1", -1, 0, C_PARSER_TYPE_WID, 3},
        {"page1.g1.id", -1, 0, C_PARSER_TYPE_U8, 3},
        {"page1.p1", -1, -1, 0, 0},
        {"page1.p1.id", -1, -1, 0, 0},
        // Two dots whose first part names no widget here fall through to the pages.
        {"page1.g1.opa", -1, 0, C_PARSER_TYPE_U8, 255},
        {"nosuch.x.y", -1, -1, 0, 0},
        // Names are 14 characters; the 15th byte of a record is its terminator.
        {"abcdefghijklmn", -1, 0, C_PARSER_TYPE_WID, 5},
        {"abcdefghijklmno", -1, -1, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        c_parser_val_t v;
        ASSERT_EQ(find(r.name, &v, r.index), r.result);
        if (r.result != 0) {
            continue;
        }
        EXPECT_EQ(v.type, r.type);
        EXPECT_EQ(v.val, r.val);
        EXPECT_EQ(v.cls, C_PARSER_CLS_WID);
        EXPECT_EQ(v.cookie_len, sizeof(wid_var_ref_t));
    }
}

TEST_F(VarFind, ResultsCarryTheirObjectRecordAndReadOnlyFlag)
{
    c_parser_val_t v;
    ASSERT_EQ(find("btn1", &v), 0);
    EXPECT_EQ(v.ptr, hmi_var_find_wid_by_id(1));
    EXPECT_EQ(v.obj, hmi_var_find_wid_by_id(1));
    EXPECT_EQ(v.ro, 1);
    ASSERT_EQ(find("btn1.name", &v), 0);
    EXPECT_EQ(v.type, C_PARSER_TYPE_STR);
    EXPECT_STREQ(v.str, "btn1");
    EXPECT_EQ(v.len, 0);
    EXPECT_EQ(v.ro, 1);
    ASSERT_EQ(find("page1.g1", &v), 0);
    EXPECT_EQ(v.obj, nullptr);
    EXPECT_EQ(v.attr, hmi_file_page_get_pub(1));
    ASSERT_EQ(find("page1", &v), 0);
    EXPECT_EQ(v.attr, nullptr);
    EXPECT_EQ(v.ptr, nullptr);
    ASSERT_EQ(find("btn1.type", &v), 0);
    EXPECT_EQ(v.val, 0);
    EXPECT_EQ(v.ro, 1);
    ASSERT_EQ(find("btn1.pub", &v), 0);
    EXPECT_EQ(v.val, 0);
}

TEST_F(VarFind, StoresAreLimitedToTheirRangeAndReadOnlyOnesRefused)
{
    EXPECT_EQ(store("btn1.opa", 300), -1);
    EXPECT_EQ(value_of("btn1.opa"), 255);
    EXPECT_EQ(store("btn1.opa", -5), -1);
    EXPECT_EQ(value_of("btn1.opa"), 0);
    EXPECT_EQ(store("btn1.opa", 128), 0);
    EXPECT_EQ(value_of("btn1.opa"), 128);
    EXPECT_EQ(lv_obj_get_style_bg_opa(hmi_var_find_wid_by_id(1), 0), 128);
    EXPECT_EQ(store("btn1.id", 9), -1);
    EXPECT_EQ(value_of("btn1.id"), 1);
    EXPECT_EQ(store("btn1.x", 50), -1);
    EXPECT_EQ(value_of("btn1.x"), 7);
    // A page's load effect: 13 is beyond the scripts' range 0..12.
    EXPECT_EQ(store("page0.load.type", 13), -1);
    EXPECT_EQ(value_of("page0.load.type"), 12);
    EXPECT_EQ(store("btn1", 1), -1);
    EXPECT_EQ(c_parser_set_var(HMI_VAR_FIND_ID, 1, nullptr), -1);
}

// A global widget of another page changed from here keeps its value when that page is shown.
TEST_F(VarFind, AnotherPagesGlobalKeepsAStoredValue)
{
    EXPECT_EQ(store("page1.g1.opa", 77), 0);
    EXPECT_EQ(value_of("page1.g1.opa"), 77);
    show(1);
    EXPECT_EQ(value_of("g1.opa"), 77);
    EXPECT_EQ(lv_obj_get_style_bg_opa(hmi_var_find_wid_by_id(3), 0), 77);
    // On page 1 the private p1 is a widget of the context page.
    EXPECT_EQ(value_of("p1.id"), 4);
}

TEST_F(VarFind, ScriptsAssignThroughTheFinder)
{
    char line[] = "btn1.opa = btn1.opa - 55; txt1.bg.color = 31;\r\n";
    ASSERT_EQ(c_parser_run_cmd(line), 0);
    EXPECT_EQ(value_of("btn1.opa"), 200);
    EXPECT_EQ(value_of("txt1.bg.color"), 31);
    pagetest::warnings.clear();
    char over[] = "btn1.opa = 999;\r\n";
    ASSERT_EQ(c_parser_run_cmd(over), 0);
    EXPECT_EQ(pagetest::warnings, std::vector<i32>{C_PARSER_WAR_RANGE});
    char ro[] = "btn1.id = 3;\r\n";
    EXPECT_EQ(c_parser_run_cmd(ro), C_PARSER_ERR_ASSIGN);
}

TEST_F(VarFind, LookupsByObjectAndIdAndTheContextSwitch)
{
    lv_obj_t *btn = hmi_var_find_wid_by_id(1);
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(hmi_var_find_wid_by_id(0), hmi_page_get_cur()->wid_obj[0]);
    EXPECT_EQ(hmi_var_find_wid_by_id(77), nullptr);
    EXPECT_EQ(hmi_var_find_wid_type(btn), 0);
    EXPECT_EQ(hmi_var_find_wid_type(lv_scr_act()), 255);
    EXPECT_EQ(hmi_var_find_wid_type(nullptr), 255);
    EXPECT_EQ(hmi_var_find_wid_seq(btn), &hmi_page_get_cur()->seq[1]);
    EXPECT_EQ(hmi_var_find_wid_seq(lv_scr_act()), nullptr);
    // The sleep page (none in this build) as context: nothing is found there; back to the current page.
    EXPECT_EQ(hmi_var_find_use_sleep_page(), hmi_screen_sleep_get_page());
    EXPECT_EQ(hmi_var_find_wid_by_id(1), nullptr);
    c_parser_val_t v;
    EXPECT_EQ(find("btn1", &v), -1);
    EXPECT_EQ(hmi_var_find_use_cur_page(), hmi_page_get_cur());
    EXPECT_EQ(hmi_var_find_wid_by_id(1), btn);
    // A second registration is refused; the first stays in force.
    EXPECT_EQ(hmi_var_find_init(), -1);
    EXPECT_EQ(find("btn1", &v), 0);
}

} // namespace
