// The demo's media page: sounds, videos and an animation made at build time, and the widgets showing them.
#pragma once

#include <string>

#include "support/pkg_writer.h"

/** Fill the page named "media", when the description has one: a tone played at page start whose end code
 *  prints, a video (package resource) and a second one as a file below ROOT/SD/QEL_HMI/VIDEO, and an
 *  animation with alpha. False when a medium cannot be made or written. */
bool media_page_add(pkgw::package &p, const std::string &root);
