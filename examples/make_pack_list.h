// The demo description's list and roller widgets (make_pack_list.cpp).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/pkg_writer.h"

/**
 * One line of a page's description that is about its lists and rollers: "list NAME" or "roller NAME"
 * begins one in `widgets` (the page's widgets after its page widget), and the lines after it, until the
 * next page or widget, set it: id, x, y, w, h, color (background), color2 (selected row of a list),
 * options (the rest of the line, "|" between options), font (a project font id: the package gets that font,
 * the printable ASCII letters of Montserrat 14, unless it has it), txt_color, txt_color2, val, show, line
 * (separator or band colour), hid, btnid, txtid (list), space, mode (roller), click_code and press_code
 * (the rest of the line).
 * @return 1 the line was one of these, 0 it was not, -1 it was but is wrong
 */
int list_widget_line(pkgw::package &p, std::vector<pkgw::widget> &widgets, const std::string &name, std::istringstream &words);
