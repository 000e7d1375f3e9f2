/**
 * @file wid_value_env.h
 * Page display with one page of widgets: building it, and reading and writing attributes through the
 * variable finder as scripts do.
 */
#pragma once

#include <cstring>
#include <vector>

#include "page_dis/page_env.h"

namespace valuetest {

class ValueEnv : public pagetest::PageEnv {
  protected:
    // Page 0 ("page0", white) holding the widgets, shown.
    void build(std::vector<pkgw::widget> widgets)
    {
        pkgw::package p = package();
        p.pages.push_back(page_of(page_rec("page0"), widgets));
        ASSERT_EQ(load(p), 0);
        show(0);
    }
    int find(const char *name, c_parser_val_t *v)
    {
        *v = c_parser_val_t{};
        return c_parser_find_var(HMI_VAR_FIND_ID, name, -1, v);
    }
    i32 value_of(const char *name)
    {
        c_parser_val_t v;
        EXPECT_EQ(find(name, &v), 0) << name;
        return v.val;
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
    lv_obj_t *obj(u8 id)
    {
        return hmi_var_find_wid_by_id(id);
    }
};

} // namespace valuetest
