// The two built-in extraction rules the run applies, before any extraction.
#pragma once

#include "scrap/descriptor.h"

// "test": the p elements with class css-svet6u inside the div contexts whose
// class contains css-19re50j.
Descriptor testRule();

// "script-json": the whole inner text of the script contexts whose type
// contains application/json.
Descriptor scriptJsonRule();

// Both, in this order: the run's descriptor list before the extraction.
DescriptorList builtInRules();
