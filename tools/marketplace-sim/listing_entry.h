#pragma once

#include "company_catalog.h"
#include "page_writer.h"

namespace marketsim {

// One company's entry of a result listing, built on the engine's listing markers: the title link
// comes before any other target="_blank" title= in the entry, and the inquiry link closes it.
// trustIcon: the 诚信通 icon link after the title.
void WriteListingEntry(GbkPageWriter& page, const Company& company, int position, bool trustIcon);

}  // namespace marketsim
