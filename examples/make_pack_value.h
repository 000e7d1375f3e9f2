// The demo's value widget page, for the package maker.
#pragma once

#include "support/pkg_writer.h"

/** Add the value widgets to the page (ids after its widgets), and their pictures and font to the package. */
void value_page_fill(pkgw::package *p, pkgw::page *page);
