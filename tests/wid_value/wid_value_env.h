/**
 * @file wid_value_env.h
 * Page display with one page of widgets: building it, and reading and writing attributes through the
 * variable finder as scripts do.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "page_dis/page_env.h"

namespace valuetest {

/* A fuzz seed for fuzz_page: a 64 x 48 package of one page holding the widgets, written as `name` into
 * the folder $PAGE_SEEDS. */
inline void write_page_seed(const std::vector<pkgw::widget> &widgets, const char *name)
{
    const char *dir = std::getenv("PAGE_SEEDS");
    ASSERT_NE(dir, nullptr);
    pkgw::package p = pkgw::seed_package();
    pkgw::page_rec page;
    page.w = 64;
    page.h = 48;
    pkgw::page pg{.widgets = {pkgw::page_record(page)}};
    pg.widgets.insert(pg.widgets.end(), widgets.begin(), widgets.end());
    p.pages.push_back(pg);
    const pkgw::bytes f = p.build();
    const std::string path = std::string(dir) + "/" + name;
    FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
}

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
    // Pages of `per_page` widgets: one for every byte at 19..size-1 of a record and each of the values
    // 0x00, 0x7F, 0x80, 0xFF, made by make(id on its page, byte, value).
    static pkgw::package byte_variants(size_t size, size_t per_page,
                                       const std::function<pkgw::widget(uint8_t, size_t, uint8_t)> &make)
    {
        pkgw::package p = package();
        std::vector<pkgw::widget> widgets;
        auto flush_page = [&]() {
            p.pages.push_back(page_of(page_rec("page" + std::to_string(p.pages.size())), widgets));
            widgets.clear();
        };
        for (size_t at = 19; at < size; at++) {
            for (uint8_t v : {0x00, 0x7F, 0x80, 0xFF}) {
                widgets.push_back(make((uint8_t)(widgets.size() + 1), at, v));
                if (widgets.size() == per_page) {
                    flush_page();
                }
            }
        }
        if (!widgets.empty()) {
            flush_page();
        }
        return p;
    }
    // Show page `id` and check that every widget on it was built, then draw it, drag across it, click it
    // and draw it again; `more` runs between the click and the last drawing.
    void shake_page(u16 id, const std::function<void()> &more = {})
    {
        show(id);
        ASSERT_EQ(hmi_page_get_shown(), id);
        const hmi_page_t *page = hmi_page_get_cur();
        int built = 0;
        for (u8 i = 1; i < page->wid_num; i++)
            built += page->wid_obj[i] != nullptr;
        EXPECT_EQ(built, page->wid_num - 1);
        frame();
        for (lv_coord_t x = 0; x < W; x += 8) {
            pagetest::touch = {true, x, (lv_coord_t)(x * H / W)};
            run(30);
        }
        pagetest::touch.pressed = false;
        run(60);
        click(40, 30);
        if (more) {
            more();
        }
        frame();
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
