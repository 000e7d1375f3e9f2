// The demo description's QR-code, picture, timer, variable and touch-area widgets: one line each,
// "KIND NAME key value ...", the text keys ("str", "code", "click_code", "press_code") last, taking the
// rest of the line.
#pragma once

#include <sstream>
#include <string>

#include "support/pkg_writer.h"

/** A widget line of the page `page_index` (the pages described so far, counted from 0): 1 when `kind` is
 *  one of these widgets and the line was good, 0 when it is another line, -1 (reported on stderr) when
 *  it is one of them but malformed. */
int misc_widget_line(size_t page_index, const std::string &kind, std::istringstream &words);
/** After the pages are made: add each page's widgets of misc_widget_line behind its other widgets, and
 *  the pictures they name behind the pages' own. */
void misc_widgets_place(pkgw::package *out);
