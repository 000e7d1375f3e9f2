// The demo description's text widgets and their project fonts.
//
// On a page: "project_font ID PX" makes project font ID, PX pixels high, of every letter the page's texts and
// numbers use, drawn at build time from the Debian font packages (DejaVu Sans, WenQuanYi Micro Hei for
// the letters it lacks). "txt", "txt_scroll", "txt_num", "txt_float" or "txt_num2" NAME begins a widget;
// the lines after it set it: x, y, w, h, color (background), tcolor (text colour), font, alx, aly, wrap,
// kb, pw, dir, speed, en, val, len, fmt, il, fl, and "text" with the rest of its line.
#pragma once

#include <sstream>
#include <string>

#include "support/pkg_writer.h"

/** One line of page `page`'s description: 1 taken, 0 none of the above, -1 malformed. */
int txt_desc_line(size_t page, const std::string &name, std::istringstream &words);
/** Put the described widgets after the page widgets of the package's pages, and make their fonts. */
void txt_desc_make(pkgw::package *out);
