// The demo's buttons, lock buttons and picture numbers: their blocks in the description and what the
// package needs for them (a label font, the digit pictures).
#pragma once

#include <sstream>
#include <string>

#include "support/pkg_writer.h"

namespace btnpack {

/**
 * One line of the description seen by the button blocks, on page `page` (-1 before any page). "btn NAME",
 * "btn_lock NAME" and "img_num NAME" begin a block, whose following lines set that widget; any other
 * line ends it. True when the line was the blocks' (a bad setting is reported on stderr with path and
 * line number, and makes add() fail).
 */
bool line(int page, const std::string &name, std::istringstream &words, const std::string &path, int no);

/** Add the described widgets to their pages (after the page widget and the page's other widgets, ids
 *  following theirs), with the font and digit pictures they use; false after a bad line. */
bool add(pkgw::package *p);

} // namespace btnpack
