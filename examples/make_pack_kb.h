// The demo description's keyboard pages: "keyboard TYPE" in a page's lines makes the page a keyboard page
// of that widget type (27 number pad, 28 full, 36 English, 30 picture number pad, 31 and 32 picture
// keyboards), its pictures drawn when the package is built.
#pragma once

#include <sstream>
#include <string>

#include "support/pkg_writer.h"

/** A "keyboard TYPE" line of page `page`; false when the line is another setting (words untouched). */
bool make_pack_kb_line(const std::string &page, const std::string &name, std::istringstream &words);
/** When the page was made a keyboard page: add it (and its pictures) to the package and return true. */
bool make_pack_kb_page(pkgw::package *out, const pkgw::page_rec &rec);
