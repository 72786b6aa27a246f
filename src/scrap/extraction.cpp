#include "scrap/extraction.h"

void getEntryFromHtml(DescriptorList&, const html::Node*) {}
