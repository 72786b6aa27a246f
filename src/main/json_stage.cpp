#include "main/json_stage.h"

void jsonStage(const DescriptorList&, std::string&, json::Tree&) {}
