/**
 * @file probe_wid.h
 * Test support: a probe widget type for rows that have no real type yet. Its record holds the base and
 * coordinate groups, `val` (i32, 0..1000), a `txt` group with `str`, and click, press and value-changed
 * code; the object is a plain LVGL object that takes touches.
 *
 *   probe_row row(23);                               // rows 23, 24 and 33 are never filled
 *   p.pages[0].widgets.push_back(probe::record({.name = "p1", .id = 1}));
 */
#pragma once

#include <cstdint>
#include <string>

#include "support/pkg_writer.h"

namespace probe {

/** Record layout (package bytes). */
inline constexpr size_t kValAt = 27;
inline constexpr size_t kTxtAt = 31;
inline constexpr size_t kClickAt = 39;
inline constexpr size_t kPressAt = 45;
inline constexpr size_t kValueAt = 51;
inline constexpr size_t kSize = 57;
/** The row the probe goes into unless a test names another. */
inline constexpr uint8_t kRow = 23;

struct rec {
    std::string name = "p1";
    uint8_t id = 1;
    int16_t x = 10, y = 10, w = 40, h = 30;
    int32_t val = 0;
    std::string txt = {};
    uint16_t cap = 32;
    std::string click_code = {}, press_code = {}, value_code = {};
    uint8_t row = kRow;
    bool global = false;
};
pkgw::widget record(const rec &r);

/** While it lives, type id `row` is the probe type. ok() is false when the row has a real type. */
class row_scope {
  public:
    explicit row_scope(uint8_t row = kRow);
    ~row_scope();
    row_scope(const row_scope &) = delete;
    row_scope &operator=(const row_scope &) = delete;
    bool ok() const
    {
        return ok_;
    }

  private:
    uint8_t row_;
    bool ok_;
};

} // namespace probe
