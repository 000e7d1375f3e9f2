/**
 * @file list_env.h
 * A shown page holding lists, rollers and the widgets they work with; scripts and touches on it.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "set_text_wrap.h"
#include "support/pkg_writer_list.h"
#include "support/probe_wid.h"
#include "wid_value/wid_value_env.h"

namespace listtest {

class ListEnv : public valuetest::ValueEnv {
  protected:
    void SetUp() override
    {
        ValueEnv::SetUp();
        g_set_text.clear();
    }
    void TearDown() override
    {
        ValueEnv::TearDown();
        rows_.clear();
    }

    /* A widget of type `type` (a real type's record of `size` bytes with the base and coordinates only,
     * or the probe where that type is not built yet), to be named by a list's "txtid". Call before
     * build(). */
    pkgw::widget other(uint8_t type, size_t size, const std::string &name, uint8_t id, int16_t x = 0,
                       int16_t y = 0)
    {
        auto &scope = rows_[type];
        if (!scope) {
            scope = std::make_unique<probe::row_scope>(type);
        }
        if (scope->ok()) {
            return probe::record({.name = name, .id = id, .x = x, .y = y, .row = type});
        }
        pkgw::record b(type, size);
        b.name(name).base(id).coord(x, y, 40, 30);
        return b;
    }

    /* A probe record in the probe's own row. Call before build(). */
    pkgw::widget probe_record(const probe::rec &r)
    {
        auto &scope = rows_[r.row];
        if (!scope) {
            scope = std::make_unique<probe::row_scope>(r.row);
        }
        return probe::record(r);
    }

    /* A list or roller record named `name`, id 1, 80 x 90 at (x, 3). */
    template <class R> static R placed(R r, const char *name, int16_t x)
    {
        r.name = name;
        r.id = 1;
        r.x = x;
        r.y = 3;
        r.w = 80;
        r.h = 90;
        return r;
    }

    i32 run_line(const std::string &code)
    {
        std::string line = code + "\r\n";
        return c_parser_run_cmd(line.data());
    }
    /* A string attribute's text and the length the finder reports with it. */
    std::string text_of(const char *name, u16 *len = nullptr)
    {
        c_parser_val_t v;
        EXPECT_EQ(find(name, &v), 0) << name;
        if (len != nullptr) {
            *len = v.len;
        }
        return v.str != nullptr ? std::string(v.str) : std::string("<null>");
    }
    /* Press at (x, y), move through the points given, release; each step 30 ms. */
    void drag(std::initializer_list<lv_point_t> pts)
    {
        for (const lv_point_t &p : pts) {
            pagetest::touch = {true, p.x, p.y};
            run(30);
        }
        pagetest::touch.pressed = false;
        run(60);
    }

  private:
    std::map<uint8_t, std::unique_ptr<probe::row_scope>> rows_;
};

} // namespace listtest
